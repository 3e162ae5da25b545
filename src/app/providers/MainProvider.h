#pragma once
// The application-wide reading state: the loaded text of every version, the selected version, the
// current chapter and verse, the verse selection, and the user's marks, tags, notes and reading
// history. Other code reads the state and changes it only through these operations; every change ends
// with changed().
//
// The implementation is split by concern: MainProvider.cpp (Bible text), MainProviderMarks.cpp (marks
// and tags), MainProviderNotes.cpp (notes), MainProviderHistory.cpp (reading history and the reload of
// user data).
//
// User data is written to the preference store at once, in call order, so the last change always
// wins; malformed stored values are handled as UserDataStore describes.

#include "models/BibleVersion.h"
#include "models/Book.h"
#include "models/ChapterMap.h"
#include "models/NoteMetadata.h"
#include "models/Verse.h"
#include "services/UserDataStore.h"
#include "utils/InsertionOrdered.h"

#include <QColor>
#include <QDateTime>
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
    const QList<BibleVersion> &availableVersions() const { return m_availableVersions; }
    // The selected version's verses, or an empty list.
    QList<Verse> verses() const { return m_versionVerses.value(m_selectedVersion); }

    // ---- selection ----
    const QList<Verse> &selectedVerses() const { return m_selectedVerses; }
    bool isNavigationHighlight() const { return m_isNavigationHighlight; }
    // Removes an equal verse from the selection, else appends it; fromNavigation is true when the
    // reader selects by navigating, false for a tap.
    void toggleVerse(bool fromNavigation, const Verse &verse);
    void clearSelectedVerses();

    // ---- marks and tags (keys are the verse keys of BookmarkManager) ----
    const OrderedStringSet &markedVerses() const { return m_markedVerses; }
    const OrderedMap<QRgb> &verseColors() const { return m_verseColors; }
    const OrderedMap<QDateTime> &verseMarkDates() const { return m_verseMarkDates; }
    const OrderedMap<QStringList> &verseTags() const { return m_verseTags; }
    const OrderedStringSet &allTags() const { return m_allTags; }
    const OrderedStringSet &userTags() const { return m_userTags; }
    int marksRevision() const { return m_marksRevision; }
    int tagsRevision() const { return m_tagsRevision; }

    // Marks the key with the colour and the current time; a range key marks each of its verses too.
    void markVerse(const QString &key, QRgb colour);
    // Removes the key's mark, colour, date and tags; a range key also unmarks each of its verses (their
    // tags stay).
    void unmarkVerse(const QString &key);
    // An empty list removes the key's tags (and its mark when it has no colour); any other list is kept
    // without repeats and marks the key.
    void setVerseTags(const QString &key, const QStringList &tags);
    QStringList getVerseTags(const QString &key) const;
    void addUserTag(const QString &tag);
    // Renames the tag on every key and among the user tags; a key that carried both names keeps one.
    void renameTag(const QString &oldName, const QString &newName);
    void deleteTag(const QString &tag);
    // The marked verses among the given ones, in their order: by their own key, or inside a marked
    // range. Kept until the marks or the list (the very same list data) change.
    QList<Verse> getMarkedVerses(const QList<Verse> &verses) const;

    // ---- notes ----
    const OrderedMap<QString> &verseNotes() const { return m_verseNotes; }
    const OrderedMap<NoteMetadata> &noteMetadata() const { return m_noteMetadata; }
    // Stores a note with new metadata (title and folder trimmed, tags cleaned, created and updated now),
    // replacing any note under the key.
    void addVerseNote(const QString &key, const QString &text, const QString &folder = {},
                      const QStringList &tags = {}, const QString &title = {});
    // Replaces an existing note, keeping its creation time; nothing when the key has no note.
    void updateVerseNote(const QString &key, const QString &text, const QString &folder = {},
                         const QStringList &tags = {}, const QString &title = {});
    void deleteVerseNote(const QString &key);
    // Tags of all note metadata that are not blank, as stored; folders trimmed, without the empty one.
    QStringList noteTags() const;
    QStringList noteFolders() const;
    // Replace the notes (values in their text form) and the metadata with the stored entries; entries
    // that cannot be used are skipped, logged and kept in the store.
    void loadVerseNotes(const OJson &entries);
    void loadNoteMetadata(const OJson &entries);
    // Trimmed, without empty ones and repeats, in order.
    static QStringList cleanNoteTags(const QStringList &tags);

    // ---- reading history (chapter keys per version, newest first, at most 20) ----
    static constexpr int historyLimit = 20;
    void addToHistory(const QString &versionId, const QString &chapterKey);
    QStringList getRecentHistory(const QString &versionId) const { return m_recentHistory.value(versionId); }
    void loadHistory(const QString &versionId);
    void loadAllHistory();
    void clearHistory(const QString &versionId);

    // ---- user data ----
    // Re-reads marks, colours, dates, tags, user tags, notes and the history of every listed version
    // from the preference store and notifies. The sync's data-applied hook (SyncService::onDataApplied)
    // calls it once the merged values are in the store; it never throws.
    void reloadUserData();
    UserDataStore &userDataStore() { return m_userData; }

signals:
    void changed();

private:
    void readStoredMarks();
    void saveMarkedVerses();
    void rebuildAllTags();
    void saveNotes();
    void saveNoteMetadata();
    void setNote(const QString &key, const QString &text, const QString &folder, const QStringList &tags,
                 const QString &title, const QDateTime &createdAt, const QDateTime &updatedAt);
    static QString historyKey(const QString &versionId);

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
    QList<BibleVersion> m_availableVersions;

    QList<Verse> m_selectedVerses;
    bool m_isNavigationHighlight = true;

    OrderedStringSet m_markedVerses;
    OrderedMap<QRgb> m_verseColors;
    OrderedMap<QDateTime> m_verseMarkDates;
    OrderedMap<QStringList> m_verseTags;
    OrderedStringSet m_allTags;
    OrderedStringSet m_userTags;
    int m_marksRevision = 0;
    int m_tagsRevision = 0;
    struct MarkedVersesCache
    {
        QList<Verse> verses; // the list it was computed for (compared by its data)
        QList<Verse> result;
        int marksRevision = -1;
    };
    mutable MarkedVersesCache m_markedVersesCache;

    OrderedMap<QString> m_verseNotes;
    OrderedMap<NoteMetadata> m_noteMetadata;

    QHash<QString, QStringList> m_recentHistory; // version id -> chapter keys, newest first

    UserDataStore m_userData;
};
