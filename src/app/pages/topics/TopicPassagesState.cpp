/*
 * Loads one topic's passages and shows them as a list: a load takes the topic's references from
 * the cached topics, reads their verses from the chosen version on a worker, and hands the result
 * to a model that builds its rows a page at a time. The inputs must be set before load(), since
 * changing one only emits changed() and reads nothing. Each load raises a generation number, and a
 * result that comes back with an older number is dropped.
 */
#include "pages/topics/TopicPassagesState.h"

#include "pages/search/SearchPageState.h"
#include "platform/AppError.h"
#include "platform/BackgroundWorker.h"
#include "platform/DebugLog.h"
#include "platform/SetIfChanged.h"
#include "providers/MainProvider.h"
#include "services/FetchVerses.h"

TopicPassagesModel::TopicPassagesModel(QObject *parent)
    : RowListModel({{"reference", &TopicPassageRow::reference},
                    {"available", &TopicPassageRow::available},
                    {"firstText", &TopicPassageRow::firstText},
                    {"verseLines", &TopicPassageRow::verseLines},
                    {"book", &TopicPassageRow::book},
                    {"chapter", &TopicPassageRow::chapter},
                    {"verse", &TopicPassageRow::verse}},
                   parent)
{
}

TopicPassageRow TopicPassagesModel::rowOf(int position) const
{
    const TopicPassage &passage = m_passages.at(position);
    TopicPassageRow row{position, passage.reference.display(m_language)};
    // A reference without verses keeps available at false and the text and location fields at
    // their defaults, but its row still appears with the reference.
    if (passage.verses.isEmpty())
        return row;
    const Verse &first = passage.verses.first();
    row.available = true;
    row.firstText = first.text();
    // Each line uses the verse's own chapter, so a passage that crosses a chapter end can run from
    // "3:36 …" to "4:1 …".
    for (const Verse &verse : passage.verses)
        row.verseLines.append(QString::number(verse.chapter()) + QLatin1Char(':') + QString::number(verse.verse())
                              + QLatin1Char(' ') + verse.text());
    row.book = first.book();
    row.chapter = first.chapter();
    row.verse = first.verse();
    return row;
}

bool TopicPassagesModel::canFetchMore(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent has no children to fetch.
    return !parent.isValid() && rows().size() < m_passages.size();
}

void TopicPassagesModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    QList<TopicPassageRow> next = rows();
    // With 120 passages the rows grow from 50 to 100 and then to 120, where the minimum cuts the
    // last page short and canFetchMore() turns false.
    const int end = std::min(int(m_passages.size()), int(next.size()) + pageSize);
    for (int position = int(next.size()); position < end; ++position)
        next.append(rowOf(position));
    setRows(std::move(next));
}

void TopicPassagesModel::setPassages(const QList<TopicPassage> &passages, const QString &language)
{
    // Both members are set before the loop because rowOf() reads them.
    m_passages = passages;
    m_language = language;
    QList<TopicPassageRow> first;
    for (int position = 0; position < std::min(int(passages.size()), pageSize); ++position)
        first.append(rowOf(position));
    resetRows(std::move(first));
}

TopicPassagesState::TopicPassagesState(QObject *parent) : QObject(parent), m_passages(new TopicPassagesModel(this))
{
}

void TopicPassagesState::setProvider(MainProvider *provider)
{
    if (setIfChanged(m_provider, provider))
        emit changed();
}

void TopicPassagesState::setTopicIndex(int index)
{
    if (setIfChanged(m_topicIndex, index))
        emit changed();
}

void TopicPassagesState::setLanguage(const QString &language)
{
    if (setIfChanged(m_language, language))
        emit changed();
}

QString TopicPassagesState::title() const
{
    const TopicList topics = TopicService::cachedTopics();
    // Covers topics that are not cached yet and the initial index of -1; both give an empty title.
    if (!topics || m_topicIndex < 0 || m_topicIndex >= topics->size())
        return {};
    return topics->at(m_topicIndex).name(m_language);
}

void TopicPassagesState::load()
{
    loadPassages();
}

QCoro::Task<> TopicPassagesState::loadPassages()
{
    return run(QPointer(this), ++m_loadGeneration);
}

namespace {
// Outside the coroutine: g++ 12 destroys a lambda written in a co_await operand twice.
QCoro::Task<QList<TopicPassage>> readOnWorker(QByteArray json, QList<TopicReference> references)
{
    return BackgroundWorker::run([json, references] { return readTopicPassages(json, references); });
}
} // namespace

// Static and given a QPointer because the page can be destroyed while the read is pending; a plain
// this would then dangle after the co_await.
QCoro::Task<> TopicPassagesState::run(QPointer<TopicPassagesState> self, int generation)
{
    MainProvider *provider = self->m_provider;
    if (self->m_version.isEmpty() && provider)
        self->m_version = provider->selectedVersion();
    // The version's own language and name, not the page's.
    QString versionLanguage = QStringLiteral("en");
    // The version's identifier stands in as its name unless the provider has an entry for it.
    self->m_versionName = self->m_version;
    if (provider) {
        if (const std::optional<BibleVersion> entry = provider->availableVersion(self->m_version)) {
            versionLanguage = entry->language;
            self->m_versionName = entry->name;
        } else {
            versionLanguage = SearchPageState::versionLanguage(provider);
        }
    }
    self->m_isLoading = true;
    self->m_loadFailed = false;
    emit self->changed();

    std::optional<QList<TopicPassage>> passages;
    try {
        const TopicList topics = TopicService::cachedTopics();
        // Throwing sends a missing topic down the same path as a failed read, so both end with
        // loadFailed set.
        if (!topics || self->m_topicIndex < 0 || self->m_topicIndex >= topics->size())
            throw AppError(QStringLiteral("No such topic"));
        const QByteArray json = FetchVerses::loadRawJson(self->m_version);
        const QList<TopicReference> references = topics->at(self->m_topicIndex).references;
        passages = co_await readOnWorker(json, references);
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Could not load topic passages: ") + QString::fromUtf8(e.what()));
    }
    // The pointer is tested before it is used. If load() runs twice, the first run holds 1 while
    // the member is 2, so it leaves the loading flag and rows to the second.
    if (!self || self->m_loadGeneration != generation)
        co_return;
    self->m_isLoading = false;
    // No value means an exception was caught; the rows of an earlier load then stay in the model.
    self->m_loadFailed = !passages;
    if (passages)
        self->m_passages->setPassages(*passages, versionLanguage);
    emit self->changed();
}
