#pragma once
// The state of the "Saved verses" page: the marked verses of the selected version, filtered by one tag
// and the search text, consecutive verses of a chapter merged into one entry, sorted newest first or in
// book order, and the entry actions (tags, remove, share). QML shows `entries` and `tagChips`.
//
// The entry list is computed again only when its inputs change: the marked verses of the version, the
// marks revision (a re-mark changes a date, not the count), the tags, the selected version (KJV and WEB
// share their keys), the search text, the tag and the sort. It follows MainProvider::changed (the text)
// and the changes of the marks and tags (MarkStore) also while the page is out of sight. Creating the state counts the day for the reading streak.

#include "models/Verse.h"
#include "providers/MainProvider.h"
#include "services/MarkStore.h"
#include "utils/RowListModel.h"
#include "widgets/common/ChipListModel.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// One entry of the list: a marked verse, or a run of them merged, with what its card shows.
struct MarkedEntry
{
    Verse verse;
    QString verseKey;
    QString reference;
    std::optional<QRgb> colour;
    QStringList tags;

    QString key() const { return verseKey; }
    friend bool operator==(const MarkedEntry &a, const MarkedEntry &b)
    {
        return a.verseKey == b.verseKey && a.verse.text() == b.verse.text() && a.colour == b.colour
            && a.tags == b.tags;
    }
};

// Roles: verseKey, reference, text (as stored, a merged entry's with its verse numbers), trimmedText,
// book, chapter, verse, verseEnd (0: none), markColor (transparent without one), hasMarkColor, tags.
class MarkedEntryModel : public RowListModel<MarkedEntry>
{
public:
    explicit MarkedEntryModel(QObject *parent = nullptr);
};

class MarkedVersesPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MainProvider *provider READ provider WRITE setProvider NOTIFY providerChanged)
    Q_PROPERTY(MarkStore *markStore READ markStore WRITE setMarkStore NOTIFY markStoreChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY filterChanged)
    Q_PROPERTY(bool isSearching READ isSearching WRITE setSearching NOTIFY filterChanged)
    Q_PROPERTY(QString selectedTag READ selectedTag WRITE setSelectedTag NOTIFY filterChanged)
    Q_PROPERTY(bool sortByNewest READ sortByNewest WRITE setSortByNewest NOTIFY filterChanged)
    Q_PROPERTY(QString sortLabel READ sortLabel NOTIFY filterChanged)
    // The version has marked verses (else the page shows its empty state).
    Q_PROPERTY(bool hasMarkedVerses READ hasMarkedVerses NOTIFY listChanged)
    Q_PROPERTY(CountedListModel *entries READ entries CONSTANT)
    // One chip per tag of all tags, sorted by character code; "All" is the view's own first chip.
    Q_PROPERTY(CountedListModel *tagChips READ tagChips CONSTANT)
    Q_PROPERTY(QVariantList cardStylePresets READ cardStylePresets CONSTANT)

public:
    explicit MarkedVersesPageState(QObject *parent = nullptr);

    MainProvider *provider() const { return m_provider; }
    void setProvider(MainProvider *provider);
    MarkStore *markStore() const { return m_marks; }
    void setMarkStore(MarkStore *marks);
    QString searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString &query);
    bool isSearching() const { return m_isSearching; }
    // Turning the search off empties the search text.
    void setSearching(bool searching);
    QString selectedTag() const { return m_selectedTag; }
    void setSelectedTag(const QString &tag);
    bool sortByNewest() const { return m_sortByNewest; }
    void setSortByNewest(bool newest);
    QString sortLabel() const;
    bool hasMarkedVerses() const { return m_hasMarkedVerses; }
    MarkedEntryModel *entries() const { return m_entries; }
    ChipListModel *tagChips() const { return m_tagChips; }
    static QVariantList cardStylePresets();

    // A tag chip was tapped: it becomes the filter, or the filter is cleared when it was already.
    Q_INVOKABLE void toggleTag(const QString &tag);
    Q_INVOKABLE void toggleSort() { setSortByNewest(!m_sortByNewest); }

    // ---- entry actions (the entry as the list holds it) ----
    Q_INVOKABLE Verse entryAt(int row) const;
    // The tag dialog's answer for an entry's key (an empty list removes the key's tags).
    Q_INVOKABLE void applyTags(const QString &verseKey, const QStringList &tags);
    // Unmarks the entry (see MarkStore::removeMarkedEntry).
    Q_INVOKABLE void removeEntry(const Verse &entry);
    // "Share as text": the entry's text, a line break and the reference.
    Q_INVOKABLE void shareAsText(const Verse &entry);
    // The ribbon colour of a glass card without a mark colour, by its position.
    Q_INVOKABLE static QColor glassFallbackColor(int index);

    // ---- the list's rules ----
    // The tags of a verse: those of its full key, else of its single key.
    static QStringList tagsFor(const Verse &verse, const OrderedMap<QStringList> &verseTags);
    // Keeps the verses that carry the tag (when one is given) and whose text or full key contains the
    // search text, both in lower case (the text as typed, not trimmed).
    static QList<Verse> filterVerses(const QList<Verse> &verses, const OrderedMap<QStringList> &verseTags,
                                     const QString &selectedTag, const QString &query);
    // Joins runs of consecutive verses of one chapter into one entry each.
    static QList<Verse> mergeConsecutiveVerses(const QList<Verse> &verses);
    // "3 text of three 4 text of four": each verse's number and trimmed text, joined by blanks.
    static QString createMergedText(const QList<Verse> &run);
    // The latest mark date of the entry's verses (single keys), or none.
    static std::optional<QDateTime> getLatestMarkingDate(const Verse &entry, const OrderedMap<QDateTime> &dates);
    // Merges the filtered verses and sorts the entries: newest first (undated last, in book order), or
    // by book name as text, chapter and verse.
    static QList<Verse> getQueueVerses(const QList<Verse> &verses, bool newestFirst, const OrderedMap<QDateTime> &dates);
    // "Genesis 1:3", "Genesis 1:3-5".
    static QString referenceFor(const Verse &entry);
    static QString shareTextFor(const Verse &entry);

signals:
    void providerChanged();
    void markStoreChanged();
    void filterChanged();
    void listChanged();

private:
    struct CacheKey
    {
        QString version;
        int marksRevision = -1;
        int tagsRevision = -1;
        qsizetype sourceCount = -1;
        const Verse *sourceData = nullptr;
        QString query;
        QString tag;
        bool newest = true;
        friend bool operator==(const CacheKey &, const CacheKey &) = default;
    };

    void refresh();
    // The text or the marks it reads were replaced: announced, and the list made anew.
    void sourceChanged(void (MarkedVersesPageState::*announce)());
    void refreshTagChips();

    QPointer<MainProvider> m_provider;
    QPointer<MarkStore> m_marks;
    QString m_searchQuery;
    bool m_isSearching = false;
    QString m_selectedTag;
    bool m_sortByNewest = true;
    bool m_hasMarkedVerses = false;
    std::optional<CacheKey> m_cacheKey;
    MarkedEntryModel *m_entries;
    ChipListModel *m_tagChips;
};
