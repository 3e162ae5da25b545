#pragma once
// The cross-reference database "cross_references.sqlite", downloaded on demand into the
// application-support folder (table cross_references: from_verse, to_verse, votes), and the set of
// verses that have cross references, kept in "cross_reference_keys.txt" so that later starts need not
// scan the table.
//
// Static operations on process-wide state, called on the application's thread; the SQL runs on the
// service's own worker thread, the connection's only user. The file is opened read-only and
// defensively and checked whole when opened. Failures are logged and become empty results; no
// operation raises. A file that is there but cannot be opened or read is "unusable", which callers
// tell apart from a verse without rows.
//
// The connection, the key set and the per-verse cache (CrossReferenceService) belong to one copy of
// the file: when the file is replaced or removed, the next operation notices it (size and modification
// time), closes the connection, forgets the keys and the cache and deletes the key file. A key file
// older than the database is rebuilt. Overlapping opens share one.

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <chrono>

// One link of a verse: the study verse key (Gen.1.1) or range (Gen.1.1-Gen.1.3) it points to and its rank.
struct CrossReference
{
    QString toVerse;
    qint64 votes = 0;

    // The row as the reader's cards read it: {"to_verse", "votes"}.
    QVariantMap toMap() const;
    friend bool operator==(const CrossReference &, const CrossReference &) = default;
};

// The rows of one verse, or that the database could not be used (then rows is empty).
struct CrossReferenceLookup
{
    QList<CrossReference> rows;
    bool unusable = false;
};

// Tells views waiting for the database (one that was missing) that it has been opened, e.g. once a
// download started elsewhere has ended.
class CrossReferenceDatabaseEvents : public QObject
{
    Q_OBJECT

public:
    static CrossReferenceDatabaseEvents *instance();

signals:
    void opened();
};

class CrossReferenceServiceSqlite
{
public:
    static QString fileName() { return QStringLiteral("cross_references.sqlite"); }
    static QString keyFileName() { return QStringLiteral("cross_reference_keys.txt"); }

    // Whether the database file is in the application-support folder.
    static bool isDownloaded();
    // Opens the database unless open; downloads it first when it is missing and allowDownload holds.
    static QCoro::Task<> initDatabase(bool allowDownload = true);
    // True once the database is open: up to `tries` opens (downloading when missing), 2 s, 4 s, ...
    // apart.
    static QCoro::Task<bool> ensureReady(int tries);
    // The rows of a verse, most votes first, then by target; opens (and downloads) as needed.
    static QCoro::Task<CrossReferenceLookup> getCrossReferencesFor(QString key);
    // Every row by source verse (never downloads); empty when not downloaded or unusable.
    static QCoro::Task<QMap<QString, QList<CrossReference>>> getAllCrossReferences();
    // Every verse that has rows (never downloads): remembered, else the key file, else the table.
    static QCoro::Task<QSet<QString>> getFromVerseKeys();

    // Whether the connection is open.
    static bool isOpen();
    // Whether the file is there but could not be opened or read the last time it was tried.
    static bool isUnusable();
    // Closes the connection, forgets keys and cache and deletes the key file and the database file,
    // so that the database can be downloaded anew.
    static QCoro::Task<> discardDatabase();

    // Drops connection, keys and cache when the file was replaced or removed since they were taken
    // from it; then gives the number of such drops so far (the per-verse cache follows it).
    static quint64 checkFile();

    // Tests: the unit of the pauses of ensureReady (zero restores 2 s), and a fresh state.
    static void setRetryUnitForTests(std::chrono::milliseconds unit);
    static void resetForTests();
};
