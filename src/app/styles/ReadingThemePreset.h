#pragma once
// A named reading theme: mode, page background, accent colour and line spacing in one choice.
// The theme sheet lists the built-in presets; ColorProvider.applyReadingTheme applies one.

#include "styles/Appearance.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

struct ReadingThemePreset
{
    Q_GADGET
    QML_VALUE_TYPE(readingThemePreset)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(Appearance::ThemeMode themeMode MEMBER themeMode)
    Q_PROPERTY(int backgroundIndex MEMBER backgroundIndex)
    Q_PROPERTY(QColor accentColor MEMBER accentColor)
    Q_PROPERTY(double lineSpacing MEMBER lineSpacing)

public:
    QString name;
    QString description;
    Appearance::ThemeMode themeMode = Appearance::ThemeMode::Light;
    int backgroundIndex = 0; // into the backgrounds of its mode
    QColor accentColor;
    double lineSpacing = 1.4;

    // The eight built-in presets, in the order the theme sheet lists them.
    static const QList<ReadingThemePreset> &builtIn();

    bool operator==(const ReadingThemePreset &other) const = default;
};
