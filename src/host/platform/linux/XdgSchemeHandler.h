#pragma once
// The URL scheme "veltrane" registered for the user the freedesktop way: a desktop entry in
// $XDG_DATA_HOME/applications whose Exec is the executable's quoted path and "%u", named as the
// default handler of x-scheme-handler/veltrane in the user's mimeapps.list ($XDG_CONFIG_HOME). Both
// lie outside the application's folders, and the default handler is the user's choice: they are
// written only when the user asks, by starting the executable with registerOption alone.

#include <QByteArray>
#include <QString>

namespace host::xdg {

inline constexpr char desktopFileName[] = "veltrane.desktop";
inline constexpr char registerOption[] = "--register-url-scheme";
inline constexpr char schemeMimeType[] = "x-scheme-handler/veltrane";

// The desktop entry for the executable, its path quoted and escaped so that no character of the
// path can add an argument or a field code to the command.
QByteArray desktopEntry(const QString &executablePath);

// The mimeapps.list text with `mimeType` handled by `desktopFile` in [Default Applications]; every
// other line stays as it was.
QByteArray withDefaultHandler(const QByteArray &mimeappsList, const QByteArray &mimeType,
                              const QByteArray &desktopFile);

// Writes the desktop entry and the default-handler line (when it differs), and says on the standard
// output what it wrote; nothing is deleted. False when a file could not be written.
bool registerUrlScheme(const QString &executablePath);

} // namespace host::xdg
