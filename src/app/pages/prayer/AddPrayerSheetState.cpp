/*
 * Keeps the sheet's fields as working copies until save() hands them to the journal. startAdding()
 * or startEditing() fills them all and so wipes what an earlier use left; whether m_editing holds
 * an entry then decides if save() adds or updates. Changes to the fields are announced by changed,
 * which also refreshes the verse chips.
 */
#include "pages/prayer/AddPrayerSheetState.h"

#include "l10n/AppMessages.h"
#include "platform/SetIfChanged.h"
#include "services/PrayerJournalService.h"

AddPrayerSheetState::AddPrayerSheetState(QObject *parent)
    : QObject(parent), m_verseChips({{"reference", [](const QString &verse) { return verse; }}}, this)
{
    // The chips follow m_verses only through this signal, so code that alters the verses must emit
    // changed.
    connect(this, &AddPrayerSheetState::changed, this, [this] { m_verseChips.setRows(m_verses); });
}

void AddPrayerSheetState::startAdding(const QStringList &initialVerses)
{
    m_editing.reset();
    m_addedByFailedSave = false;
    m_title.clear();
    m_body.clear();
    m_answerNote.clear();
    m_verses = initialVerses;
    m_saveError.clear();
    emit changed();
}

// Reads the journal afresh; when the id is not found, the fields stay as they were and no signal
// is sent.
bool AddPrayerSheetState::startEditing(const QString &id)
{
    for (const PrayerEntry &entry : PrayerJournalService::load().entries) {
        if (entry.id == id) {
            startEditing(entry);
            return true;
        }
    }
    return false;
}

void AddPrayerSheetState::startEditing(const PrayerEntry &entry)
{
    m_editing = entry;
    m_addedByFailedSave = false;
    m_title = entry.title;
    m_body = entry.body;
    m_answerNote = entry.answerNote;
    m_verses = entry.linkedVerses;
    m_saveError.clear();
    emit changed();
}

// After a failed add, m_editing is filled though the user is still adding, so the flag keeps the
// add wording here and in saveLabel().
QString AddPrayerSheetState::heading() const
{
    return AppMessages::instance().text(editing() && !m_addedByFailedSave ? QStringLiteral("prayer_edit_title") : QStringLiteral("prayer_add"));
}

QString AddPrayerSheetState::saveLabel() const
{
    return AppMessages::instance().text(editing() && !m_addedByFailedSave ? QStringLiteral("prayer_update") : QStringLiteral("prayer_save"));
}

void AddPrayerSheetState::setTitle(const QString &title)
{
    if (setIfChanged(m_title, title))
        emit changed();
}

void AddPrayerSheetState::setBody(const QString &body)
{
    if (setIfChanged(m_body, body))
        emit changed();
}

void AddPrayerSheetState::setAnswerNote(const QString &note)
{
    if (setIfChanged(m_answerNote, note))
        emit changed();
}

void AddPrayerSheetState::removeVerse(int index)
{
    if (index < 0 || index >= m_verses.size())
        return;
    m_verses.removeAt(index);
    emit changed();
}

bool AddPrayerSheetState::save()
{
    const QString title = m_title.trimmed();
    if (title.isEmpty())
        return false;
    bool stored = false;
    if (!m_editing) {
        const PrayerJournalService::Added added = PrayerJournalService::add(title, m_body.trimmed(), m_verses);
        stored = added.stored;
        if (!stored) {
            // Saving again stores this prayer, not a second one.
            m_editing = added.entry;
            m_addedByFailedSave = true;
        }
    } else {
        // Starting from a copy of the whole entry carries over its id and the other values the
        // sheet does not edit.
        PrayerEntry entry = *m_editing;
        entry.title = title;
        entry.body = m_body.trimmed();
        entry.linkedVerses = m_verses;
        entry.answerNote = m_answerNote.trimmed();
        stored = PrayerJournalService::update(entry);
    }
    m_saveError = stored ? QString() : notSavedMessage();
    emit changed();
    // saved comes last, so its listeners find saveError already cleared.
    if (stored)
        emit saved();
    return stored;
}
