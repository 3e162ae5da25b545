// The chapter view offscreen on the built-in text: a verse of a long psalm revealed at its alignment
// at two font sizes; the cases where the reveal must refuse (a number inside a range row, a run no
// longer current, another pane, a sheet over the list); a row's note icon, its taps and long press,
// and its selection tint.

#include "ItemFinder.h"
#include "ReaderFixture.h"
#include "ViewFixture.h"
#include "providers/ColorProvider.h"
#include "providers/FontProvider.h"
#include "services/BookmarkManager.h"

#include <QQuickItem>
#include <QtTest/QtTest>

using namespace readingstate;

namespace {
const QString psalmsInView = QStringLiteral("መዝሙረ ዳዊት");

// The view, the objects it reads and the built-in text, frames and delays in real time.
struct ShownChapter
{
    reader::BuiltInText text;
    testsupport::ViewWorld views;
    ColorProvider &colors = views.colors();
    FontProvider &fonts = views.fonts();
    MainProvider *provider = &views.loadReading();
    std::unique_ptr<testsupport::ViewWindow> window;
    QQuickItem *chapterView = nullptr;
    ScrollController *controller = nullptr;

    bool show(const QString &chapterKey, double fontSize)
    {
        FrameScheduler::setManualForTests(false);
        window = std::make_unique<testsupport::ViewWindow>(QStringLiteral("qml/ChapterViewHost.qml"), 480, 720);
        if (!window->exposed)
            return false;
        FrameScheduler::setWindow(&window->view);
        chapterView = window->findAnywhere(QStringLiteral("chapterView"));
        controller = provider->scrollControllerFor(provider->selectedVersion(), int(provider->chapterKeys().indexOf(chapterKey)));
        chapterView->setProperty("fontSize", fontSize);
        chapterView->setProperty("versionId", provider->selectedVersion());
        chapterView->setProperty("chapterKey", chapterKey);
        chapterView->setProperty("scrollController", QVariant::fromValue<QObject *>(controller));
        return controller->isAttached();
    }
    QList<Verse> verses(const QString &key) const { return provider->versesByChapter().value(key); }
    ~ShownChapter()
    {
        FrameScheduler::setWindow(nullptr);
        window.reset();
    }
};

// A verse row (Psalm 3:3, number 3) made in the row host with these properties besides.
QQuickItem *madeRow(testsupport::ViewWindow &host, QVariantMap properties)
{
    properties.insert({{"verse", QVariant::fromValue(Verse(psalmsInView, 3, 3, QStringLiteral("ብዙዎች ይላሉ።")))},
                       {"rowKey", "host"}, {"numberText", "3"}, {"width", 480}, {"y", 40}});
    return qvariant_cast<QQuickItem *>(host.call("makeRow", {properties}));
}
} // namespace

class TestChapterView : public QObject
{
    Q_OBJECT

private slots:
    // These tests walk the whole built-in text.
    void init() { VELTRANE_SKIP_ON_AMHARIC_SAMPLE(); }

    // Psalm 119:150 lies far below the first screen: one jump builds its row, the reveal puts the
    // row's top at (viewport - row) x alignment.
    void aFarVerseIsRevealedAtItsAlignment_data()
    {
        QTest::addColumn<double>("fontSize");
        QTest::addColumn<double>("alignment");
        QTest::newRow("16, top") << 16.0 << 0.0;
        QTest::newRow("16, 0.3") << 16.0 << 0.3;
        QTest::newRow("32, top") << 32.0 << 0.0;
        QTest::newRow("32, 0.3") << 32.0 << 0.3;
    }
    void aFarVerseIsRevealedAtItsAlignment()
    {
        QFETCH(double, fontSize);
        QFETCH(double, alignment);
        ShownChapter shown;
        const QString key = psalmsInView + QStringLiteral(" 119");
        QVERIFY(shown.show(key, fontSize));
        const QList<Verse> verses = shown.verses(key);
        QCOMPARE(verses.size(), 176);
        const Verse target(psalmsInView, 119, 150, QString());
        QVERIFY(testsupport::waitFor(VerseNavigationUtil::scrollToVerse(verses, shown.controller, target, alignment)));
        // On a loaded machine the reveal's animation can still run when its 360 ms have passed: it has
        // ended once the list stands at the offset the controller asked for.
        QQuickItem *list = shown.controller->viewItem();
        QTRY_COMPARE(list->property("contentY").toDouble(), shown.controller->offset());
        shown.window->settle();
        QQuickItem *row = VerseNavigationUtil::findVerseRow(verses.at(149), shown.controller, "main");
        QVERIFY(row);
        const double top = row->mapToItem(list, QPointF(0, 0)).y();
        const double wanted = (list->height() - row->height()) * alignment;
        QVERIFY2(std::abs(top - wanted) <= 2, qPrintable(QStringLiteral("row top %1, wanted %2").arg(top).arg(wanted)));
    }

