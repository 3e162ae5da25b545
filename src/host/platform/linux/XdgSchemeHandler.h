#pragma once
// The URL scheme "veltrane" registered for the user the freedesktop way: a desktop entry in
// $XDG_DATA_HOME/applications whose Exec is the executable's quoted path and "%u", named as the
// default handler of x-scheme-handler/veltrane in the user's mimeapps.list ($XDG_CONFIG_HOME).

#include <QByteArray>
#include <QString>

namespace host::xdg {

inline constexpr char desktopFileName[] = "veltrane.desktop";
inline constexpr char schemeMimeType[] = "x-scheme-handler/veltrane";

// The desktop entry for the executable, its path quoted and escaped so that no character of the
// path can add an argument or a field code to the command.
QByteArray desktopEntry(const QString &executablePath);

// The mimeapps.list text with `mimeType` handled by `desktopFile` in [Default Applications]; every
// other line stays as it was.
QByteArray withDefaultHandler(const QByteArray &mimeappsList, const QByteArray &mimeType,
                              const QByteArray &desktopFile);

// Writes the desktop entry (at every start) and the default-handler line (when it differs); nothing
// is deleted, and a failure only ends the step.
void registerUrlScheme(const QString &executablePath);

} // namespace host::xdg
