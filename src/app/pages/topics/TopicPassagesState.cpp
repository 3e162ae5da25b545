#include "pages/topics/TopicPassagesState.h"

#include "pages/search/SearchPageState.h"
#include "platform/AppError.h"
#include "platform/BackgroundWorker.h"
#include "platform/DebugLog.h"
#include "providers/MainProvider.h"
#include "services/FetchVerses.h"

int TopicPassagesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_shown;
}

QVariant TopicPassagesModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TopicPassage &passage = m_passages.at(index.row());
    const Verse *first = passage.verses.isEmpty() ? nullptr : &passage.verses.first();
    switch (role) {
    case ReferenceRole:
        return passage.reference.display(m_language);
    case AvailableRole:
        return first != nullptr;
    case FirstTextRole:
        return first ? first->text() : QString();
    case VerseLinesRole: {
        QStringList lines;
        for (const Verse &verse : passage.verses)
            lines.append(QString::number(verse.chapter()) + QLatin1Char(':') + QString::number(verse.verse())
                         + QLatin1Char(' ') + verse.text());
        return lines;
    }
    case BookRole:
        return first ? first->book() : QString();
    case ChapterRole:
        return first ? first->chapter() : 0;
    case VerseRole:
        return first ? first->verse() : 0;
    default:
        return {};
    }
}

QHash<int, QByteArray> TopicPassagesModel::roleNames() const
{
    return {{ReferenceRole, "reference"}, {AvailableRole, "available"}, {FirstTextRole, "firstText"},
            {VerseLinesRole, "verseLines"}, {BookRole, "book"},           {ChapterRole, "chapter"},
            {VerseRole, "verse"}};
}

bool TopicPassagesModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_shown < m_passages.size();
}

void TopicPassagesModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    const int last = std::min(int(m_passages.size()), m_shown + pageSize) - 1;
    beginInsertRows({}, m_shown, last);
    m_shown = last + 1;
    endInsertRows();
    emit countChanged();
}

void TopicPassagesModel::setPassages(const QList<TopicPassage> &passages, const QString &language)
{
    beginResetModel();
    m_passages = passages;
    m_language = language;
    m_shown = std::min(int(passages.size()), pageSize);
    endResetModel();
    emit countChanged();
}

TopicPassagesState::TopicPassagesState(QObject *parent) : QObject(parent), m_passages(new TopicPassagesModel(this))
{
}

void TopicPassagesState::setProvider(MainProvider *provider)
{
    if (m_provider == provider)
        return;
    m_provider = provider;
    emit changed();
}

void TopicPassagesState::setTopicIndex(int index)
{
    if (index == m_topicIndex)
        return;
    m_topicIndex = index;
    emit changed();
}

void TopicPassagesState::setLanguage(const QString &language)
{
    if (language == m_language)
        return;
    m_language = language;
    emit changed();
}

QString TopicPassagesState::title() const
{
    const TopicList topics = TopicService::cachedTopics();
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

QCoro::Task<> TopicPassagesState::run(QPointer<TopicPassagesState> self, int generation)
{
    MainProvider *provider = self->m_provider;
    if (self->m_version.isEmpty() && provider)
        self->m_version = provider->selectedVersion();
    // The version's own language and name, not the page's.
    QString versionLanguage = QStringLiteral("en");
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
        if (!topics || self->m_topicIndex < 0 || self->m_topicIndex >= topics->size())
            throw AppError(QStringLiteral("No such topic"));
        const QByteArray json = FetchVerses::loadRawJson(self->m_version);
        const QList<TopicReference> references = topics->at(self->m_topicIndex).references;
        passages = co_await readOnWorker(json, references);
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Could not load topic passages: ") + QString::fromUtf8(e.what()));
    }
    if (!self || self->m_loadGeneration != generation)
        co_return;
    self->m_isLoading = false;
    self->m_loadFailed = !passages;
    if (passages)
        self->m_passages->setPassages(*passages, versionLanguage);
    emit self->changed();
}