    void aRevealIsRefused_data()
    {
        QTest::addColumn<QString>("why");
        QTest::newRow("a number inside a range row") << "range";
        QTest::newRow("no longer current") << "isCurrent";
        QTest::newRow("another pane") << "pane";
        QTest::newRow("a sheet over the list") << "sheet";
    }
    void aRevealIsRefused()
    {
        QFETCH(QString, why);
        ShownChapter shown;
        const QString key = why == "range" ? QStringLiteral("የዮሐንስ ወንጌል 3") : psalmsInView + QStringLiteral(" 119");
        QVERIFY(shown.show(key, 18));
        const QList<Verse> verses = shown.verses(key);
        Verse target(verses.first().book(), verses.first().chapter(), why == "range" ? 15 : 3, QString());
        std::function<bool()> isCurrent;
        QString pane = QStringLiteral("main");
        if (why == "isCurrent")
            isCurrent = [] { return false; };
        else if (why == "pane")
            pane = QStringLiteral("left");
        if (why == "sheet") {
            QObject *sheet = shown.window->view.rootObject()->findChild<QObject *>("sheet");
            QVERIFY(sheet);
            QMetaObject::invokeMethod(sheet, "open");
            QTRY_VERIFY(sheet->property("opened").toBool());
        }
        const double before = shown.controller->offset();
        QVERIFY(!testsupport::waitFor(VerseNavigationUtil::scrollToVerse(verses, shown.controller, target, 0.3, isCurrent, pane)));
        if (why != "sheet" && why != "pane")
            QCOMPARE(shown.controller->offset(), before);
    }

    // The note icon (under the number, or below the text beside a drop cap) reports the verse's note key.
    void theNoteIconReportsTheVersesNoteKey_data()
    {
        QTest::addColumn<int>("verse");
        QTest::newRow("under the number") << 2;
        QTest::newRow("beside the drop cap") << 1;
    }
    void theNoteIconReportsTheVersesNoteKey()
    {
        QFETCH(int, verse);
        ShownChapter shown;
        shown.fonts.setShowBigChapterNumber(true);
        const QString noteKey = BookmarkManager::verseKey(Verse(psalmsInView, 3, verse, QString()));
        shown.provider->notes().add(noteKey, QStringLiteral("ልብ"));
        QVERIFY(shown.show(psalmsInView + QStringLiteral(" 3"), 18));
        QSignalSpy notes(shown.chapterView, SIGNAL(noteTapped(QString)));
        QQuickItem *icon = nullptr;
        QTRY_VERIFY((icon = testsupport::findItem(shown.window->view.rootObject(), "noteIcon", testsupport::ItemState::Shown)));
        QVERIFY(shown.window->click(icon));
        QTRY_COMPARE(notes.count(), 1);
        QCOMPARE(notes.first().first().toString(), noteKey);
    }

