#pragma once
// Writes into the application's own folder that never go through a symbolic link. A link below the
// application-support folder can only have been put there by someone else, and writing through it
// would change a file anywhere the user may write:
//
// - a link in the place of a file the program writes whole is replaced: the link is removed (never
//   its target) and a new file made in its place;
// - a folder on the way that is a link refuses the write: nothing is written, and the error names
//   the link.
//
// The application-support folder itself may be a link (a user's choice, made outside the program).
// Paths outside that folder are written as given.

#include <QByteArray>
#include <QString>
#include <optional>

class QFile;

namespace SafeFiles {

// The first symbolic link on the way from the application-support folder down to path, the path
// itself included; nothing when there is none or the path lies outside that folder.
std::optional<QString> linkBelowAppSupport(const QString &path);

// Removes what is at the path: a file or a link (never what the link points to), or a folder with
// everything in it (links in it removed as links). True when nothing is left there.
bool removePath(const QString &path);

// Makes the folder and the missing folders above it; false (with the reason) when a folder on the
// way below the application-support folder is a link or a folder cannot be made.
bool makeFolder(const QString &path, QString *error = nullptr);

// Writes the whole file through a new file renamed into place, so a reader never sees half of it, and
// only once every byte is on the disk (CheckedWrite.h): a failed write, a full disk among them,
// leaves the old file as it was and says why. A link in the file's place is replaced; a link among
// the folders on the way refuses the write.
bool writeWhole(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Opens a new, empty file for writing at file.fileName(): what is there (a file, a link) is removed
// first and the file is made exclusively, so that no link is followed even if one appears meanwhile.
// A link among the folders on the way refuses it; a missing folder fails it (none is made).
bool openNew(QFile &file, QString *error = nullptr);

} // namespace SafeFiles
