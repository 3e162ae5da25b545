/*
 * Builds a complete reading world for tests of the QML chrome and drives it by object name. The
 * constructor lays out folders and preferences, then loads the reading state; show() puts the
 * harness in a window, and only then can the lookup, click and sheet helpers be called, since they
 * go through that window. The sheet openers invoke a function on the harness root and hand back
 * whatever its lastSheet property then holds.
 */
#pragma once
// The reader's chrome and version sheets in a window, on the version fixtures.

#include "LocalServer.h"
#include "VersionSheetFixture.h"
#include "ViewFixture.h"
#include "providers/ColorProvider.h"
#include "providers/FontProvider.h"
#include "widgets/versions/VersionSheetState.h"

#include <QQuickItem>
#include <QtTest/QtTest>

namespace versionsheets {

inline const QString viewsReleaseFolder = QStringLiteral("veltrane/bible-data/releases/download/v1.0/");

// The reading state and the objects the views read, provided for the life of the world, and the
// chrome harness (tests/data/versions/ChromeHarness.qml) once shown.
struct ChromeWorld
{
    std::unique_ptr<testsupport::LocalServer> server;
    std::unique_ptr<Fixture> fixture;
    std::unique_ptr<testsupport::ViewWorld> views;
    ColorProvider *colors = nullptr;
    FontProvider *fonts = nullptr;
    MainProvider *main = nullptr;
    std::unique_ptr<testsupport::ViewWindow> window;

    // selected: the reader's version at start; KJV is downloaded first.
    explicit ChromeWorld(const QString &selected = QStringLiteral("AMH"), bool withServer = false,
                         testsupport::ViewWorld::Look look = testsupport::ViewWorld::Look::Light)
    {
        if (withServer) {
            server = std::make_unique<testsupport::LocalServer>();
            // When the data step's file is absent, the small WEB text is served under either name.
            for (const QString name : {QStringLiteral("kjv.json"), QStringLiteral("web.json")}) {
                const QString path = testsupport::dataStepFile(name);
                server->putFile(viewsReleaseFolder + name, path.isEmpty() ? webMini() : testsupport::readFile(path));
            }
        }
        // The server has to exist by now because its address becomes the release base; without
        // one, a closed loopback port is used.
        fixture = std::make_unique<Fixture>(server ? server->url("/veltrane/bible-data").toString() : QStringLiteral("http://127.0.0.1:9"));
        // Has to follow the fixture, which sets up the fresh folders this file is written to.
        Fixture::install("kjv.json", kjvMini());
        PreferenceStore::instance().setString("selectedVersion", selected);
        views = std::make_unique<testsupport::ViewWorld>(look);
        colors = &views->colors();
        fonts = &views->fonts();
        main = &views->loadReading();
    }
    ~ChromeWorld()
    {
        // The window goes before the views whose objects its QML reads; the fixture and the server
        // follow as members, in reverse order of declaration.
        window.reset();
        views.reset();
    }

    bool show(int width, int height)
    {
        window = std::make_unique<testsupport::ViewWindow>(QStringLiteral("versions/ChromeHarness.qml"), width, height);
        return window->exposed;
    }

    QQuickItem *root() const { return window->root(); }
    QQuickItem *find(const QString &name) const { return window->find(name); }
    QString text(const QString &name) const { return window->text(name); }
    // A failed QVERIFY2 returns from this helper only, so the calling test runs on after the
    // failure is recorded.
    void click(const QString &name) { QVERIFY2(window->click(name), qPrintable(name)); }
    QObject *sheet() const { return root()->property("lastSheet").value<QObject *>(); }
    VersionSheetState *sheetState() const
    {
        QObject *shown = sheet();
        // Null while no sheet is shown, so callers check before use.
        return shown ? shown->property("sheetState").value<VersionSheetState *>() : nullptr;
    }
    QObject *openReaderSheet()
    {
        QMetaObject::invokeMethod(root(), "openReaderSheet");
        return sheet();
    }
    QObject *openSelectionSheet(const QString &selected, const QString &other, const QString &title)
    {
        QMetaObject::invokeMethod(root(), "openSelectionSheet", Q_ARG(QVariant, selected), Q_ARG(QVariant, other),
                                  Q_ARG(QVariant, title));
        return sheet();
    }
    void typeSearch(const QString &text)
    {
        QQuickItem *field = find("versionSearchField");
        QVERIFY(field);
        field->forceActiveFocus();
        // Keys are sent one by one as Latin-1, so text outside that range, such as Amharic, cannot
        // be typed here.
        for (const QChar c : text)
            QTest::keyClick(&window->view, c.toLatin1());
    }
};
} // namespace versionsheets
