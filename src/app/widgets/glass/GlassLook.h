#pragma once
// The glass look for QML, as the singleton BibleGlass: the colours, gradients and shadows of
// styles/BibleGlass.h for the current theme (its brightness and scheme) and the current glass
// transparency (0.8 when no appearance settings are provided). Notifies when either changes.
//
// Colours are properties (BibleGlass.panel); operations with an argument are invokable and take
// `revision` as their last argument, so that bindings follow the settings:
//     color: BibleGlass.fill(0.28, BibleGlass.revision)
// A gradient is {diagonal: bool, stops: [{position, color}, ...]}; a shadow list is
// [{color, x, y, blur}, ...].

#include "styles/BibleGlass.h"
#include "styles/ColorMath.h"

#include <QColor>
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
    Q_PROPERTY(int revision READ revision NOTIFY changed)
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

public:
    // Either may be null: no settings means transparency 0.8; no theme means the settings' brightness.
    GlassLook(ColorProvider *colors, AppTheme *theme, QObject *parent = nullptr);
    static GlassLook *create(QQmlEngine *, QJSEngine *);

    int revision() const { return m_revision; }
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

    Q_INVOKABLE double opacity(double alpha) const { return BibleGlass::opacityFor(alpha, transparency()); }
    Q_INVOKABLE QColor tint(const QColor &color, int = 0) const { return BibleGlass::tintFor(color, transparency()); }
    // The colour at that opacity (its alpha replaced).
    Q_INVOKABLE static QColor withOpacity(const QColor &color, double opacity) { return ColorMath::withOpacity(color, opacity); }
    Q_INVOKABLE QColor fill(double opacity = GlassStyle::defaultFillOpacity, int = 0) const;
    Q_INVOKABLE QColor rim(double opacity = GlassStyle::defaultRimOpacity, int = 0) const;
    Q_INVOKABLE QVariantMap surfaceGradient(double opacity, int = 0) const;
    // A gradient of the form above with every colour tinted.
    Q_INVOKABLE QVariantMap gradient(const QVariantMap &gradient, int = 0) const;

    static QVariantMap toVariant(const GlassGradient &gradient);
    static GlassGradient gradientFromVariant(const QVariantMap &gradient);
    static QVariantList toVariant(const QList<GlassShadow> &shadows);

signals:
    void changed();

private:
    void bump();

    QPointer<ColorProvider> m_colors;
    QPointer<AppTheme> m_theme;
    int m_revision = 0;
};
