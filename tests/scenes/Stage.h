#pragma once
// The screenshot scenes: each builds the views of one moment (a page, a sheet, a dialog) on the test
// fixtures and hands its window to the stage, which writes the picture (-o FILE.png) or keeps the
// window on screen until it is closed (for tools/shot under a real display).
//
//     scenes --list
//     scenes SCENE [-o FILE.png] [--dark] [--glass] [--lang am|en] [--width W] [--height H] [--wait MS]
//     scenes --check [SCENE...] [--dark] [--glass] [--lang am|en] [--width W] [--height H] [--jobs N] [--slice K/N] [--except SCENE]
//
// The window is taken once it is still: no frame drawn for a moment (its animations ended, what it
// loads has come in), or after --wait at most. --check looks at that window instead of writing it
// (SceneCheck.h) and fails on what it finds, on every QML warning and, in Amharic, on a shown key or
// English text that the message table has in Amharic (InterfaceTextWalk.h; not where the version read
// is in another language, which the reader's bar, search and topics speak): wide (1280x720), then
// resized narrow (420x900), unless a size is given. Named more than one scene, or none (then every scene), it
// checks each in a process of its own, --jobs at a time; --slice takes every N-th of them and
// --except leaves a scene out.
//
// A scene lists itself in its area's table (below) with the size its window has unless asked for
// another; it reads the look, the interface language and the size from the stage.

#include "ViewFixture.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <span>

class ColorProvider;
class QImage;
class QQuickWindow;

namespace scenes {

class Stage
{
public:
    bool dark = false;
    bool glass = false;
    QString language = QStringLiteral("en");
    QSize size;
    QString output; // the PNG to write; empty: the window stays on screen
    bool check = false;        // look at the window (SceneCheck.h) instead of writing it
    QList<QSize> checkedSizes; // the sizes the window is looked at in, in turn (the first is `size`)
    QStringList findings;      // what the check found, each line led by the window's size
    int waitMs = 1200; // the longest wait for the window to be still (an entrance takes up to 1 s)

    testsupport::ViewWorld::Look look() const
    {
        return dark ? testsupport::ViewWorld::Look::Dark : testsupport::ViewWorld::Look::Light;
    }
    bool amharic() const { return language == QLatin1String("am"); }
    // The look and the interface language on the scene's appearance.
    void dress(ColorProvider &colors) const;
    void dress(testsupport::ViewWorld &world) const;

    // The window at the stage's size, shown: its picture written once it has settled (0 when written),
    // or the event loop run until it is closed.
    int show(QQuickWindow &window);
    int show(testsupport::ViewWindow &window) { return show(window.view); }
    // Waits until the window is still: no frame drawn for a moment, or waitMs gone by.
    void settle(QQuickWindow &window) const;
    // A picture the scene drew itself (an exported image): written to the output.
    int save(const QImage &image);
    // Waits until the condition holds (the event loop runs meanwhile); false after the timeout.
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = 20000);
    // The scene could not be built: says why, returns the exit code.
    static int fail(const QString &why);
};

struct Scene
{
    const char *name;
    const char *about;
    QSize size;
    std::function<int(Stage &)> run;
};

// The scenes of each area, in the order --list shows them.
std::span<const Scene> readerScenes();
std::span<const Scene> versionScenes();
std::span<const Scene> verseActionScenes();
std::span<const Scene> searchScenes();
std::span<const Scene> studyScenes();
std::span<const Scene> recordsScenes();
std::span<const Scene> streakScenes();
std::span<const Scene> todayScenes();
std::span<const Scene> planScenes();
std::span<const Scene> studioScenes();
std::span<const Scene> assistantScenes();
std::span<const Scene> cloudScenes();
std::span<const Scene> accountScenes();
std::span<const Scene> guidanceScenes();
std::span<const Scene> communityScenes();

} // namespace scenes