    // A tap on a row's text selects the verse; a tap on its cross-reference mark opens the references
    // only; a long press asks for the style popup. The same beside a drop cap, where the number leads
    // the text.
    void aRowTellsItsTapsApart_data()
    {
        QTest::addColumn<QString>("dropCap");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("signal");
        for (const QString &dropCap : {QString(), QStringLiteral("3")}) {
            const QString beside = dropCap.isEmpty() ? QStringLiteral("number") : QStringLiteral("drop cap");
            QTest::newRow(qPrintable(beside + ", text")) << dropCap << "text" << "tapped";
            QTest::newRow(qPrintable(beside + ", mark")) << dropCap << "mark" << "crossReferenceTapped";
            QTest::newRow(qPrintable(beside + ", long press")) << dropCap << "long" << "styleRequested";
        }
    }
    void aRowTellsItsTapsApart()
    {
        QFETCH(QString, dropCap);
        QFETCH(QString, where);
        QFETCH(QString, signal);
        ShownChapter shown; // the providers the row reads
        testsupport::ViewWindow window(QStringLiteral("qml/VerseRowHost.qml"), 480, 400);
        QVERIFY(window.exposed);
        QQuickItem *row = madeRow(window, {{"dropCap", dropCap}, {"hasCrossReferences", true}});
        QVERIFY(row);
        window.settle();
        QQuickItem *text = window.findAnywhere(QStringLiteral("verseText"));
        QVERIFY(text);
        QCOMPARE(bool(window.findAnywhere(QStringLiteral("dropCap"))), !dropCap.isEmpty());
        const QRectF icon = text->property("iconRect").toRectF();
        QVERIFY(!icon.isEmpty());
        const QPoint at = (where == u"mark" ? text->mapToScene(icon.center())
                                            : text->mapToScene(QPointF(icon.left() / 2, icon.center().y()))).toPoint();
        const QStringList signalNames{"tapped", "crossReferenceTapped", "styleRequested"};
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (const QString &name : signalNames)
            spies.push_back(std::make_unique<QSignalSpy>(row, qPrintable(QStringLiteral("2%1%2").arg(name, name == u"styleRequested" ? QStringLiteral("(double,double)") : QStringLiteral("()")))));
        if (where == u"long") {
            QTest::mousePress(&window.view, Qt::LeftButton, {}, at);
            QTRY_COMPARE(spies[2]->count(), 1);
            QTest::mouseRelease(&window.view, Qt::LeftButton, {}, at, 1000); // held past the long press
        } else {
            QTest::mouseClick(&window.view, Qt::LeftButton, {}, at);
        }
        QTRY_COMPARE(spies[signalNames.indexOf(signal)]->count(), 1);
        for (qsizetype i = 0; i < signalNames.size(); ++i)
            QCOMPARE(spies[i]->count(), signalNames[i] == signal ? 1 : 0);
    }

    // A row made selected shows its tint at rest at once; a change of selection then fades to the
    // other end, and a selection undone before its fade has run leaves the row as it was.
    void aRowMadeSelectedStartsAtRest()
    {
        ShownChapter shown;
        testsupport::ViewWindow window(QStringLiteral("qml/VerseRowHost.qml"), 480, 400);
        QVERIFY(window.exposed);
        QObject *row = madeRow(window, {{"isSelected", true}});
        QVERIFY(row);
        QCOMPARE(row->property("selectionProgress").toDouble(), 1.0);
        row->setProperty("isSelected", false);
        QTRY_COMPARE(row->property("selectionProgress").toDouble(), 0.0);
        row->setProperty("isSelected", true);
        QTRY_COMPARE(row->property("selectionProgress").toDouble(), 1.0);
        // Selected and undone at once (an action that clears the selection): back at rest, unselected.
        row->setProperty("isSelected", false);
        QTRY_COMPARE(row->property("selectionProgress").toDouble(), 0.0);
        row->setProperty("isSelected", true);
        row->setProperty("isSelected", false);
        QTest::qWait(400); // longer than the fade
        QCOMPARE(row->property("selectionProgress").toDouble(), 0.0);
    }

