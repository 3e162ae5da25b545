/*
 * Joins the current theme and appearance settings to the pure colour functions of BibleGlass and
 * GlassStyle, and converts gradients and shadows to maps and lists that QML can read. A change of
 * either source is passed on as changed, on which QML reads the properties again. Operations with
 * arguments are handed out as JavaScript functions, made on first use and kept in m_functions.
 * Both sources are held weakly, so the getters fall back when one is absent or destroyed.
 */
#include "widgets/glass/GlassLook.h"

#include "platform/QmlFunction.h"
#include "providers/ColorProvider.h"
#include "styles/AppTheme.h"

GlassLook::GlassLook(ColorProvider *colors, AppTheme *theme, QObject *parent)
    : QObject(parent), m_colors(colors), m_theme(theme)
{
    if (colors)
        connect(colors, &ColorProvider::changed, this, &GlassLook::changed);
    if (theme)
        connect(theme, &AppTheme::changed, this, &GlassLook::changed);
}

GlassLook *GlassLook::create(QQmlEngine *, QJSEngine *)
{
    // A view helper of its own per engine, following the provided settings and theme.
    return new GlassLook(ProvidedInstance<ColorProvider>::get(), ProvidedInstance<AppTheme>::get());
}

QJSValue GlassLook::function(const QString &invokable)
{
    auto found = m_functions.constFind(invokable);
    if (found != m_functions.constEnd())
        return *found;
    // The two property names stand for the leading parameters that the "For" invokables share, so
    // a new invokable used this way must begin with dark and transparency.
    const QJSValue made = makeQmlFunction(this, invokable, {QStringLiteral("dark"), QStringLiteral("transparency")});
    // An undefined result is not stored, so the next read tries again.
    if (!made.isUndefined())
        m_functions.insert(invokable, made);
    return made;
}

bool GlassLook::dark() const
{
    // The theme decides whenever there is one. The settings are asked only without it, and with
    // neither the look is light.
    if (m_theme)
        return m_theme->isDark();
    return m_colors && m_colors->isDarkMode();
}

double GlassLook::transparency() const
{
    return m_colors ? m_colors->glassTransparency() : BibleGlass::defaultTransparency;
}

QColor GlassLook::muted() const
{
    // The fallback is opaque: the leading FF is the alpha, which fromRgba keeps.
    const QColor onSurfaceVariant = m_theme ? QColor::fromRgba(m_theme->current().colors.onSurfaceVariant)
                                            : QColor::fromRgba(0xFF535D56);
    return BibleGlass::mutedFor(dark(), onSurfaceVariant);
}

QColor GlassLook::foreground() const
{
    const QColor onSurface = m_theme ? QColor::fromRgba(m_theme->current().colors.onSurface)
                                     : QColor::fromRgba(0xFF222723);
    return BibleGlass::foregroundFor(dark(), onSurface);
}

QColor GlassLook::solidNavigation() const
{
    if (m_theme)
        return m_theme->scaffoldBackground();
    // Without a theme there is no scaffold colour, so a fixed one is chosen by brightness.
    return dark() ? QColor::fromRgba(0xFF1C1C1E) : QColor(Qt::white);
}

QColor GlassLook::fillFor(bool dark, double transparency, double opacity)
{
    return GlassStyle::fill(dark, transparency, opacity);
}

// The rim does not depend on transparency; the unnamed parameter keeps the argument order shared
// with fillFor.
QColor GlassLook::rimFor(bool dark, double, double opacity)
{
    return GlassStyle::rim(dark, opacity);
}

QColor GlassLook::tintFor(bool, double transparency, const QColor &color)
{
    return BibleGlass::tintFor(color, transparency);
}

QVariantMap GlassLook::surfaceGradientFor(bool dark, double transparency, double opacity)
{
    return toVariant(GlassStyle::surfaceGradient(dark, transparency, opacity));
}

QVariantMap GlassLook::gradientFor(bool, double transparency, const QVariantMap &gradient)
{
    // The QML map becomes a GlassGradient for the tinting and is turned back into the same form,
    // so the result can serve as input again.
    return toVariant(BibleGlass::gradientFor(gradientFromVariant(gradient), transparency));
}

QVariantMap GlassLook::toVariant(const GlassGradient &gradient)
{
    QVariantList stops;
    for (const auto &stop : gradient.stops)
        stops.append(QVariantMap{{"position", stop.first}, {"color", stop.second}});
    return {{"diagonal", gradient.diagonal}, {"stops", stops}};
}

// Missing keys do not fail: no "diagonal" means false, no "stops" an empty list, and a stop
// without its values gets position 0 and an invalid colour.
GlassGradient GlassLook::gradientFromVariant(const QVariantMap &gradient)
{
    GlassGradient g;
    g.diagonal = gradient.value("diagonal").toBool();
    for (const QVariant &stop : gradient.value("stops").toList()) {
        const QVariantMap map = stop.toMap();
        g.stops.append({map.value("position").toDouble(), map.value("color").value<QColor>()});
    }
    return g;
}

QVariantList GlassLook::toVariant(const QList<GlassShadow> &shadows)
{
    QVariantList list;
    // The offset is split into x and y, so QML reads plain numbers; the order of the shadows is
    // kept.
    for (const auto &shadow : shadows)
        list.append(QVariantMap{{"color", shadow.color},
                                {"x", shadow.offset.x()},
                                {"y", shadow.offset.y()},
                                {"blur", shadow.blur}});
    return list;
}
