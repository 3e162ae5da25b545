#pragma once
// The user's records in the preference store (marks, tags, notes, reading history, memorization cards,
// prayers), read and written so that a malformed stored value (from a sync, a backup or an older
// program) never stops a load and is never lost:
//
// - A key whose stored value cannot be read at all (another type, or text that is not a JSON object,
//   respectively array) reads as empty and is logged. Before such a key is written again, its stored value is copied to a
//   file of its own in the folder "unreadable-user-data" of the application-support folder; when that
//   copy fails the key is not written, and the change lives in memory for this run only.
// - An entry of a JSON-object key that its reader cannot use is logged and kept as it was stored; it is
//   written back with the key, unless its reader has since set or removed that entry. An element of a
//   JSON-array key that its reader cannot use is logged, and its reader writes it back in its place.
//
// Either case is told to the user once (UserNotices), as is a copy that could not be made.
//
// Writes go to the preference store at once and in call order, so the last change always wins.

#include "platform/Json.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

class UserDataStore
{
public:
    static QString keptAsideFolderName() { return QStringLiteral("unreadable-user-data"); }

    // The stored JSON object of the key, an empty object when the key is absent, nothing when the
    // stored value cannot be read (the reader then leaves what it holds as it is). A read starts the
    // key afresh: entries kept from an earlier read are forgotten.
    std::optional<OJson> readObject(const QString &key);
    // The stored text list of the key, empty when absent, nothing when unreadable.
    std::optional<QStringList> readList(const QString &key);
    // The stored JSON array of the key, an empty array when absent, nothing when unreadable.
    std::optional<OJson> readArray(const QString &key);
    // An element of an array key that its reader could not use: logged with the reason.
    static void logSkippedElement(const QString &key, qsizetype index, const QString &reason);

    // An entry of the key that its reader could not use: logged with the reason, kept as stored.
    void keepEntry(const QString &key, const std::string &entryKey, const OJson &stored, const QString &reason);
    // The reader removed the entry: a kept one is not written back. (An entry the reader writes itself
    // replaces the kept one for good.)
    void forgetEntry(const QString &key, const QString &entryKey);
    bool hasKeptEntries(const QString &key) const { return m_keptEntries.contains(key); }

    // Each write is false when it was held back (an unreadable stored value that could not be kept
    // aside); the change then lives in memory only.
    // Writes the entries, followed by the kept ones the reader has not set or removed.
    bool writeObject(const QString &key, OJson entries);
    bool writeList(const QString &key, const QStringList &list);
    bool writeArray(const QString &key, const OJson &array);
    void remove(const QString &key);

    // Writes what the preference store holds to its file now: false when it did not get there (a
    // read-only store, a failed write). For saves that must tell the user when they failed.
    static bool flushToFile();

private:
    void markUnreadable(const QString &key, const QString &reason);
    // The stored JSON value of the key when it is text holding JSON of the expected kind.
    std::optional<OJson> readJson(const QString &key, bool expectArray);
    // True when the key may be written: its stored value is readable or has been kept aside.
    bool prepareWrite(const QString &key);

    QHash<QString, OJson> m_keptEntries; // key -> object of kept entries
    QSet<QString> m_unreadable;          // keys whose unreadable stored value is not kept aside yet
};
