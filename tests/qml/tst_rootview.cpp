// The root view loads through the library's entry point and shows.

#include "ItemFinder.h"
#include "TestSupport.h"
#include "main/AppEntry.h"
#include "platform/FontRegistry.h"
#include "platform/ProvidedInstance.h"
#include "providers/FontProvider.h"
#include "widgets/common/MessageHost.h"

#include <QFontInfo>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest/QtTest>

class TestRootView : public QObject
{
    Q_OBJECT
private slots:
    void entryPointShowsTheRootView()
    {
        testsupport::TestFolders folders;
        QQmlEngine engine;
        QQuickWindow window;
        window.setTitle(QStringLiteral("Veltrane"));
        window.resize(1280, 720);
        QCOMPARE(veltrane_app_main(&engine, &window, 0, nullptr), 0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto *root = window.contentItem()->findChild<QQuickItem *>(QStringLiteral("mainApp"));
        QVERIFY(root);
        QVERIFY(root->isVisible());
        QTRY_COMPARE(root->width(), 1280.0);
        QCOMPARE(root->height(), 720.0);

        // The reading font is registered after the first frame (it shows no text), and then once for
        // all: the first Ethiopic text finds its family.
        const auto loaded = [] {
            FontProvider *fonts = ProvidedInstance<FontProvider>::get();
            return fonts && fonts->isLoaded();
        };
        QTRY_VERIFY(loaded());
        const FontEntry &reading = ProvidedInstance<FontProvider>::get()->builtInFonts().constFirst();
        QCOMPARE(reading.name, FontProvider::defaultFamily);
        QVERIFY(reading.available);
        QCOMPARE(FontRegistry::familyFor(reading.name), QStringLiteral("Abyssinica SIL"));
        QCOMPARE(QFontInfo(QFont(FontRegistry::familyFor(reading.name))).family(), QStringLiteral("Abyssinica SIL"));
    }

    // The message layer is made beside the first frame; a message given before it exists, as the
    // notices of the stored data are, is drawn once it is there.
    void aMessageGivenDuringTheStartIsDrawn()
    {
        testsupport::TestFolders folders;
        QQmlEngine engine;
        QQuickWindow window;
        window.resize(1280, 720);
        QCOMPARE(veltrane_app_main(&engine, &window, 0, nullptr), 0);
        MessageHost::instance().showSnackBar(QStringLiteral("Read before the first frame"), 60000);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const auto shownText = [&window] {
            QQuickItem *text = testsupport::findItem(window.contentItem(), QStringLiteral("snackBarText"),
                                                     testsupport::ItemState::Shown);
            return text ? text->property("text").toString() : QString();
        };
        QTRY_COMPARE(shownText(), QStringLiteral("Read before the first frame"));
        QQuickItem *bar = testsupport::findItem(window.contentItem(), QStringLiteral("snackBar"));
        QTRY_COMPARE(bar->opacity(), 1.0);
        // It lies over the window's popups.
        QCOMPARE(bar->parentItem()->parentItem(), window.contentItem());
        MessageHost::instance().clearSnackBars();
    }

    void entryPointRejectsMissingEngine()
    {
        QQuickWindow window;
        QCOMPARE(veltrane_app_main(nullptr, &window, 0, nullptr), 1);
    }
};

VELTRANE_TEST_MAIN(TestRootView)
#include "tst_rootview.moc"
