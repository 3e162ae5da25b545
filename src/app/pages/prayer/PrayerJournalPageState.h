#pragma once
// The state of the prayer journal page: the active and the answered prayers (each in stored order, the
// most recently added first), their tab counts, and the card actions (mark as answered, delete after
// the view's confirmation). The page reads the journal when created and again after each change it
// makes or the add/edit sheet saved; a page always loads, and when stored prayers could not be read,
// loadProblem says so in one line.

#include "l10n/AppMessages.h"
#include "models/PrayerEntry.h"
#include "utils/RowListModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

struct PrayerRow
{
    PrayerEntry entry;

    QString key() const { return entry.id; }
    friend bool operator==(const PrayerRow &, const PrayerRow &) = default;
};

// Roles: entryId, title, body, linkedVerses, answerNote, isAnswered, dateLine ("Added 3/7/2025",
// "Answered 3/7/2025"), editLabel ("Edit prayer", "Add answer note", "Edit prayer & note").
class PrayerEntryModel : public RowListModel<PrayerRow>
{
public:
    explicit PrayerEntryModel(QObject *parent = nullptr);
};

class PrayerJournalPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString loadProblem READ loadProblem NOTIFY changed)
    Q_PROPERTY(CountedListModel *activeEntries READ activeEntries CONSTANT)
    Q_PROPERTY(CountedListModel *answeredEntries READ answeredEntries CONSTANT)
    // "Active (2)", "Answered (0)".
    Q_PROPERTY(QString activeTabTitle READ activeTabTitle NOTIFY changed)
    Q_PROPERTY(QString answeredTabTitle READ answeredTabTitle NOTIFY changed)
    Q_PROPERTY(QString saveError READ saveError NOTIFY changed)

public:
    static QString notSavedMessage() { return AppMessages::instance().text(QStringLiteral("records_change_not_saved")); }
    static QString unreadableMessage() { return AppMessages::instance().text(QStringLiteral("prayer_unreadable")); }

    explicit PrayerJournalPageState(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    QString loadProblem() const { return m_loadProblem; }
    PrayerEntryModel *activeEntries() const { return m_active; }
    PrayerEntryModel *answeredEntries() const { return m_answered; }
    QString activeTabTitle() const;
    QString answeredTabTitle() const;
    QString saveError() const { return m_saveError; }

    Q_INVOKABLE void loadEntries();
    Q_INVOKABLE void markAnswered(const QString &id);
    // The delete dialog's yes.
    Q_INVOKABLE void deleteEntry(const QString &id);

    // "Added 3/7/2025" or "Answered 3/7/2025" (the answer time, else the creation time).
    static QString dateLine(const PrayerEntry &entry);
    static QString editLabel(const PrayerEntry &entry);

signals:
    void changed();
    // A change did not reach the store (for the view's error message).
    void saveFailed(const QString &message);

private:
    void reportSave(bool stored);

    bool m_loading = true;
    QString m_loadProblem;
    QString m_saveError;
    PrayerEntryModel *m_active;
    PrayerEntryModel *m_answered;
};
