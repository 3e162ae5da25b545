#pragma once
// The whole preference store as one snapshot and back: collect, hash, merge two snapshots key by key,
// apply one to a store, and export and import it as a backup file. Static operations without state,
// each working on the store it is given.
//
// Keys that stay on the device: the device and bookkeeping keys (session, sync agreement, fonts,
// queued reports) are never collected, dropped by a merge and ignored when applied. The reading
// position and the assistant's question history (promised to stay on this device) are left out of
// sync snapshots and dropped by a merge, but kept in backup files and restored by an import.
//
// Merge families: streak keys move whole from the preferred side; union lists ("markedVerses", search
// history, active plans, reading history, plan progress) only ever grow; JSON maps (colours, mark
// dates, notes, note metadata) merge per member; JSON object lists (journal, memorization cards)
// merge per "id"; every other key moves whole from the preferred side.

#include "l10n/AppMessages.h"
#include "platform/PreferenceStore.h"
#include "platform/UserError.h"
#include "services/PreferenceSnapshot.h"

#include <QString>
#include <QCoro/QCoroTask>
#include <functional>
#include <memory>

// The text of a backup file or a sync download: a JSON object carrying a snapshot under "data". The
// snapshot, most of the text, is read straight from a fast parse into its values; the other members
// are JSON, for their readers.
class CarriedSnapshot
{
public:
    enum class Data { Missing, Null, Object, Other };

    // AppError when the text is not JSON in UTF-8 (with the reason) or not an object.
    explicit CarriedSnapshot(const QByteArray &bytes);
    ~CarriedSnapshot();

    const OJson &members() const { return m_members; } // every member but "data"
    Data data() const { return m_data; }
    // The snapshot under "data" as BackupService::read reads it (device keys skipped); AppError when a
    // value does not fit.
    PreferenceSnapshot read() const;
    // read() entry by entry, in order (PreferenceSnapshot::readElement): a text as UTF-8.
    void readEntries(const PreferenceSnapshot::TextReader &text, const PreferenceSnapshot::ValueReader &value) const;

private:
    struct Parsed;
    std::unique_ptr<Parsed> m_parsed;
    OJson m_members = OJson::object();
    Data m_data = Data::Missing;
};

class BackupService
{
public:
    static inline const QString fileExtension = QStringLiteral("veltranebk");
    static constexpr int fileVersion = 2;
    // The largest backup file read: a snapshot as large as the account server takes, and its head.
    static qint64 maxFileBytes();

    // A backup file of a version this build cannot read.
    class UnsupportedVersion : public AppError
    {
    public:
        UnsupportedVersion() : AppError(AppMessages::instance().text(QStringLiteral("backup_unsupported_version"))) {}
    };

    // A record key the store found damaged in its file: no snapshot (a backup, a sync) is taken while
    // one holds only what could be read of it. The store has told the reader already.
    class DamagedRecords : public UserError
    {
    public:
        explicit DamagedRecords(const QString &key)
            : UserError(QStringLiteral("backup_records_damaged"), QStringLiteral("the stored %1 is damaged").arg(key))
        {
        }
    };

    static bool isDeviceKey(const QString &key);
    // Left out of sync snapshots and merges, kept in backups.
    static bool isKeptOffSync(const QString &key);

    static PreferenceSnapshot collect(const PreferenceStore &store, bool forSync = false);
    static QString snapshotHash(const PreferenceSnapshot &snapshot) { return snapshot.hash(); }
    // The hash of collect(store, true), read value by value: no snapshot of the whole store is held.
    // Reads the database (record keys): off the application's thread.
    static QString syncHash(const PreferenceStore &store);
    // The same hash, and the JSON text of collect(store, true) handed to write, in the order of its
    // keys, both in one pass: an upload's text without a snapshot of the store beside it.
    static QString syncText(const PreferenceStore &store, const PreferenceSnapshot::TextSink &write);
    // Keys of local in its order, then those only remote has. Never fails: a value that cannot be read
    // as its family's kind reads as empty. When the remote side is preferred and already holds all
    // that a list or JSON key merges to, in another order, its value is taken as it is (so two devices
    // come to agree on one order).
    static PreferenceSnapshot merge(const PreferenceSnapshot &local, const PreferenceSnapshot &remote, bool preferRemote);

    // A snapshot from the server or a file, read whole (device and bookkeeping keys skipped); AppError
    // when any value does not fit.
    static PreferenceSnapshot read(const OJson &data);
    // Refuses, with an AppError naming the key, a snapshot whose records cannot be read as what they
    // are: a record map (colours, dates, notes, note metadata, verse tags) that is not a JSON object
    // text, a journal or card list that is not a JSON array of objects or holds two records under one
    // id, a list of marks, history or plan days that is not a list of texts. Applying such a snapshot
    // would put unreadable records in the place of the reader's own.
    static void checkRecords(const PreferenceSnapshot &snapshot);
    // The changes that write the snapshot into a store: the store's values overlaid with the
    // snapshot's; keys the snapshot lacks stay as they are. Device and bookkeeping keys are not
    // written. Made anywhere: record texts are split into their members here, which takes as long as
    // they are (at start of a large restore or merge: on a worker).
    static PreferenceStore::Batch changesFor(const PreferenceSnapshot &snapshot);
    // Writes the snapshot into the store in one change (changesFor, applied).
    static void apply(PreferenceStore &store, const PreferenceSnapshot &snapshot);

    // Writes a backup of the whole store (reading position included) into the documents folder as
    // "backup_<ms since the epoch>.veltranebk"; its full path. AppError when it cannot be written
    // whole (nothing is left at the path then). Runs anywhere: a large store takes a while.
    static QString exportBackup(const PreferenceStore &store);
    // exportBackup on a worker.
    static QCoro::Task<QString> exportInBackground(const PreferenceStore &store);
    // The data of a backup file's bytes: UnsupportedVersion unless "version" is 1 or 2, AppError for
    // anything else wrong (checkRecords included). Nothing is written.
    static PreferenceSnapshot readBackup(const QByteArray &bytes);
    // changesFor(readBackup(bytes)), refused alike, with each record text read once on its way from
    // the file into the store.
    static PreferenceStore::Batch restoreChanges(const QByteArray &bytes);
    // Restores the backup file at path into the store (no merge: its keys overwrite, others stay) and
    // waits for onDataApplied, so the running state re-reads the records; the text for the user. The
    // file is read, checked and split into changes on a worker. A file that cannot be read, is larger
    // than maxFileBytes or holds anything malformed writes nothing.
    static QCoro::Task<QString> importFile(PreferenceStore &store, QString path,
                                           std::function<QCoro::Task<>()> onDataApplied);
};