    // A box mark lies around the verse's text, or around its number and text, however the row's
    // number column settles.
    void aBoxMarkLiesAroundTheTextOrTheNumber_data()
    {
        QTest::addColumn<bool>("includeNumber");
        QTest::newRow("text") << false;
        QTest::newRow("number and text") << true;
    }
    void aBoxMarkLiesAroundTheTextOrTheNumber()
    {
        QFETCH(bool, includeNumber);
        ShownChapter shown;
        shown.colors.setMarkedVerseStyle(Appearance::MarkedVerseStyle::Rounded);
        shown.colors.setMarkedVerseIncludesNumber(includeNumber);
        shown.provider->marks().markVerse(BookmarkManager::verseKey(Verse(psalmsInView, 3, 3, QString())), 0xFFFFEB3B);
        QVERIFY(shown.show(psalmsInView + QStringLiteral(" 3"), 18));
        QQuickItem *box = nullptr;
        QTRY_VERIFY((box = testsupport::findItem(shown.window->view.rootObject(), "markBox", testsupport::ItemState::Shown)));
        QQuickItem *row = box->parentItem();
        while (row && !row->findChild<QQuickItem *>(QStringLiteral("verseText")))
            row = row->parentItem();
        QVERIFY(row);
        QQuickItem *around = row->findChild<QQuickItem *>(includeNumber ? QStringLiteral("verseNumber") : QStringLiteral("verseText"));
        QTRY_COMPARE(box->mapToScene(QPointF(6, 0)).x(),
                     includeNumber ? around->parentItem()->parentItem()->mapToScene(QPointF(0, 0)).x()
                                   : around->mapToScene(QPointF(0, 0)).x());
    }

    // A long press on a row opens the style popup next to it (above it when there is no room below);
    // a chip and the switch change the look of every row at once and leave the popup open.
    void aLongPressOpensTheMarkedVerseStylePopup_data()
    {
        QTest::addColumn<double>("pressY");
        QTest::addColumn<bool>("below");
        QTest::newRow("room below") << 120.0 << true;
        QTest::newRow("near the bottom") << 600.0 << false;
    }
    void aLongPressOpensTheMarkedVerseStylePopup()
    {
        QFETCH(double, pressY);
        QFETCH(bool, below);
        ShownChapter shown;
        QVERIFY(shown.show(psalmsInView + QStringLiteral(" 119"), 18));
        shown.colors.setMarkedVerseStyle(Appearance::MarkedVerseStyle::Highlighter);
        shown.colors.setMarkedVerseIncludesNumber(false);
        const QPoint press(240, int(pressY));
        QTRY_VERIFY(shown.window->view.rootObject()->childAt(press.x(), press.y()));
        QTest::mousePress(&shown.window->view, Qt::LeftButton, {}, press);
        QObject *popup = nullptr;
        QTRY_VERIFY((popup = shown.chapterView->findChild<QObject *>("markedVerseStylePopup")));
        QTRY_VERIFY(popup->property("opened").toBool());
        QTest::mouseRelease(&shown.window->view, Qt::LeftButton, {}, press);
        // The popup's parent is the window's overlay, at the window's origin.
        if (below)
            QCOMPARE(popup->property("y").toDouble(), pressY + 12);
        else
            QCOMPARE(popup->property("y").toDouble(), pressY - 250 - 12);
        auto *content = qvariant_cast<QQuickItem *>(popup->property("contentItem"));
        QVERIFY(content);

        QVERIFY(shown.window->click(testsupport::findItem(content, "markedStyle_Rounded")));
        QTRY_COMPARE(shown.colors.markedVerseStyle(), Appearance::MarkedVerseStyle::Rounded);
        QVERIFY(shown.window->click(testsupport::findItem(content, "markedStyleIncludeNumber")));
        QTRY_VERIFY(shown.colors.markedVerseIncludesNumber());
        QVERIFY(popup->property("opened").toBool());
        QVERIFY(shown.window->click(testsupport::findItem(content, "markedVerseStyleClose")));
        QTRY_VERIFY(!popup->property("visible").toBool());
    }
};

VELTRANE_TEST_MAIN(TestChapterView)
#include "tst_chapterview.moc"
