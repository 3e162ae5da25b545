#pragma once
// The application-wide reading state. This file holds its share for the Bible text: the loaded verses,
// chapter maps, sorted chapter keys and book lists of every version, the parses that fill them and the
// merge of a book parsed on its own. Other code reads the state and changes it only through these
// operations; every change ends with changed().

#include "models/Book.h"
#include "models/ChapterMap.h"
#include "models/Verse.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

class MainProvider : public QObject
{
    Q_OBJECT
public:
    explicit MainProvider(QObject *parent = nullptr);

    // ---- Bible text ----

    // Parses the whole version on this thread (nothing when its verses are in memory already) and stores
    // its verses, chapter map and sorted chapter keys; a version loaded whole counts as having every book
    // loaded. A failure is logged, leaves empty data for the version (so the next call tries again) and
    // is thrown on.
    void fetchVerses(const QString &versionId);
    // Merges one parsed book: its old verses are replaced where they stood, a new book takes its place
    // in the version's book order (the kept book list), or goes last when that order is unknown.
    void addBookVerses(const QString &versionId, const QString &bookName, const QList<Verse> &verses);
    bool isBookLoaded(const QString &versionId, const QString &bookName) const;
    // One chapter parsed from the version's raw text, in text order; empty on any failure.
    QList<Verse> loadChapterVerses(const QString &versionId, const QString &chapterKey) const;
    // Loads a chapter of the selected version that the chapter map lacks, and keeps it (even empty).
    void initializeChapter(const QString &chapterKey);
    // An empty list forgets the version's book list; the list becomes the current book list.
    void setBooksForVersion(const QString &versionId, const QList<Book> &books);
    std::optional<QList<Book>> booksForVersion(const QString &versionId) const;

    // The chapter map of a verse list: keys in order of first appearance, each chapter sorted by verse.
    static ChapterMap groupVersesByChapter(const QList<Verse> &verses);
    // Books in order of first appearance, each book's chapters in numeric order (a key whose last word
    // is not a number counts as chapter 0).
    static QStringList buildSortedChapterKeys(const ChapterMap &chapterMap);

    // ---- state ----
    const QString &selectedVersion() const { return m_selectedVersion; }
    const ChapterMap &versesByChapter() const { return m_versesByChapter; }
    const QStringList &chapterKeys() const { return m_chapterKeys; }
    QList<Verse> versionVerses(const QString &versionId) const { return m_versionVerses.value(versionId); }
    QStringList versionChapterKeys(const QString &versionId) const { return m_versionChapterKeys.value(versionId); }
    const QList<Book> &books() const { return m_books; }

signals:
    void changed();

private:
    // Stores a version's verses with their rebuilt keys, and the selected version's chapter map.
    void storeVersionText(const QString &versionId, const QList<Verse> &verses);
    // Where a book not yet in the list goes, by the version's book order.
    qsizetype insertionPointForBook(const QString &versionId, const QList<Verse> &verses,
                                    const QString &bookName) const;

    QString m_selectedVersion = QStringLiteral("KJV");
    ChapterMap m_versesByChapter;                      // of the selected version
    QStringList m_chapterKeys;                         // of the selected version
    QHash<QString, QList<Verse>> m_versionVerses;      // version id -> every loaded verse
    QHash<QString, QStringList> m_versionChapterKeys;  // version id -> sorted chapter keys
    QHash<QString, QSet<QString>> m_loadedBooks;       // version id -> books loaded
    QHash<QString, QList<Book>> m_versionBooks;        // version id -> book list
    QList<Book> m_books;                               // the book list last set
};
