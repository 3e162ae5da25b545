/*
 * Runs a review pass over the cards due and keeps the list of all cards beside it. load takes both
 * from one read of the store and puts the pass back at its first card, hidden. From there
 * toggleReveal and grade lead from card to card, and grading the last one calls load again. The
 * properties are read anew after changed, so the fields are set before it is emitted.
 */
#include "pages/memorization/MemorizationPageState.h"

#include "l10n/AppMessages.h"
#include "services/MemorizationService.h"

#include <QTimer>

MemorizationCardModel::MemorizationCardModel(QObject *parent)
    : RowListModel(
          {
              {"cardId", [](const MemorizationRow &row) { return row.card.id; }},
              {"reference", [](const MemorizationRow &row) { return row.card.reference; }},
              {"text", [](const MemorizationRow &row) { return row.card.text; }},
              {"version", [](const MemorizationRow &row) { return row.card.version; }},
              {"reviewsLabel",
               [](const MemorizationRow &row) { return AppMessages::instance().text(QStringLiteral("memorization_reviews"), {{QStringLiteral("count"), QString::number(row.card.repetitions)}}); }},
              {"dueLabel",
               [](const MemorizationRow &row) { return MemorizationPageState::dueLabel(row.due, row.daysUntilReview); }},
              {"isDue", &MemorizationRow::due},
          },
          parent)
{
}

MemorizationPageState::MemorizationPageState(QObject *parent)
    : QObject(parent), m_allCards(new MemorizationCardModel(this))
{
    // The first load runs once the view has set up the page.
    QTimer::singleShot(0, this, &MemorizationPageState::load);
}

void MemorizationPageState::load()
{
    const MemorizationService::Loaded loaded = MemorizationService::loadAll();
    QList<MemorizationRow> rows;
    rows.reserve(loaded.cards.size());
    for (const MemorizationCard &card : loaded.cards)
        rows.append({card, card.isDueToday(), card.daysUntilReview()});
    m_allCards->setRows(std::move(rows));
    // The due cards are the pass's own list, so grading one doesn't shift the others and the index
    // keeps its meaning until the next load.
    m_due = MemorizationService::dueToday(loaded.cards);
    m_index = 0;
    m_revealed = false;
    m_loading = false;
    m_loadProblem = loaded.hasUnreadable ? unreadableMessage() : QString();
    emit changed();
}

QString MemorizationPageState::reviewTabTitle() const
{
    return AppMessages::instance().text(QStringLiteral("memorization_review_tab"), {{QStringLiteral("count"), QString::number(m_due.size())}});
}

QString MemorizationPageState::allTabTitle() const
{
    return AppMessages::instance().text(QStringLiteral("memorization_all_tab"), {{QStringLiteral("count"), QString::number(m_allCards->count())}});
}

QString MemorizationPageState::position() const
{
    return m_due.isEmpty() ? QString() : QStringLiteral("%1 / %2").arg(m_index + 1).arg(m_due.size());
}

double MemorizationPageState::progress() const
{
    // Counts the card shown: with three due, the first gives 1/3 and the last 1. The empty case
    // avoids a division by zero.
    return m_due.isEmpty() ? 0.0 : double(m_index + 1) / double(m_due.size());
}

void MemorizationPageState::toggleReveal()
{
    if (!currentCard())
        return;
    m_revealed = !m_revealed;
    emit changed();
}

void MemorizationPageState::grade(Grade grade)
{
    const MemorizationCard *card = currentCard();
    if (!card || !m_revealed)
        return;
    // The cast needs Grade and ReviewGrade to list their values in the same order. The card points
    // into m_due, which load replaces, so its id is used first.
    reportSave(MemorizationService::recordReview(card->id, ReviewGrade(int(grade))));
    // With three due the index goes 0, 1, 2; at 2 the test 3 < 3 fails and the pass is loaded
    // anew.
    if (m_index + 1 < m_due.size()) {
        ++m_index;
        m_revealed = false;
        emit changed();
    } else {
        load();
    }
}

void MemorizationPageState::remove(const QString &cardId)
{
    reportSave(MemorizationService::remove(cardId));
    load();
}

// Sends no changed itself: grade and remove do so afterwards, directly or through load, which
// leaves m_saveError as it is.
void MemorizationPageState::reportSave(bool stored)
{
    m_saveError = stored ? QString() : notSavedMessage();
    if (!stored)
        emit saveFailed(m_saveError);
}

QString MemorizationPageState::dueLabel(bool due, int daysUntilReview)
{
    return due ? AppMessages::instance().text(QStringLiteral("memorization_due_now"))
               : AppMessages::instance().text(QStringLiteral("memorization_due_in"), {{QStringLiteral("days"), QString::number(daysUntilReview)}});
}
