/*
 * Keeps all books of one version and derives from them the rows shown, the testament tab and the
 * selection. Books come from the provider's cache, or through an asynchronous fetch when the cache
 * has none; either way the initial selection is applied before the rows are rebuilt, because it
 * sets the tab that filters them. Before the start, the setters only store their values, which
 * start() then uses. A load counter makes results of outdated fetches be ignored.
 */
#include "pages/books/BooksPageState.h"

#include "platform/PreferenceStore.h"
#include "platform/SetIfChanged.h"
#include "providers/MainProvider.h"
#include "utils/BookNameMapping.h"
#include "utils/GeezNumberConverter.h"

BookListModel::BookListModel(QObject *parent)
    : RowListModel({{"name", [](const BookRow &row) { return row.book.name; }},
                    {"displayName", &BookRow::displayName},
                    {"chapterCount", [](const BookRow &row) { return row.book.chapterCount; }},
                    {"selected", &BookRow::selected}},
                   parent)
{
}

void BookListModel::setBooks(const QList<Book> &books, const QString &language, const QString &selectedName)
{
    // The selection is matched by the version's own spelling, not the localized name, which
    // changes with the language.
    QList<BookRow> next;
    next.reserve(books.size());
    for (const Book &book : books)
        next.append({book, localizedBookName(book.name, language), book.name == selectedName});
    setRows(std::move(next));
}

void BookListModel::setSelected(const QString &name)
{
    QList<BookRow> next = rows();
    for (BookRow &row : next)
        row.selected = row.book.name == name;
    setRows(std::move(next));
}

BooksPageState::BooksPageState(QObject *parent) : QObject(parent), m_books(new BookListModel(this))
{
}

void BooksPageState::componentComplete()
{
    start();
}

void BooksPageState::start()
{
    if (m_started)
        return;
    m_started = true;
    takeCachedBooks();
    // An empty cached list counts as not cached and leads to a load.
    m_isLoading = m_allBooks.isEmpty();
    if (!m_isLoading)
        applyInitialSelection();
    loadSavedViewLayout();
    refreshBookList();
    emit changed();
    // The load comes last because a QCoro task begins running at once: the view has already been
    // told of the loading state when the fetch starts.
    if (m_isLoading)
        loadBooks();
}

void BooksPageState::setProvider(MainProvider *provider)
{
    if (setIfChanged(m_provider, provider))
        emit changed();
}

void BooksPageState::setVersionId(const QString &versionId)
{
    if (versionId == m_versionId)
        return;
    m_versionId = versionId;
    // Not started yet: start() will take the books for whatever version is set by then.
    if (!m_started) {
        emit changed();
        return;
    }
    takeCachedBooks();
    // The old selection belongs to the previous version's list. Clearing it here leaves no book
    // selected while the new list loads.
    m_selectedBook.reset();
    m_isLoading = m_allBooks.isEmpty();
    // Outdates a load still running for the previous version. When the new version is cached no
    // other load begins, so without this step the old one would finish later and reset the
    // selection.
    ++m_loadGeneration;
    if (m_isLoading) {
        refreshBookList();
        emit changed();
        loadBooks();
        return;
    }
    applyInitialSelection();
    refreshBookList();
    emit changed();
    emit scrollToSelectedBook();
}

void BooksPageState::setInitialBookName(const QString &name)
{
    if (name == m_initialBookName)
        return;
    m_initialBookName = name;
    // While the books are still loading the name is only stored; runLoad() applies it when they
    // arrive.
    if (m_started && !m_allBooks.isEmpty()) {
        applyInitialSelection();
        refreshBookList();
        emit scrollToSelectedBook();
    }
    emit changed();
}

void BooksPageState::setInitialChapter(int chapter)
{
    if (chapter == m_initialChapter)
        return;
    m_initialChapter = chapter;
    if (m_started && !m_allBooks.isEmpty()) {
        // Applies book and chapter together, so a new initial chapter also moves the selection
        // back to the initial book, even if the user had picked another.
        applyInitialSelection();
        refreshBookList();
        emit scrollToSelectedBook();
    }
    emit changed();
}

