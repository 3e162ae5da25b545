/*
 * Shows the prayer journal as two lists and passes the card actions on to the journal service. The
 * stored journal is the source: an action changes it first, records the outcome with reportSave()
 * and then calls loadEntries(), which refills both models and emits changed. Rows are not altered
 * in place, so what is shown comes from the latest load.
 */
#include "pages/prayer/PrayerJournalPageState.h"

#include "l10n/AppMessages.h"
#include "services/PrayerJournalService.h"

#include <QTimer>

// Each role reads from the row's entry; dateLine and editLabel are worked out from it by the page
// state's static functions, so a row holds no label text of its own.
PrayerEntryModel::PrayerEntryModel(QObject *parent)
    : RowListModel(
          {
              {"entryId", [](const PrayerRow &row) { return row.entry.id; }},
              {"title", [](const PrayerRow &row) { return row.entry.title; }},
              {"body", [](const PrayerRow &row) { return row.entry.body; }},
              {"linkedVerses", [](const PrayerRow &row) { return row.entry.linkedVerses; }},
              {"answerNote", [](const PrayerRow &row) { return row.entry.answerNote; }},
              {"isAnswered", [](const PrayerRow &row) { return row.entry.isAnswered(); }},
              {"dateLine", [](const PrayerRow &row) { return PrayerJournalPageState::dateLine(row.entry); }},
              {"editLabel", [](const PrayerRow &row) { return PrayerJournalPageState::editLabel(row.entry); }},
          },
          parent)
{
}

// Until the first load, loading is true and both lists are empty. With this as the timer's
// context, the load is dropped if the page state is destroyed first.
PrayerJournalPageState::PrayerJournalPageState(QObject *parent)
    : QObject(parent), m_active(new PrayerEntryModel(this)), m_answered(new PrayerEntryModel(this))
{
    // The first load runs once the view has set up the page.
    QTimer::singleShot(0, this, &PrayerJournalPageState::loadEntries);
}

void PrayerJournalPageState::loadEntries()
{
    const PrayerJournalService::Loaded loaded = PrayerJournalService::load();
    QList<PrayerRow> active;
    QList<PrayerRow> answered;
    // One pass splits the entries and keeps their stored order within each list.
    for (const PrayerEntry &entry : loaded.entries)
        (entry.isAnswered() ? answered : active).append({entry});
    // The models are filled before changed is emitted, because the tab titles read their counts.
    m_active->setRows(std::move(active));
    m_answered->setRows(std::move(answered));
    m_loading = false;
    m_loadProblem = loaded.hasUnreadable ? unreadableMessage() : QString();
    emit changed();
}

QString PrayerJournalPageState::activeTabTitle() const
{
    return AppMessages::instance().text(QStringLiteral("prayer_active_tab"), {{QStringLiteral("count"), QString::number(m_active->count())}});
}

QString PrayerJournalPageState::answeredTabTitle() const
{
    return AppMessages::instance().text(QStringLiteral("prayer_answered_tab"), {{QStringLiteral("count"), QString::number(m_answered->count())}});
}

void PrayerJournalPageState::markAnswered(const QString &id)
{
    reportSave(PrayerJournalService::markAnswered(id));
    loadEntries();
}

void PrayerJournalPageState::deleteEntry(const QString &id)
{
    reportSave(PrayerJournalService::remove(id));
    loadEntries();
}

// Emits saveFailed but not changed, so bindings learn of the new saveError through the
// loadEntries() call that follows; a new action needs the same order. A stored change clears an
// earlier error.
void PrayerJournalPageState::reportSave(bool stored)
{
    m_saveError = stored ? QString() : notSavedMessage();
    if (!stored)
        emit saveFailed(m_saveError);
}

QString PrayerJournalPageState::dateLine(const PrayerEntry &entry)
{
    const QString pattern = QStringLiteral("d/M/yyyy");
    if (entry.isAnswered())
        return AppMessages::instance().text(QStringLiteral("prayer_answered_on"),
                                            {{QStringLiteral("date"), entry.answeredAt.value_or(entry.createdAt).toString(pattern)}});
    return AppMessages::instance().text(QStringLiteral("prayer_added_on"), {{QStringLiteral("date"), entry.createdAt.toString(pattern)}});
}

// The answer note matters only once the prayer is answered: an empty one gives the label for
// adding a note, a filled one the label for editing both.
QString PrayerJournalPageState::editLabel(const PrayerEntry &entry)
{
    if (!entry.isAnswered())
        return AppMessages::instance().text(QStringLiteral("prayer_edit"));
    return AppMessages::instance().text(entry.answerNote.isEmpty() ? QStringLiteral("prayer_add_answer_note")
                                                                   : QStringLiteral("prayer_edit_with_note"));
}
