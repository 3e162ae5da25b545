#include "pages/prayer/PrayerJournalPageState.h"

#include "services/PrayerJournalService.h"

#include <QTimer>

QHash<int, QByteArray> PrayerEntryModel::roleNames() const
{
    return {{EntryIdRole, "entryId"},       {TitleRole, "title"},           {BodyRole, "body"},
            {LinkedVersesRole, "linkedVerses"}, {AnswerNoteRole, "answerNote"}, {IsAnsweredRole, "isAnswered"},
            {DateLineRole, "dateLine"},     {EditLabelRole, "editLabel"}};
}

QVariant PrayerEntryModel::dataFor(const PrayerRow &row, int role) const
{
    const PrayerEntry &entry = row.entry;
    switch (role) {
    case EntryIdRole:
        return entry.id;
    case Qt::DisplayRole:
    case TitleRole:
        return entry.title;
    case BodyRole:
        return entry.body;
    case LinkedVersesRole:
        return entry.linkedVerses;
    case AnswerNoteRole:
        return entry.answerNote;
    case IsAnsweredRole:
        return entry.isAnswered();
    case DateLineRole:
        return PrayerJournalPageState::dateLine(entry);
    case EditLabelRole:
        return PrayerJournalPageState::editLabel(entry);
    default:
        return {};
    }
}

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
    for (const PrayerEntry &entry : loaded.entries)
        (entry.isAnswered() ? answered : active).append({entry});
    m_active->setRows(std::move(active));
    m_answered->setRows(std::move(answered));
    m_loading = false;
    m_loadProblem = loaded.hasUnreadable ? unreadableMessage : QString();
    emit changed();
}

QString PrayerJournalPageState::activeTabTitle() const
{
    return QStringLiteral("Active (%1)").arg(m_active->count());
}

QString PrayerJournalPageState::answeredTabTitle() const
{
    return QStringLiteral("Answered (%1)").arg(m_answered->count());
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

void PrayerJournalPageState::reportSave(bool stored)
{
    m_saveError = stored ? QString() : notSavedMessage;
    if (!stored)
        emit saveFailed(m_saveError);
}

QString PrayerJournalPageState::dateLine(const PrayerEntry &entry)
{
    const QString pattern = QStringLiteral("d/M/yyyy");
    if (entry.isAnswered())
        return QStringLiteral("Answered ") + entry.answeredAt.value_or(entry.createdAt).toString(pattern);
    return QStringLiteral("Added ") + entry.createdAt.toString(pattern);
}

QString PrayerJournalPageState::editLabel(const PrayerEntry &entry)
{
    if (!entry.isAnswered())
        return QStringLiteral("Edit prayer");
    return entry.answerNote.isEmpty() ? QStringLiteral("Add answer note") : QStringLiteral("Edit prayer & note");
}
