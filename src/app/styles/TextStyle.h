#pragma once
// A text style: family with its fallback families, and optionally size, weight, line height and
// colour. Family names are the application's entry names ("Abyssinica"); font() turns them into the
// families Qt renders with. In QML: font: style.font; lineHeight: style.lineHeight;
// lineHeightMode: Text.FixedHeight; color: style.color.

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

struct TextStyle
{
    Q_GADGET
    QML_VALUE_TYPE(textStyle)
    Q_PROPERTY(QString family MEMBER family)
    Q_PROPERTY(QStringList fallbacks MEMBER fallbacks)
    Q_PROPERTY(double size MEMBER size)
    Q_PROPERTY(int weight MEMBER weight)
    Q_PROPERTY(double height MEMBER height)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(QFont font READ font)
    Q_PROPERTY(double lineHeight READ lineHeight)

public:
    QString family;
    QStringList fallbacks;
    double size = 0;   // logical pixels; 0 = unset
    int weight = 0;    // 100 .. 900 (400 regular, 700 bold); 0 = unset
    double height = 0; // line height as a multiple of the size; 0 = unset
    QColor color;      // invalid = unset

    // The family followed by the fallbacks (repeats removed), as rendering families.
    QFont font() const;
    // The font with another size and weight (0 keeps the style's own): in QML
    // font: AppTheme.text.bodyMedium.fontWith(0, 600).
    Q_INVOKABLE QFont fontWith(double size, int weight) const;
    // Line height in logical pixels; 0 when size or height is unset.
    double lineHeight() const { return size * height; }

    bool operator==(const TextStyle &other) const = default;
};
