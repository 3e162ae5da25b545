#pragma once
// A whole-file write that never leaves a short file in place of a good one. The bytes go into a new
// file beside the target; only once that file holds every byte and is synced to the disk does it
// take the target's place (one rename). On any failure the new file is removed, the target stays
// as it was, and the reason is the system's ("No space left on device").
//
// QSaveFile is not used for this: on a full disk it loses the write error of its buffer and renames
// a short file into place. The application writes through SafeFiles::writeWhole, which adds the
// rules of its own folder; the host executable, which does not link the application, uses this.

#include <QByteArray>
#include <QString>

namespace CheckedWrite {

// Replaces the file at path with bytes. A link in the path's place is followed: the file it names is
// replaced and the link stays. An existing file keeps its permissions. The folder must exist.
bool replaceFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace CheckedWrite
