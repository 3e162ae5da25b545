#include "pages/reader/HistorySheetContentState.h"

#include "models/ChapterKey.h"
#include "pages/reader/SplitViewWidgetState.h"
#include "providers/MainProvider.h"
#include "services/NavigationService.h"
#include "widgets/common/MessageHost.h"

void HistoryEntriesModel::setEntries(QList<Entry> entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

int HistoryEntriesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant HistoryEntriesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const Entry &entry = m_entries.at(index.row());
    switch (role) {
    case ChapterKeyRole:
        return entry.chapterKey;
    case BookRole:
        return entry.book;
    case ChapterLineRole:
        return entry.chapterLine;
    case LastReadRole:
        return entry.lastRead;
    default:
        return {};
    }
}

QHash<int, QByteArray> HistoryEntriesModel::roleNames() const
{
    return {{ChapterKeyRole, "chapterKey"}, {BookRole, "book"}, {ChapterLineRole, "chapterLine"}, {LastReadRole, "lastRead"}};
}

HistorySheetContentState::HistorySheetContentState(QObject *parent)
    : QObject(parent), m_entries(new HistoryEntriesModel(this))
{}

void HistorySheetContentState::setProvider(MainProvider *provider)
{
    if (provider == m_provider)
        return;
    m_provider = provider;
    rebuildEntries();
    emit changed();
}

void HistorySheetContentState::setPageController(PageController *controller)
{
    if (controller == m_pageController)
        return;
    m_pageController = controller;
    emit changed();
}

void HistorySheetContentState::setHistory(const QStringList &history)
{
    m_history = history;
    filterHistory(m_searchText);
}

QString HistorySheetContentState::resultCountText() const
{
    if (m_history.isEmpty() || m_searchText.isEmpty())
        return {};
    const qsizetype count = m_filtered.size();
    return QString::number(count) + (count == 1 ? QStringLiteral(" result found") : QStringLiteral(" results found"));
}

QString HistorySheetContentState::lastReadLabel(qsizetype position)
{
    if (position <= 0)
        return QStringLiteral("Just now");
    if (position == 1)
        return QStringLiteral("Recently");
    if (position <= 4)
        return QStringLiteral("A while ago");
    if (position <= 9)
        return QStringLiteral("Earlier");
    return QStringLiteral("Long ago");
}

QString HistorySheetContentState::chapterWord(const QString &language)
{
    if (language == u"om")
        return QStringLiteral("boqonnaa");
    if (language == u"am" || language == u"ti")
        return QStringLiteral("ምዕራፍ");
    return QStringLiteral("Chapter");
}

void HistorySheetContentState::filterHistory(const QString &text)
{
    m_searchText = text;
    if (text.isEmpty()) {
        m_filtered = m_history;
    } else {
        const QString needle = text.toLower();
        m_filtered.clear();
        for (const QString &key : std::as_const(m_history))
            if (key.toLower().contains(needle))
                m_filtered.append(key);
    }
    rebuildEntries();
    emit changed();
}

void HistorySheetContentState::rebuildEntries()
{
    const QString word = chapterWord(m_provider ? SplitViewWidgetState::versionLanguage(*m_provider, m_provider->selectedVersion())
                                                : QStringLiteral("en"));
    QList<HistoryEntriesModel::Entry> entries;
    entries.reserve(m_filtered.size());
    for (const QString &key : std::as_const(m_filtered)) {
        const qsizetype blank = key.lastIndexOf(QLatin1Char(' '));
        entries.append({key, blank < 0 ? key : key.left(blank), word + QLatin1Char(' ') + key.mid(blank + 1),
                        lastReadLabel(m_history.indexOf(key))});
    }
    m_entries->setEntries(std::move(entries));
}

bool HistorySheetContentState::openEntry(const QString &chapterKey)
{
    if (!m_provider)
        return false;
    const int index = int(m_provider->chapterKeys().indexOf(chapterKey));
    if (index < 0) {
        MessageHost::instance().showSnackBar(QStringLiteral("Chapter not found: ") + chapterKey,
                                             MessageHost::feedbackDurationMs, MessageHost::Error);
        return false;
    }
    emit closeRequested();
    NavigationService::navigateToChapter(*m_provider, index, chapterKey,
                                         m_pageController ? m_pageController.data() : m_provider->pageController());
    return true;
}

void HistorySheetContentState::clearHistory()
{
    if (!m_provider)
        return;
    m_provider->clearHistory(m_provider->selectedVersion());
    emit closeRequested();
    MessageHost::instance().showSnackBar(QStringLiteral("Reading history cleared"), MessageHost::feedbackDurationMs);
}
