#pragma once
// The card studio in a window: the harness tests/data/studio/StudioHarness.qml (the studio over a
// first route of the application's navigator) and what the studio's tests and screenshots ask of it.
// The objects the views read come from a testsupport::ViewWorld.

#include "ViewFixture.h"
#include "pages/today/VerseOfTheDayPageState.h"

#include <QQuickItem>

namespace studio {

// The card is drawn (up to 2000 x 2000) and encoded as a PNG: seconds of work on a loaded machine.
constexpr int captureTimeoutMs = 30000;

class StudioWindow : public testsupport::ViewWindow
{
public:
    explicit StudioWindow(int width = 1100, int height = 900)
        : ViewWindow(QStringLiteral("studio/StudioHarness.qml"), width, height)
    {
    }

    // Pushes the studio with the page's properties; true once it is shown and the navigator has
    // finished the push.
    bool open(const QVariantMap &properties)
    {
        call("openStudio", {properties});
        return QTest::qWaitFor([this] { return page() != nullptr; }) && navigatorAtRest();
    }
    QQuickItem *page() const { return find(QStringLiteral("verseOfTheDayPage")); }
    VerseOfTheDayPageState *state() const
    {
        QQuickItem *shown = page();
        return shown ? shown->property("pageState").value<VerseOfTheDayPageState *>() : nullptr;
    }
    bool inside(const QString &name) const
    {
        QQuickItem *item = find(name);
        return item && ViewWindow::inside(item);
    }
    // What the studio handed back in picker mode.
    int chosenCount() const { return root()->property("chosenCount").toInt(); }
    QByteArray chosenBytes() const { return root()->property("chosenBytes").toByteArray(); }
};

} // namespace studio
