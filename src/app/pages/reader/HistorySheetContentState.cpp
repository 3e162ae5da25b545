/*
 * Turns a list of chapter keys into searchable, labelled history rows and opens the chosen
 * chapter. setHistory() stores the full list and filterHistory() derives the shown one from it;
 * rebuildEntries() then makes the rows, looking back at the full list for each row's age label.
 * Opening an entry checks its key against the provider's chapter keys first, since a remembered
 * chapter may not be among them.
 */
#include "pages/reader/HistorySheetContentState.h"

#include "l10n/AppMessages.h"
#include "models/ChapterKey.h"
#include "pages/reader/SplitViewWidgetState.h"
#include "platform/SetIfChanged.h"
#include "providers/MainProvider.h"
#include "providers/NavigationService.h"
#include "widgets/common/MessageHost.h"

HistoryEntriesModel::HistoryEntriesModel(QObject *parent)
    : RowListModel({{"chapterKey", &HistoryEntry::chapterKey},
                    {"book", &HistoryEntry::book},
                    {"chapterLine", &HistoryEntry::chapterLine},
                    {"lastRead", &HistoryEntry::lastRead}},
                   parent)
{
}

HistorySheetContentState::HistorySheetContentState(QObject *parent)
    : QObject(parent), m_entries(new HistoryEntriesModel(this))
{}

// The rows are rebuilt because their chapter line is in the selected version's language. The
// history itself is not loaded here; takeSelectedVersionHistory() does that.
void HistorySheetContentState::setProvider(MainProvider *provider)
{
    if (!setIfChanged(m_provider, provider))
        return;
    rebuildEntries();
    emit changed();
}

void HistorySheetContentState::setPageController(PageController *controller)
{
    if (setIfChanged(m_pageController, controller))
        emit changed();
}

void HistorySheetContentState::setHistory(const QStringList &history)
{
    m_history = history;
    // Filtering again with the kept search text leaves a running search in force on the new list.
    filterHistory(m_searchText);
}

void HistorySheetContentState::takeSelectedVersionHistory()
{
    setHistory(m_provider ? m_provider->history().recent(m_provider->selectedVersion()) : QStringList());
}

QString HistorySheetContentState::resultCountText() const
{
    if (m_history.isEmpty() || m_searchText.isEmpty())
        return {};
    return AppMessages::instance().countText(QStringLiteral("history_results_found"), m_filtered.size());
}

// The label comes from the place in the list, not from a clock: 0 is just now, 1 recently, 2 to 4
// a while ago, 5 to 9 earlier, and 10 onwards long ago.
QString HistorySheetContentState::lastReadLabel(qsizetype position)
{
    const char *key = position <= 0 ? "history_just_now"
                      : position == 1 ? "history_recently"
                      : position <= 4 ? "history_a_while_ago"
                      : position <= 9 ? "history_earlier"
                                      : "history_long_ago";
    return AppMessages::instance().text(QString::fromLatin1(key));
}


// Matches any part of the key regardless of case, always searching the full history, so shortening
// the text brings entries back.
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
    const QString language = m_provider ? SplitViewWidgetState::versionLanguage(*m_provider, m_provider->selectedVersion())
                                        : QStringLiteral("en");
    QList<HistoryEntry> entries;
    entries.reserve(m_filtered.size());
    for (const QString &key : std::as_const(m_filtered)) {
        // The last blank parts book and number, so "1 John 3" gives "1 John" and "3". Without a
        // blank the index is -1: the whole key serves as the book, and mid(0) makes it the number
        // too.
        const qsizetype blank = key.lastIndexOf(QLatin1Char(' '));
        // The age is looked up in the full history, so a search that leaves only the seventh entry
        // still labels it by position 6, as earlier.
        entries.append({key, blank < 0 ? key : key.left(blank),
                        AppMessages::lookup(language, QStringLiteral("reader_chapter"), {{QStringLiteral("number"), key.mid(blank + 1)}}),
                        lastReadLabel(m_history.indexOf(key))});
    }
    m_entries->setRows(std::move(entries));
}

namespace {
void showChapterNotFound(const QString &chapterKey)
{
    MessageHost::instance().showSnackBar(
        AppMessages::instance().text(QStringLiteral("history_chapter_not_found"), {{QStringLiteral("chapter"), chapterKey}}),
        MessageHost::feedbackDurationMs, MessageHost::Error);
}
} // namespace

bool HistorySheetContentState::openEntry(const QString &chapterKey)
{
    if (!m_provider)
        return false;
    const int index = int(m_provider->chapterKeys().indexOf(chapterKey));
    if (index < 0) {
        showChapterNotFound(chapterKey);
        return false;
    }
    emit closeRequested();
    // A page controller set on this state goes first; without one the provider's own is used.
    NavigationService::navigateToChapter(*m_provider, index, chapterKey,
                                         m_pageController ? m_pageController.data() : m_provider->pageController());
    return true;
}

// Looks the chapter up without navigating or closing the sheet, which is left to the caller. A
// known chapter without verses gives found as true with an invalid verse, so found alone does not
// promise one.
QVariantMap HistorySheetContentState::entryToOpen(const QString &chapterKey)
{
    if (!m_provider || !m_provider->chapterKeys().contains(chapterKey)) {
        showChapterNotFound(chapterKey);
        return {{QStringLiteral("found"), false}};
    }
    const QList<Verse> verses = m_provider->versesByChapter().value(chapterKey);
    return {{QStringLiteral("found"), true},
            {QStringLiteral("verse"), verses.isEmpty() ? QVariant() : QVariant::fromValue(verses.first())}};
}

// Clears the stored history of the selected version only; the list and rows held here are left
// alone, as the sheet is asked to close.
void HistorySheetContentState::clearHistory()
{
    if (!m_provider)
        return;
    m_provider->history().clear(m_provider->selectedVersion());
    emit closeRequested();
    MessageHost::instance().showSnackBar(AppMessages::instance().text(QStringLiteral("history_cleared")),
                                         MessageHost::feedbackDurationMs);
}
