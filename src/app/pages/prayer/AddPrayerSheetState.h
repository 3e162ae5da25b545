#pragma once
// The state of the add and edit sheet of the prayer journal: title, prayer and (for an answered
// prayer) answer-note fields, the linked verses, and the save. The save hands the prayer to the
// store's writer, so the sheet closes once the store has it; when it cannot reach the store's file,
// the sheet stays open with its fields, saveError says so, and saving again stores the same prayer
// rather than a second one. A write that fails after the sheet closed is told with notSavedMessage
// (UnwrittenRecords), the prayer kept in the store to be written later. A prayer deleted meanwhile is
// stored again rather than dropped.

#include "l10n/AppMessages.h"
#include "models/PrayerEntry.h"
#include "utils/RowListModel.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class AddPrayerSheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool editing READ editing NOTIFY changed)
    // "Add Prayer" / "Edit Prayer", and "Save Prayer" / "Update Prayer".
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY changed)
    // Only an answered prayer being edited shows the answer-note field.
    Q_PROPERTY(bool showsAnswerNote READ showsAnswerNote NOTIFY changed)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString body READ body WRITE setBody NOTIFY changed)
    Q_PROPERTY(QString answerNote READ answerNote WRITE setAnswerNote NOTIFY changed)
    // The linked verses' chips. Role: reference.
    Q_PROPERTY(CountedListModel *verses READ verseChips CONSTANT)
    Q_PROPERTY(QString saveError READ saveError NOTIFY changed)

public:
    static QString notSavedMessage() { return AppMessages::instance().text(QStringLiteral("prayer_not_saved")); }

    explicit AddPrayerSheetState(QObject *parent = nullptr);

    // A new prayer starting with the given linked verses.
    Q_INVOKABLE void startAdding(const QStringList &initialVerses = {});
    // The stored prayer with the id; false when there is none.
    Q_INVOKABLE bool startEditing(const QString &id);
    void startEditing(const PrayerEntry &entry);

    bool editing() const { return m_editing.has_value(); }
    QString heading() const;
    QString saveLabel() const;
    bool showsAnswerNote() const { return m_editing && m_editing->isAnswered(); }
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString body() const { return m_body; }
    void setBody(const QString &body);
    QString answerNote() const { return m_answerNote; }
    void setAnswerNote(const QString &note);
    const QStringList &verses() const { return m_verses; }
    CountedListModel *verseChips() { return &m_verseChips; }
    QString saveError() const { return m_saveError; }

    // A verse chip's delete icon.
    Q_INVOKABLE void removeVerse(int index);
    // "Save Prayer" / "Update Prayer": true when the prayer is stored and the sheet may close. A blank
    // title does nothing.
    Q_INVOKABLE bool save();

signals:
    void changed();
    // The prayer was stored (the page then reads the journal again).
    void saved();

private:
    std::optional<PrayerEntry> m_editing; // the prayer being edited, or added by a save that failed
    bool m_addedByFailedSave = false;
    QString m_title;
    QString m_body;
    QString m_answerNote;
    QStringList m_verses;
    RowListModel<QString> m_verseChips;
    QString m_saveError;
};
