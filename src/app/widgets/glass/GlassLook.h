#pragma once
// The glass look for QML, as the singleton BibleGlass: the colours, gradients and shadows of
// styles/BibleGlass.h for the current theme (its brightness and scheme) and the current glass
// transparency (0.8 when no appearance settings are provided). Notifies when either changes.
//
// Colours are properties (BibleGlass.panel). Operations with an argument are function-valued properties
// (platform/QmlFunction.h), so that bindings follow the settings:
//     color: BibleGlass.fill(0.28)
// Each calls the pure invokable of the same name with "For" (fillFor(dark, transparency, opacity)).
// A gradient is {diagonal: bool, stops: [{position, color}, ...]}; a shadow list is
// [{color, x, y, blur}, ...].

#include "styles/BibleGlass.h"
#include "styles/ColorMath.h"

#include <QColor>
#include <QHash>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class AppTheme;
class ColorProvider;
class QJSEngine;
class QQmlEngine;

class GlassLook : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(BibleGlass)
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(double transparency READ transparency NOTIFY changed)
    Q_PROPERTY(QColor panel READ panel NOTIFY changed)
    Q_PROPERTY(QColor control READ control NOTIFY changed)
    Q_PROPERTY(QColor controlStrong READ controlStrong NOTIFY changed)
    Q_PROPERTY(QColor stroke READ stroke NOTIFY changed)
    Q_PROPERTY(QColor muted READ muted NOTIFY changed)
    Q_PROPERTY(QColor foreground READ foreground NOTIFY changed)
    Q_PROPERTY(QColor modalBarrier READ modalBarrier NOTIFY changed)
    Q_PROPERTY(QColor solidNavigation READ solidNavigation NOTIFY changed)
    Q_PROPERTY(QVariantMap navigationGradient READ navigationGradient NOTIFY changed)
    Q_PROPERTY(QVariantMap sheen READ sheen NOTIFY changed)
    Q_PROPERTY(QVariantMap surfaceSheen READ surfaceSheen NOTIFY changed)
    Q_PROPERTY(QVariantMap strongSheen READ strongSheen NOTIFY changed)
    Q_PROPERTY(QVariantList shadows READ shadows NOTIFY changed)
    Q_PROPERTY(QVariantList controlShadows READ controlShadows NOTIFY changed)
    // fill(opacity = 0.2), rim(opacity = 0.22), tint(color), surfaceGradient(opacity), gradient(gradient)
    Q_PROPERTY(QJSValue fill READ fillFunction NOTIFY changed)
    Q_PROPERTY(QJSValue rim READ rimFunction NOTIFY changed)
    Q_PROPERTY(QJSValue tint READ tintFunction NOTIFY changed)
    Q_PROPERTY(QJSValue surfaceGradient READ surfaceGradientFunction NOTIFY changed)
    Q_PROPERTY(QJSValue gradient READ gradientFunction NOTIFY changed)
public:
    // Either may be null: no settings means transparency 0.8; no theme means the settings' brightness.
    GlassLook(ColorProvider *colors, AppTheme *theme, QObject *parent = nullptr);
    static GlassLook *create(QQmlEngine *, QJSEngine *);

    bool dark() const;
    double transparency() const;
    QColor panel() const { return BibleGlass::panelFor(dark(), transparency()); }
    QColor control() const { return BibleGlass::controlFor(dark(), transparency()); }
    QColor controlStrong() const { return BibleGlass::controlStrongFor(dark(), transparency()); }
    QColor stroke() const { return BibleGlass::strokeFor(dark()); }
    QColor muted() const;
    QColor foreground() const;
    QColor modalBarrier() const { return BibleGlass::modalBarrierFor(dark()); }
    QColor solidNavigation() const;
    QVariantMap navigationGradient() const { return toVariant(BibleGlass::navigationGradientFor(dark(), transparency())); }
    QVariantMap sheen() const { return toVariant(BibleGlass::sheenFor(dark(), transparency())); }
    QVariantMap surfaceSheen() const { return toVariant(BibleGlass::surfaceSheenFor(dark(), transparency())); }
    QVariantMap strongSheen() const { return toVariant(BibleGlass::strongSheenFor(dark(), transparency())); }
    QVariantList shadows() const { return toVariant(BibleGlass::shadowsFor(dark())); }
    QVariantList controlShadows() const { return toVariant(BibleGlass::controlShadowsFor(dark())); }

    // The colour at that opacity (its alpha replaced).
    Q_INVOKABLE static QColor withOpacity(const QColor &color, double opacity) { return ColorMath::withOpacity(color, opacity); }

    // The operations for the current settings.
    QColor fill(double opacity = GlassStyle::defaultFillOpacity) const { return fillFor(dark(), transparency(), opacity); }
    QColor rim(double opacity = GlassStyle::defaultRimOpacity) const { return rimFor(dark(), transparency(), opacity); }
    QColor tint(const QColor &color) const { return tintFor(dark(), transparency(), color); }
    QVariantMap surfaceGradient(double opacity) const { return surfaceGradientFor(dark(), transparency(), opacity); }
    // A gradient of the form above with every colour tinted.
    QVariantMap gradient(const QVariantMap &gradient) const { return gradientFor(dark(), transparency(), gradient); }

    // The same, pure in the settings; the function-valued properties call these.
    Q_INVOKABLE static QColor fillFor(bool dark, double transparency, double opacity = GlassStyle::defaultFillOpacity);
    Q_INVOKABLE static QColor rimFor(bool dark, double transparency, double opacity = GlassStyle::defaultRimOpacity);
    Q_INVOKABLE static QColor tintFor(bool dark, double transparency, const QColor &color);
    Q_INVOKABLE static QVariantMap surfaceGradientFor(bool dark, double transparency, double opacity);
    Q_INVOKABLE static QVariantMap gradientFor(bool dark, double transparency, const QVariantMap &gradient);

    QJSValue fillFunction() { return function(QStringLiteral("fillFor")); }
    QJSValue rimFunction() { return function(QStringLiteral("rimFor")); }
    QJSValue tintFunction() { return function(QStringLiteral("tintFor")); }
    QJSValue surfaceGradientFunction() { return function(QStringLiteral("surfaceGradientFor")); }
    QJSValue gradientFunction() { return function(QStringLiteral("gradientFor")); }

    static QVariantMap toVariant(const GlassGradient &gradient);
    static GlassGradient gradientFromVariant(const QVariantMap &gradient);
    static QVariantList toVariant(const QList<GlassShadow> &shadows);

signals:
    void changed();

private:
    QJSValue function(const QString &invokable);

    QPointer<ColorProvider> m_colors;
    QPointer<AppTheme> m_theme;
    QHash<QString, QJSValue> m_functions;
};
