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
#include "services/PreferenceSnapshot.h"

#include <QString>
#include <functional>

class PreferenceStore;

class BackupService
{
public:
    static inline const QString fileExtension = QStringLiteral("veltranebk");
    static constexpr int fileVersion = 2;

    // A backup file of a version this build cannot read.
    class UnsupportedVersion : public AppError
    {
    public:
        UnsupportedVersion() : AppError(AppMessages::instance().text(QStringLiteral("backup_unsupported_version"))) {}
    };

    static bool isDeviceKey(const QString &key);
    // Left out of sync snapshots and merges, kept in backups.
    static bool isKeptOffSync(const QString &key);

    static PreferenceSnapshot collect(const PreferenceStore &store, bool forSync = false);
    static QString snapshotHash(const PreferenceSnapshot &snapshot) { return snapshot.hash(); }
    // Keys of local in its order, then those only remote has. Never fails: a value that cannot be read
    // as its family's kind reads as empty. When the remote side is preferred and already holds all
    // that a list or JSON key merges to, in another order, its value is taken as it is (so two devices
    // come to agree on one order).
    static PreferenceSnapshot merge(const PreferenceSnapshot &local, const PreferenceSnapshot &remote, bool preferRemote);

    // A snapshot from the server or a file, read whole (device and bookkeeping keys skipped); AppError
    // when any value does not fit.
    static PreferenceSnapshot read(const OJson &data);
    // Writes the snapshot into the store in one change: the store's values overlaid with the
    // snapshot's; keys the snapshot lacks stay as they are. Device and bookkeeping keys are not written.
    static void apply(PreferenceStore &store, const PreferenceSnapshot &snapshot);

    // Writes a backup of the whole store (reading position included) into the documents folder as
    // "backup_<ms since the epoch>.veltranebk"; its full path. AppError when it cannot be written.
    static QString exportBackup(const PreferenceStore &store);
    // The data of a backup file's bytes: UnsupportedVersion unless "version" is 1 or 2, AppError for
    // anything else wrong. Nothing is written.
    static PreferenceSnapshot readBackup(const QByteArray &bytes);
    // Restores the backup file at path into the store (no merge: its keys overwrite, others stay) and
    // calls onDataApplied, so the running state re-reads the records; the text for the user. A file
    // that cannot be read, or holds anything malformed, writes nothing.
    static QString importFile(PreferenceStore &store, const QString &path, const std::function<void()> &onDataApplied);
};
