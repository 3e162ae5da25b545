/*
 * Keeps the browsable topic list in step with its filters and language. The constructor starts an
 * asynchronous load, and when it ends refilter() rebuilds the rows from the loaded topics; the
 * filter setters, a new provider and a language change go through refilter() too. The sort order
 * is cached per language, so typing in the search only filters. Rows carry the topic's position in
 * the loaded list, which is what a selection stores.
 */
#include "pages/topics/TopicsPageState.h"

#include "pages/search/SearchPageState.h"
#include "platform/DebugLog.h"
#include "platform/SetIfChanged.h"
#include "providers/MainProvider.h"

#include <QSet>
#include <algorithm>
#include <numeric>

TopicListModel::TopicListModel(QObject *parent)
    : RowListModel({{"topicIndex", &TopicRow::topicIndex},
                    {"name", &TopicRow::name},
                    {"type", &TopicRow::type},
                    {"referenceCount", &TopicRow::referenceCount},
                    {"tags", &TopicRow::tags}},
                   parent)
{
}

TopicsPageState::TopicsPageState(QObject *parent) : QObject(parent), m_topics(new TopicListModel(this))
{
    startLoad();
}

void TopicsPageState::setProvider(MainProvider *provider)
{
    if (m_provider == provider)
        return;
    // The old provider is disconnected first, otherwise its later changes would still reach this
    // page.
    if (m_provider)
        disconnect(m_provider, nullptr, this, nullptr);
    m_provider = provider;
    // The page's language follows the selected version until one is chosen in the menu.
    if (provider)
        connect(provider, &MainProvider::changed, this, [this] {
            // The provider's signal is not specific to the version, so the list is rebuilt only
            // when the resulting language differs from that of the rows shown.
            if (language() != m_shownLanguage)
                refilter();
        });
    refilter();
}

QString TopicsPageState::language() const
{
    return m_topicLanguage.isEmpty() ? SearchPageState::versionLanguage(m_provider) : m_topicLanguage;
}

void TopicsPageState::setTopicLanguage(const QString &language)
{
    if (!setIfChanged(m_topicLanguage, language))
        return;
    // Initial letters belong to a language, so one picked in the old language might match nothing
    // in the new one.
    m_letterFilter.clear();
    refilter();
}

void TopicsPageState::setQuery(const QString &query)
{
    if (setIfChanged(m_query, query))
        refilter();
}

void TopicsPageState::setTypeFilter(int type)
{
    // Values outside 0 to 3 are ignored, leaving the current filter as it is.
    if (type < 0 || type > 3 || type == m_typeFilter)
        return;
    m_typeFilter = type;
    refilter();
}

void TopicsPageState::setLetterFilter(const QString &letter)
{
    if (setIfChanged(m_letterFilter, letter))
        refilter();
}

QStringList TopicsPageState::letters() const
{
    if (!m_all)
        return {};
    const QString language = this->language();
    QSet<QString> seen;
    QStringList letters;
    for (const BibleTopic &topic : *m_all) {
        const QString letter = topic.letter(language);
        if (!seen.contains(letter)) {
            seen.insert(letter);
            letters.append(letter);
        }
    }
    // Sorted by QString's operator<, which compares UTF-16 code units and not by locale.
    std::sort(letters.begin(), letters.end());
    return letters;
}

void TopicsPageState::retry()
{
    startLoad();
}

void TopicsPageState::resetFilters()
{
    m_query.clear();
    m_typeFilter = 0;
    m_letterFilter.clear();
    refilter();
}

void TopicsPageState::selectTopic(int row)
{
    // The clicked row is a place in the filtered list; it is turned into the position in the full
    // list, with -1 for a row out of range.
    const int position = m_topics->topicIndexAt(row);
    if (position < 0)
        return;
    m_selectedTopicIndex = position;
    // Stored with the selection, so a later change of the page's language leaves the opened
    // topic's language alone.
    m_selectedTopicLanguage = language();
    emit changed();
}

void TopicsPageState::clearSelectedTopic()
{
    m_selectedTopicIndex = -1;
    emit changed();
}

void TopicsPageState::startLoad()
{
    // With no topics and no failure isLoading() is true, so both are reset before changed() is
    // emitted.
    m_all.reset();
    m_loadFailed = false;
    emit changed();
    loadTopics(QPointer(this), ++m_loadGeneration);
}

QCoro::Task<> TopicsPageState::loadTopics(QPointer<TopicsPageState> self, int generation)
{
    TopicList topics;
    try {
        topics = co_await TopicService::load();
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Could not load topics: ") + QString::fromUtf8(e.what()));
    }
    // Drops the result if the page is gone or a retry has started a newer load.
    if (!self || self->m_loadGeneration != generation)
        co_return;
    self->m_all = topics;
    self->m_loadFailed = !topics;
    // The cached orders hold positions in the previous list and must go before refilter() uses the
    // new one.
    self->m_sortedByLanguage.clear();
    self->refilter();
}

// Requires m_all to be loaded. The returned reference points into the hash, so it must not be kept
// across a later insert or clear.
const QList<int> &TopicsPageState::sortedOrder(const QString &language)
{
    auto found = m_sortedByLanguage.find(language);
    if (found == m_sortedByLanguage.end()) {
        QList<int> order(m_all->size());
        std::iota(order.begin(), order.end(), 0);
        QStringList names;
        names.reserve(m_all->size());
        for (const BibleTopic &topic : *m_all)
            names.append(topic.name(language));
        // Sorts positions instead of topics: names C, A, B give the order 1, 2, 0. Being stable,
        // it keeps topics with equal names in their loaded order.
        std::stable_sort(order.begin(), order.end(), [&names](int a, int b) { return names.at(a) < names.at(b); });
        found = m_sortedByLanguage.insert(language, order);
    }
    return *found;
}

void TopicsPageState::refilter()
{
    // Without loaded topics the rows stay untouched, but changed() is still emitted so the loading
    // or error state and the filter values reach the view.
    if (m_all) {
        const QString language = this->language();
        const QStringList words = BibleTopic::queryWords(m_query);
        QList<TopicRow> shown;
        for (const int position : sortedOrder(language)) {
            const BibleTopic &topic = m_all->at(position);
            if ((m_typeFilter == 0 || topic.type == m_typeFilter)
                && (m_letterFilter.isEmpty() || topic.letter(language) == m_letterFilter) && topic.matchesWords(words))
                shown.append({position, topic.name(language), topic.type, int(topic.references.size()),
                              topic.label(language).tags.join(QStringLiteral(" · "))});
        }
        m_topics->setRows(std::move(shown));
        m_shownLanguage = language;
    }
    emit changed();
}
