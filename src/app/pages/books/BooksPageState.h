#pragma once
// The book-and-chapter picker of the reader's books panel, for one target version: its books split by
// testament or filtered by a search text, the chapters of the chosen book as a grid or, in the narrow
// split layout, as a column beside the books. It reports a chosen chapter (chapterSelected) and never
// navigates itself. The layout choice is stored under "books_page_view_layout_mode" ("grid" or
// "split"). Texts and chapter numbers follow the target version's language.

#include "models/Book.h"
#include "utils/RowListModel.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <optional>

class MainProvider;
Q_MOC_INCLUDE("providers/MainProvider.h")

// One book listed: of the current testament, or matching the search text.
struct BookRow
{
    Book book;
    QString displayName; // in the book language
    bool selected = false;

    QString key() const { return book.name; }
    friend bool operator==(const BookRow &, const BookRow &) = default;
};

// Roles: name (as the version spells it), displayName (in the book language), chapterCount, selected.
class BookListModel : public RowListModel<BookRow>
{
public:
    explicit BookListModel(QObject *parent = nullptr);

    void setBooks(const QList<Book> &books, const QString &language, const QString &selectedName);
    void setSelected(const QString &name); // updates the rows it touches
    const Book &bookAt(int row) const { return rows().at(row).book; }
};

class BooksPageState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(MainProvider *provider READ provider WRITE setProvider NOTIFY changed)
    Q_PROPERTY(QString versionId READ versionId WRITE setVersionId NOTIFY changed)
    Q_PROPERTY(QString initialBookName READ initialBookName WRITE setInitialBookName NOTIFY changed)
    Q_PROPERTY(int initialChapter READ initialChapter WRITE setInitialChapter NOTIFY changed)
    Q_PROPERTY(bool isPanelActive READ isPanelActive WRITE setPanelActive NOTIFY changed)
    // The reading setting (FontProvider.useGeezNumbers), bound by the view.
    Q_PROPERTY(bool useGeezNumbers READ useGeezNumbers WRITE setUseGeezNumbers NOTIFY changed)
    Q_PROPERTY(QString bookLanguage READ bookLanguage NOTIFY changed)
    Q_PROPERTY(bool isAmharic READ isAmharic NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool splitLayout READ splitLayout NOTIFY changed) // the stored choice for narrow widths
    Q_PROPERTY(bool showChapterGrid READ showChapterGrid WRITE setShowChapterGrid NOTIFY changed)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY changed)
    Q_PROPERTY(int testamentTab READ testamentTab WRITE selectTestament NOTIFY changed) // 0 Old, 1 New
    Q_PROPERTY(bool hasSelectedBook READ hasSelectedBook NOTIFY changed)
    Q_PROPERTY(QString selectedBookName READ selectedBookName NOTIFY changed)
    Q_PROPERTY(QString selectedBookDisplayName READ selectedBookDisplayName NOTIFY changed)
    Q_PROPERTY(int selectedBookChapterCount READ selectedBookChapterCount NOTIFY changed)
    Q_PROPERTY(int selectedChapterIndex READ selectedChapterIndex NOTIFY changed) // from 0; -1 none
    Q_PROPERTY(int initialScrollIndex READ initialScrollIndex NOTIFY changed)
    Q_PROPERTY(CountedListModel *books READ books CONSTANT)

public:
    static constexpr int wideLayoutMinWidth = 560;
    static inline const QString layoutKey = QStringLiteral("books_page_view_layout_mode");

    explicit BooksPageState(QObject *parent = nullptr);

    // The start: the cached book list, else a load; the stored layout. Properties set before it are
    // the builder's first values; later changes act as the builder's updates.
    void classBegin() override {}
    void componentComplete() override;

    MainProvider *provider() const { return m_provider; }
    void setProvider(MainProvider *provider);
    const QString &versionId() const { return m_versionId; }
    void setVersionId(const QString &versionId);
    const QString &initialBookName() const { return m_initialBookName; }
    void setInitialBookName(const QString &name);
    int initialChapter() const { return m_initialChapter; }
    void setInitialChapter(int chapter);
    bool isPanelActive() const { return m_isPanelActive; }
    void setPanelActive(bool active);
    bool useGeezNumbers() const { return m_useGeezNumbers; }
    void setUseGeezNumbers(bool on);

    QString bookLanguage() const;
    bool isAmharic() const { return bookLanguage() == u"am"; }
    bool isLoading() const { return m_isLoading; }
    bool splitLayout() const { return m_splitLayout; }
    bool showChapterGrid() const { return m_showChapterGrid; }
    void setShowChapterGrid(bool show);
    const QString &searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString &query);
    int testamentTab() const { return m_testamentTab; }
    void selectTestament(int tab);
    bool hasSelectedBook() const { return m_selectedBook.has_value(); }
    QString selectedBookName() const { return m_selectedBook ? m_selectedBook->name : QString(); }
    QString selectedBookDisplayName() const;
    int selectedBookChapterCount() const { return m_selectedBook ? m_selectedBook->chapterCount : 0; }
    int selectedChapterIndex() const { return m_selectedChapterIndex; }
    int initialScrollIndex() const;
    BookListModel *books() const { return m_books; }
    const QList<Book> &allBooks() const { return m_allBooks; }

    Q_INVOKABLE void selectBook(int row);
    // A chapter cell or row (from 0): reports the chapter (from 1) through chapterSelected.
    Q_INVOKABLE void selectChapter(int index);
    Q_INVOKABLE void toggleViewLayout();
    // The chapter number as shown: Ethiopic numerals for an Amharic version with the setting on.
    Q_INVOKABLE QString chapterNumberText(int chapter) const;
    // The book's name in the book language.
    Q_INVOKABLE QString displayTitle(const QString &bookName) const;

    QCoro::Task<> loadBooks();

signals:
    void changed();
    void chapterSelected(const QString &book, int chapter);
    // The book list should jump (without animation) to initialScrollIndex after the next frame.
    void scrollToSelectedBook();

private:
    void start();
    static QCoro::Task<> runLoad(QPointer<BooksPageState> self, int generation);
    void takeCachedBooks();
    void applyInitialSelection();
    void loadSavedViewLayout();
    void refreshBookList();
    bool isNewTestament(const Book &book) const;

    QPointer<MainProvider> m_provider;
    bool m_started = false;
    QString m_versionId;
    QString m_initialBookName;
    int m_initialChapter = 0;
    bool m_isPanelActive = false;
    bool m_useGeezNumbers = false;
    QList<Book> m_allBooks;
    std::optional<Book> m_selectedBook;
    int m_selectedChapterIndex = -1;
    int m_testamentTab = 0;
    bool m_showChapterGrid = false;
    QString m_searchQuery;
    bool m_isLoading = true;
    int m_loadGeneration = 0;
    bool m_splitLayout = false;
    bool m_layoutChangedByUser = false;
    BookListModel *m_books;
};
