#pragma once
// The small value kinds of the appearance settings: the theme mode and the style of marked verses.
// QML reads them as Appearance.Light, Appearance.Highlighter, ...

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace Appearance {
Q_NAMESPACE
QML_ELEMENT

enum class ThemeMode { Light, Dark, System };
Q_ENUM_NS(ThemeMode)

// How a marked verse is drawn.
enum class MarkedVerseStyle { Rounded, Rectangle, TextOnly, Highlighter };
Q_ENUM_NS(MarkedVerseStyle)

// The stored texts: "light", "dark", "system"; any other text reads as system.
QString themeModeName(ThemeMode mode);
ThemeMode themeModeFromName(const QString &name);

// The stored texts: "rounded", "rectangle", "textOnly", "highlighter".
QString markedVerseStyleName(MarkedVerseStyle style);
std::optional<MarkedVerseStyle> markedVerseStyleFromName(const QString &name);
} // namespace Appearance