void BooksPageState::setPanelActive(bool active)
{
    // Only the change from inactive to active resets the panel. Closing it keeps the search and
    // selection, and setting true twice does not reset again.
    const bool reopened = active && !m_isPanelActive;
    m_isPanelActive = active;
    if (reopened && m_started) {
        m_showChapterGrid = false;
        m_searchQuery.clear();
        if (!m_allBooks.isEmpty())
            applyInitialSelection();
        refreshBookList();
        emit scrollToSelectedBook();
    }
    emit changed();
}

void BooksPageState::setUseGeezNumbers(bool on)
{
    if (setIfChanged(m_useGeezNumbers, on))
        emit changed();
}

QString BooksPageState::bookLanguage() const
{
    if (!m_provider)
        return QStringLiteral("en");
    const QList<BibleVersion> &versions = m_provider->availableVersions();
    const auto languageOf = [&versions](const QString &id) -> std::optional<QString> {
        // Ids are compared without outer blanks and case, so " KJV " finds "kjv".
        const QString wanted = id.trimmed().toLower();
        for (const BibleVersion &version : versions)
            if (version.id.trimmed().toLower() == wanted)
                return version.language.toLower();
        return std::nullopt;
    };
    // Falls back in steps: the target version's language, then that of the provider's selected
    // version, then "en".
    return languageOf(m_versionId).value_or(languageOf(m_provider->selectedVersion()).value_or(QStringLiteral("en")));
}

QString BooksPageState::displayTitle(const QString &bookName) const
{
    return localizedBookName(bookName, bookLanguage());
}

QString BooksPageState::selectedBookDisplayName() const
{
    return m_selectedBook ? displayTitle(m_selectedBook->name) : QString();
}

void BooksPageState::takeCachedBooks()
{
    // No provider and no cached list both give an empty list, which the callers take as the sign
    // to load.
    m_allBooks = m_provider ? m_provider->booksForVersion(m_versionId).value_or(QList<Book>()) : QList<Book>();
}

bool BooksPageState::isNewTestament(const Book &book) const
{
    return isNewTestamentBook(book.name, bookLanguage());
}

void BooksPageState::applyInitialSelection()
{
    if (m_allBooks.isEmpty())
        return;
    // The first book stands in when the initial name is empty or matches no book exactly.
    const Book *chosen = &m_allBooks.first();
    if (!m_initialBookName.isEmpty()) {
        for (const Book &book : std::as_const(m_allBooks)) {
            if (book.name == m_initialBookName) {
                chosen = &book;
                break;
            }
        }
    }
    // Stores a copy, since the pointer refers into m_allBooks, which a later load replaces.
    m_selectedBook = *chosen;
    m_testamentTab = isNewTestament(*chosen) ? 1 : 0;
    // Chapters count from 1, the index from 0: chapter 3 gives 2, and 0 (no chapter given) gives
    // -1.
    m_selectedChapterIndex = m_initialChapter > 0 ? m_initialChapter - 1 : -1;
    m_showChapterGrid = false;
}

void BooksPageState::loadSavedViewLayout()
{
    // A choice the user has already made must not be overwritten by the stored one.
    if (m_layoutChangedByUser)
        return;
    m_splitLayout = PreferenceStore::instance().getString(layoutKey) == QStringLiteral("split");
}

void BooksPageState::toggleViewLayout()
{
    m_layoutChangedByUser = true;
    m_splitLayout = !m_splitLayout;
    // The split layout shows the chapters beside the books, so the separate grid is closed.
    if (m_splitLayout)
        m_showChapterGrid = false;
    emit changed();
    PreferenceStore::instance().setString(layoutKey, m_splitLayout ? QStringLiteral("split") : QStringLiteral("grid"));
}

