#pragma once
// The user's marks and tags as held while the application runs, written to the user's records at once:
// "markedVerses" (the marked verse keys, in order), "verseColors" (key -> ARGB colour), "verseMarkDates"
// (key -> when it was marked), "verseTags" (key -> its tags) and "userTags" (tags made without a verse).
// Keys are the verse keys of BookmarkManager. Changes of the marks end with marksChanged(), changes of
// the tags with tagsChanged() (a change of a key's tags is both).

#include "models/Verse.h"
#include "platform/ProvidedInstance.h"
#include "services/UserDataStore.h"
#include "utils/InsertionOrdered.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class StringPool;

class QJSEngine;
class QQmlEngine;

class MarkStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int marksRevision READ marksRevision NOTIFY marksChanged)
    Q_PROPERTY(int tagsRevision READ tagsRevision NOTIFY tagsChanged)
public:
    explicit MarkStore(UserDataStore &records, QObject *parent = nullptr);

    const OrderedStringSet &markedVerses() const { return m_markedVerses; }
    const OrderedMap<QRgb> &verseColors() const { return m_verseColors; }
    const OrderedMap<QDateTime> &verseMarkDates() const { return m_verseMarkDates; }
    const OrderedMap<QStringList> &verseTags() const { return m_verseTags; }
    // The tags of every key, then the user tags, without repeats.
    const OrderedStringSet &allTags() const;
    const OrderedStringSet &userTags() const { return m_userTags; }
    // Count every change of the marks (of the tags).
    int marksRevision() const { return m_marksRevision; }
    int tagsRevision() const { return m_tagsRevision; }

    // Marks the key with the colour and the current time; a range key marks each of its verses too.
    void markVerse(const QString &key, QRgb colour);
    // Removes the key's mark, colour, date and tags; a range key also unmarks each of its verses (their
    // tags stay).
    void unmarkVerse(const QString &key);
    // Removes an entry of the marked-verses list (a verse, or a run of verses merged): the mark, colour,
    // date and tags of each of its verses' single keys, of its own key, and of every marked range key of
    // that chapter lying inside it, so that nothing keeps it listed. A range reaching beyond the entry
    // stays: removing it would unmark verses nobody chose. One save, one notification.
    void removeMarkedEntry(const Verse &entry);
    // An empty list removes the key's tags (and its mark when it has no colour); any other list is kept
    // without repeats and marks the key.
    void setVerseTags(const QString &key, const QStringList &tags);
    QStringList getVerseTags(const QString &key) const { return m_verseTags.value(key); }
    void addUserTag(const QString &tag);
    // Renames the tag on every key and among the user tags; a key that carried both names keeps one.
    void renameTag(const QString &oldName, const QString &newName);
    void deleteTag(const QString &tag);
    // The marked verses among the given ones, in their order: by their own key, or inside a marked
    // range. Kept until the marks or the list (the very same list data) change.
    QList<Verse> getMarkedVerses(const QList<Verse> &verses) const;

    // The stored marks read anywhere (read: a large store takes a while, so it runs off the
    // application's thread; the keys side by side, their texts interned in the pool) and taken over on
    // the application's thread (take). An unreadable stored value leaves what is held as it is.
    struct Read
    {
        std::optional<OrderedStringSet> marked; // the stored list of marked verses, when it is one
        UserDataStore::Stored markedStored;      // otherwise what is stored under it
        UserDataStore::Entries<QRgb> colors;
        UserDataStore::Entries<QDateTime> dates;
        UserDataStore::Entries<QStringList> tags;
    };
    // The marked verses come first, alone: the other keys name the same verses and take the list's
    // texts (StringPool::lead). Then read fills in the rest.
    static Read readMarked(StringPool &texts);
    static void read(Read &records, StringPool &texts);
    void take(Read read);

signals:
    void marksChanged();
    void tagsChanged();

private:
    // Ends every change: the signals of the revisions that moved.
    void notify();
    void saveMarks(const QStringList &keys);
    void saveUserTags();
    void rebuildAllTags();

    UserDataStore &m_records;
    OrderedStringSet m_markedVerses;
    OrderedMap<QRgb> m_verseColors;
    OrderedMap<QDateTime> m_verseMarkDates;
    OrderedMap<QStringList> m_verseTags;
    mutable OrderedStringSet m_allTags; // made when read after a change of tags
    mutable bool m_allTagsStale = false;
    OrderedStringSet m_userTags;
    int m_marksRevision = 0;
    int m_tagsRevision = 0;
    int m_announcedMarksRevision = 0;
    int m_announcedTagsRevision = 0;
    struct MarkedVersesCache
    {
        QList<Verse> verses; // the list it was computed for (compared by its data)
        QList<Verse> result;
        int marksRevision = -1;
    };
    mutable MarkedVersesCache m_markedVersesCache;
};

// The MarkStore in QML: the reading state's store, which the start-up provides
// (ProvidedInstance<MarkStore>::provide).
struct MarkStoreForQml
{
    Q_GADGET
    QML_FOREIGN(MarkStore)
    QML_NAMED_ELEMENT(MarkStore)
    QML_SINGLETON
public:
    static MarkStore *create(QQmlEngine *, QJSEngine *) { return ProvidedInstance<MarkStore>::forQml(); }
};
