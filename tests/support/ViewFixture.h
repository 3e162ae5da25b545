#pragma once
// The fixture of every view test, in two parts:
// - ViewWorld: the objects views read, provided to QML for the life of the world: the appearance
//   (ColorProvider, FontProvider, AppTheme; light or dark), the reading state once its initial load
//   has finished (loadReading), and whatever else the test hands over (provide). The data step's files
//   (the local server's release folder) are served by the local server (serveDataStepFiles) or go in
//   place as downloaded (installDataStepFile, TestSupport.h); without a server, nothing downloads (the
//   release-asset host is a closed loopback port unless the test set one).
// - ViewWindow: a QML harness of tests/data (or the whole application) in a window, driven as a person
//   drives it: items found by
//   object name, clicked through the window at their centre (an item lying over another takes the
//   click, so the test sees it), typed into, keys pressed, the window resized.
// The folders, built-in assets and text caches are the area's data fixture's (a member made before
// the world: the world's objects read the preference store in those folders), or a TestFolders.
//
//     readerpage::Fixture data;                    // folders, the build's assets
//     testsupport::ViewWorld world;                // appearance objects, provided
//     MainProvider &reading = world.loadReading();
//     testsupport::ViewWindow window(QStringLiteral("readerpage/ReaderHarness.qml"), 1280, 720);
//     QVERIFY(window.exposed);
//     QVERIFY(window.click(QStringLiteral("versionPill")));

#include "LocalServer.h"
#include "platform/ProvidedInstance.h"

#include <QColor>
#include <QElapsedTimer>
#include <QQuickView>
#include <QVariantList>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

class AppTheme;
class ColorProvider;
class FontProvider;
class MainProvider;
class QImage;
class QQuickItem;

namespace testsupport {

class ViewWorld
{
public:
    enum class Look { Light, Dark };

    explicit ViewWorld(Look look = Look::Light);
    ~ViewWorld();
    ViewWorld(const ViewWorld &) = delete;
    ViewWorld &operator=(const ViewWorld &) = delete;

    ColorProvider &colors() { return *m_colors; }
    FontProvider &fonts() { return *m_fonts; }
    AppTheme &theme() { return *m_theme; }

    // Makes the reading state, waits for its initial load (then switches to `version` when given) and
    // provides it with its records' stores.
    MainProvider &loadReading(const QString &version = QString());
    MainProvider &reading() { return *m_reading; }

    // Hands an object of the test to QML for the life of the world.
    template<typename T>
    T *provide(T *object)
    {
        m_provided.push_back(ProvidedInstance<T>::provideScoped(object));
        return object;
    }

    // The local server on the data step's files, the release-asset host from now on.
    LocalServer &serveDataStepFiles();

private:
    std::unique_ptr<LocalServer> m_server;
    std::unique_ptr<ColorProvider> m_colors;
    std::unique_ptr<FontProvider> m_fonts;
    std::unique_ptr<AppTheme> m_theme;
    std::unique_ptr<MainProvider> m_reading;
    std::vector<Provision> m_provided; // withdrawn first
};

class ViewWindow
{
public:
    // Loads the harness (a path under tests/data) into a window of that size and shows it.
    ViewWindow(const QString &harness, int width, int height);
    // The whole application in a window of that size, started as the host starts it (its start-up
    // provides every object it reads).
    struct WholeApplication
    {};
    ViewWindow(WholeApplication, int width, int height);
    ~ViewWindow();
    ViewWindow(const ViewWindow &) = delete;
    ViewWindow &operator=(const ViewWindow &) = delete;

    QQuickItem *root() const;
    // The shown item of that object name (popups included), or null.
    QQuickItem *find(const QString &name) const;
    QQuickItem *findWithin(QQuickItem *from, const QString &name) const;
    // Also a hidden one.
    QQuickItem *findAnywhere(const QString &name) const;
    QList<QQuickItem *> findAll(const QString &name) const;
    // The shown item's "text"; "<no NAME>" when none is shown.
    QString text(const QString &name) const;

    // A left click through the window at the centre of the shown item, once it lies still with its
    // centre in its shown area; false when it is not shown or never comes to rest there.
    bool click(const QString &name);
    bool click(QQuickItem *item);
    // The same, after scrolling the lists around the item until its centre shows in them, as a person
    // would; scrolled again while it settles (a list may grow under it before it rests).
    bool clickShown(const QString &name);
    bool clickShown(QQuickItem *item);
    // Scrolls every list around the item whose shown part misses the item's centre, so that the centre
    // lies in the middle of it (or as near as the list's ends allow); false when nothing moved.
    bool scrollIntoView(QQuickItem *item);
    // The harness's navigator (the root's "navigator", or the application's) has no page moving in or
    // out, and a frame is drawn: it takes no clicks while a page slides. False when it never rests.
    bool navigatorAtRest();
    // Typing as an input method commits text (Ethiopic letters have no key codes) into the field.
    bool type(const QString &name, const QString &text);
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Wheel steps over the point, as a mouse wheel gives them (down when negative).
    void wheel(QPointF at, int steps);
    // Calls a function of the harness's root item.
    QVariant call(const char *function, const QVariantList &arguments = {});
    // One frame drawn: the layouts have placed what changed.
    void settle();
    void resize(int width, int height);
    // The whole application's reader in front: its chapter shown, the splash screen gone (a returning
    // user's main screen is made behind it, out of reach) and no route moving.
    bool mainScreenShown(int timeoutMs = 60000) const;
    // The item lies inside the window.
    bool inside(QQuickItem *item) const;
    // Where the item can be seen and take input in the window: its box cut by every ancestor that
    // clips, and by the window.
    QRectF shownArea(QQuickItem *item) const;
    // The item's shown area lies within the holder's (a label in its pill or card), to half a pixel.
    bool shownWithin(QQuickItem *item, QQuickItem *holder) const;
    // What the window shows that does not belong in the Amharic interface (a key, or the English of a
    // text that has an Amharic one; see InterfaceTextWalk.h), one a line: empty when all belongs.
    QString foreignTexts() const;
    // What the window shows of the Amharic interface's texts, one a line: on a page the design gives in
    // English whole, empty.
    QString amharicTexts() const;

    QQuickView view;
    bool exposed = false;

private:
    enum class Scroll { Never, IntoView };
    bool clickWhenStill(const std::function<QQuickItem *()> &current, Scroll scroll = Scroll::Never);

    QElapsedTimer m_clock; // the wheel events' times
};

// The contrast ratio of two colours (1 to 21), from their relative luminance: text reads at 4.5:1.
inline double contrastRatio(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The strongest contrast in the window's picture between the item's face (the pixel just inside its
// left edge, halfway down) and any pixel of the item: its label's against its face, where it has one.
double labelContrast(const QImage &shot, QQuickItem *item);

} // namespace testsupport