QCoro::Task<> BooksPageState::loadBooks()
{
    // Raising the counter makes this the current load; an earlier one still waiting will drop its
    // result.
    return runLoad(QPointer(this), ++m_loadGeneration);
}

// Static with a QPointer, because the page may be destroyed during the wait. Up to the first
// co_await the page surely exists, as loadBooks() calls this directly.
QCoro::Task<> BooksPageState::runLoad(QPointer<BooksPageState> self, int generation)
{
    if (QPointer<MainProvider> provider = self->m_provider)
        co_await provider->fetchBooks(self->m_versionId); // never throws
    // Ends without touching m_isLoading when outdated: the state then belongs to the newer load or
    // version.
    if (!self || self->m_loadGeneration != generation)
        co_return;
    // The fetch hands nothing back here; its books are read from the provider's cache. If that is
    // still empty, loading ends with an empty list.
    self->takeCachedBooks();
    self->applyInitialSelection();
    self->m_isLoading = false;
    self->refreshBookList();
    emit self->changed();
    emit self->scrollToSelectedBook();
}

void BooksPageState::refreshBookList()
{
    QList<Book> shown;
    const QString language = bookLanguage();
    const QString term = m_searchQuery.toLower().trimmed();
    for (const Book &book : std::as_const(m_allBooks)) {
        // A search covers both testaments and ignores the tab. It matches the localized name or
        // the version's spelling, so " Gen " becomes "gen" and finds "Genesis" under any language.
        // A query of blanks counts as no search.
        if (!term.isEmpty()) {
            if (localizedBookName(book.name, language).toLower().contains(term) || book.name.toLower().contains(term))
                shown.append(book);
        } else if (isNewTestament(book) == (m_testamentTab == 1)) {
            shown.append(book);
        }
    }
    m_books->setBooks(shown, language, selectedBookName());
}

int BooksPageState::initialScrollIndex() const
{
    if (!m_selectedBook)
        return 0;
    // The index refers to the rows shown, so a selected book hidden by the tab or the search gives
    // 0, the top.
    for (int row = 0; row < m_books->count(); ++row)
        if (m_books->bookAt(row).name == m_selectedBook->name)
            return row;
    return 0;
}

void BooksPageState::setShowChapterGrid(bool show)
{
    if (setIfChanged(m_showChapterGrid, show))
        emit changed();
}

void BooksPageState::setSearchQuery(const QString &query)
{
    if (!setIfChanged(m_searchQuery, query))
        return;
    refreshBookList();
    emit changed();
}

void BooksPageState::selectTestament(int tab)
{
    if ((tab != 0 && tab != 1) || tab == m_testamentTab)
        return;
    m_testamentTab = tab;
    refreshBookList();
    emit changed();
}

void BooksPageState::selectBook(int row)
{
    if (row < 0 || row >= m_books->count())
        return;
    // A copy, not a reference: bookAt() points into the rows, which setSelected() replaces below.
    const Book book = m_books->bookAt(row);
    // Picking the same book again keeps its chapter marked; another book starts with none.
    if (!m_selectedBook || m_selectedBook->name != book.name)
        m_selectedChapterIndex = -1;
    m_selectedBook = book;
    if (!m_splitLayout)
        m_showChapterGrid = true;
    m_books->setSelected(book.name);
    emit changed();
}

void BooksPageState::selectChapter(int index)
{
    // With 50 chapters the indexes 0 to 49 pass; without a selected book nothing is reported.
    if (!m_selectedBook || index < 0 || index >= m_selectedBook->chapterCount)
        return;
    m_selectedChapterIndex = index;
    if (!m_splitLayout)
        m_showChapterGrid = false;
    emit changed();
    emit chapterSelected(m_selectedBook->name, index + 1);
}

QString BooksPageState::chapterNumberText(int chapter) const
{
    return m_useGeezNumbers && isAmharic() ? GeezNumberConverter::toGeez(chapter) : QString::number(chapter);
}
