#pragma once
// The state of the question history sheet (AiHistorySheet.qml): the saved entries, read afresh from
// the store when the sheet opens and after every delete and clear, and their copy, delete and clear.
// The store answers from memory, so a reading is complete at once (the sheet shows no progress).

#include "services/AiHistoryService.h"
#include "utils/RowListModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

struct AiHistoryRow
{
    AiHistoryEntry entry;
    const QString &key() const { return entry.id; }
    bool operator==(const AiHistoryRow &other) const { return entry.toJson() == other.entry.toJson(); }
};

// Roles: entryId, question, answer, reference, detailLine, title.
class AiHistoryListModel : public RowListModel<AiHistoryRow>
{
public:
    explicit AiHistoryListModel(QObject *parent = nullptr);
};

class AiHistorySheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CountedListModel *entries READ entries CONSTANT)

public:
    static constexpr int copiedMs = 4000;

    explicit AiHistorySheetState(QObject *parent = nullptr);

    AiHistoryListModel *entries() { return &m_entries; }

    // Reads the list again.
    Q_INVOKABLE void load();
    // Puts "<reference>\n\nQuestion: …\n\nAnswer: …" of the entry on the clipboard.
    Q_INVOKABLE void copy(const QString &id);
    Q_INVOKABLE void deleteEntry(const QString &id);
    // After the user confirmed.
    Q_INVOKABLE void clearAll();

    // "2030-03-07 09:05" in local time.
    static QString dateLabel(const AiHistoryEntry &entry);
    // The reference, the version and the date label, those not empty, joined by " · ".
    static QString detailLine(const AiHistoryEntry &entry);
    static QString copyText(const AiHistoryEntry &entry);

private:
    AiHistoryListModel m_entries;
};
