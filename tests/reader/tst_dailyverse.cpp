// A notification's verse in a real navigator: the "Daily Verse" sheet over the reader, or the reader
// route ("HomePage") in place of every route and the sheet after it; "—" for a verse whose version
// has not loaded its text.

#include "ReaderFixture.h"
#include "l10n/AppMessages.h"
#include "providers/ColorProvider.h"
#include "providers/FontProvider.h"
#include "providers/NavigationService.h"
#include "styles/AppTheme.h"

#include <QQmlEngine>
#include <QQuickView>
#include <QtTest/QtTest>

using namespace readingstate;

class TestDailyVerse : public QObject
{
    Q_OBJECT

private slots:
    void openingFromANotification_data()
    {
        QTest::addColumn<bool>("readerOnTop");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("text");
        QTest::newRow("reader on top") << true << "AMH" << "";
        QTest::newRow("another page on top") << false << "AMH" << "";
        // KJV has no text here, so the sheet shows the dash and the selected version is expected
        // to stay AMH.
        QTest::newRow("version not loaded") << false << "KJV" << "—";
    }
    void openingFromANotification()
    {
        QFETCH(bool, readerOnTop);
        QFETCH(QString, version);
        QFETCH(QString, text);
        reader::BuiltInText fixture;
        // The test never advances frames by hand. Delayed work has to run from the event loop,
        // which the QTRY macros keep spinning.
        FrameScheduler::setManualForTests(false);
        const auto provider = loadedProvider();
        ColorProvider colors;
        colors.initialize();
        FontProvider fonts;
        AppTheme theme(&colors, &fonts);
        // The four provisions are declared after the objects they point to, so they are destroyed
        // first.
        const auto p1 = ProvidedInstance<MainProvider>::provideScoped(provider.get());
        const auto p2 = ProvidedInstance<ColorProvider>::provideScoped(&colors);
        const auto p3 = ProvidedInstance<FontProvider>::provideScoped(&fonts);
        const auto p4 = ProvidedInstance<AppTheme>::provideScoped(&theme);
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setSource(QUrl::fromLocalFile(testsupport::testDataPath("qml/NotificationHost.qml")));
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(view.errors().isEmpty() ? QString() : view.errors().first().toString()));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QObject *root = view.rootObject();
        QMetaObject::invokeMethod(root, "showReader");
        if (!readerOnTop)
            QMetaObject::invokeMethod(root, "showOther");
        auto *navigator = qvariant_cast<QQuickItem *>(root->property("navigator"));
        // The test has not set the key itself, so this match shows that loading the host
        // registered its navigator.
        QCOMPARE(VerseNavigationUtil::navigatorKey(), navigator);
        QTRY_COMPARE(navigator->property("depth").toInt(), readerOnTop ? 1 : 2);

        const QString john = QStringLiteral("የዮሐንስ ወንጌል");
        // The verse is passed with an empty text, so the words on the sheet must be looked up from
        // the version.
        NavigationService::navigateToVerseFromNotification(Verse(john, 3, 16, QString()), version);
        QTRY_VERIFY(root->findChild<QObject *>("dailyVerseSheet"));
        // Depth 1 holds for both starting points: with another page on top, the two routes have
        // been replaced by one.
        QCOMPARE(navigator->property("depth").toInt(), 1);
        QCOMPARE(navigator->property("currentRouteName").toString(), QStringLiteral("HomePage"));
        QObject *sheet = root->findChild<QObject *>("dailyVerseSheet");
        QTRY_VERIFY(sheet->property("opened").toBool());
        const QString shownText = sheet->property("verseText").toString();
        // An empty expected text stands for real verse text, checked by length and not word for
        // word.
        if (text.isEmpty())
            QVERIFY(shownText.size() > 10 && shownText != QStringLiteral("—"));
        else
            QCOMPARE(shownText, text);
        QCOMPARE(sheet->property("reference").toString(), john + QStringLiteral(" 3:16"));
        QTRY_COMPARE(provider->selectedVersion(), version == "KJV" ? QString("AMH") : version); // KJV is not downloaded here
        // The key is cleared while the view still exists, so it does not outlive the navigator it
        // points to.
        VerseNavigationUtil::setNavigatorKey(nullptr);
    }
};

VELTRANE_TEST_MAIN(TestDailyVerse)
#include "tst_dailyverse.moc"
