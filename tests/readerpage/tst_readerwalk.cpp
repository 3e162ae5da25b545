// The reader as a new user meets it, in the whole application against the local server with the data
// step's files: one walk, step by step, through what a reader does (scrolling under the bars, split
// view, cross references, the study panel, resizing, keys, notes and audio, the smaller details).
// Each step checks what the user sees and does it through the window: clicks at an item's centre,
// the wheel, keys.

#include "ReaderPageFixture.h"
#include "SignedInReader.h"
#include "ViewFixture.h"
#include "db/StudyDatabase.h"
#include "platform/PreferenceStore.h"
#include "platform/ProvidedInstance.h"
#include "providers/MainProvider.h"
#include "services/CommentaryAuthorService.h"
#include "services/CommentaryService.h"
#include "services/CrossReferenceService.h"
#include "services/CrossReferenceServiceSqlite.h"
#include "services/StrongsLexicon.h"
#include "services/StrongsService.h"
#include "services/TopicService.h"
#include "services/VerseToolbarService.h"
#include "utils/VerseNavigation.h"

#include <QLineF>
#include <QQuickItem>
#include <QtTest/QtTest>

using namespace testsupport;

namespace {
// What a process keeps for its whole run, forgotten as a new run would start without it.
void forgetTheRun()
{
    FetchVerses::resetForTests();
    VersionService::resetForTests();
    StrongsServiceSqlite::resetForTests();
    StrongsService::resetForTests();
    StrongsLexicon::resetForTests();
    CrossReferenceServiceSqlite::resetForTests();
    CrossReferenceService::resetForTests();
    CommentaryService::resetForTests();
    CommentaryAuthorService::resetForTests();
    TopicService::resetForTests();
    VerseToolbarService::resetForTests();
    DownloadService::resetForTests();
    StudyDatabase::resetSharedForTests();
    MessageHost::instance().resetForTests();
    PreferenceStore::resetInstanceForTests();
}

// The application's window, signed in, as the walk uses it.
class ReaderApp : public ViewWindow
{
public:
    ReaderApp(int width, int height) : ViewWindow(WholeApplication{}, width, height) {}

    MainProvider *reading() const { return ProvidedInstance<MainProvider>::get(); }
    // The passage picker of the desktop toolbar, or the app bar's book pill.
    QString title() const
    {
        QQuickItem *item = find(QStringLiteral("desktop-book-picker"));
        if (!item)
            item = find(QStringLiteral("bookChapterText"));
        return item ? item->property("text").toString() : QString();
    }
    // Whether a row of the list is seen over the item (a bar).
    bool rowsShownOver(QQuickItem *list, QQuickItem *bar) const
    {
        const QRectF barArea = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
        auto *content = qvariant_cast<QQuickItem *>(list->property("contentItem"));
        for (QQuickItem *row : content->childItems())
            if (row->isVisible() && shownArea(row).intersects(barArea))
                return true;
        return false;
    }
    // The loaded verse of the version in the current chapter.
    Verse verse(const QString &versionId, int number) const
    {
        const int chapter = reading()->currentVerse().value_or(Verse()).chapter();
        const QString book = reading()->currentVerse().value_or(Verse()).book();
        for (const Verse &verse : reading()->versionVerses(versionId))
            if (verse.chapter() == chapter && verse.verse() == number
                && (versionId != reading()->selectedVersion() || verse.book() == book))
                return verse;
        return {};
    }
    // The row of that verse of the current chapter in the pane ("main", "left", "right"), once built.
    QQuickItem *verseRow(const QString &versionId, int number, const QString &paneId) const
    {
        ScrollController *controller = reading()->scrollControllerFor(versionId, reading()->currentIndex());
        return VerseNavigationUtil::findVerseRow(verse(versionId, number), controller, paneId);
    }
    // Whether an item of that name is seen under the item (a pill of controls).
    bool shownUnder(const QString &name, QQuickItem *over) const
    {
        const QRectF area = over->mapRectToScene(QRectF(0, 0, over->width(), over->height()));
        for (QQuickItem *item : findAll(name))
            if (shownArea(item).intersects(area))
                return true;
        return false;
    }
    // The version chosen through the toolbar's picker.
    bool chooseVersion(const QString &id)
    {
        const QString row = QStringLiteral("versionRow_") + id;
        return click(QStringLiteral("desktop-version-picker"))
               && QTest::qWaitFor([&] { return find(row) != nullptr; }, 10000) && click(row)
               && QTest::qWaitFor([&] { return reading()->selectedVersion() == id && list() != nullptr; }, 30000);
    }
    // The chapter chosen through the toolbar's passage picker: the book found by its name.
    bool chooseChapter(const QString &book, int chapter)
    {
        const QString cell = QStringLiteral("booksChapter%1").arg(chapter - 1);
        return click(QStringLiteral("desktop-book-picker"))
               && QTest::qWaitFor([&] { return find(QStringLiteral("booksSearchField")) != nullptr; }, 10000)
               && type(QStringLiteral("booksSearchField"), book)
               && QTest::qWaitFor([&] { return find(QStringLiteral("booksBook0")) != nullptr; }, 10000)
               && click(QStringLiteral("booksBook0"))
               && QTest::qWaitFor([&] { return text(QStringLiteral("booksChapterHeader")) == book; }, 10000)
               && click(cell)
               && QTest::qWaitFor([&] { return title() == book + QLatin1Char(' ') + QString::number(chapter); }, 10000)
               && QTest::qWaitFor([&] { return !find(QStringLiteral("readerBooksPanel")); }, 10000);
    }
    // The first verse text of the reader whose cross-reference mark lies in the upper half of the
    // list (the chapter pills lie over its bottom).
    QQuickItem *linkedVerseText() const
    {
        QQuickItem *shownList = list();
        if (!shownList)
            return nullptr;
        QRectF upperHalf = shownArea(shownList);
        upperHalf.setHeight(upperHalf.height() / 2);
        for (QQuickItem *text : findAll(QStringLiteral("verseText"))) {
            const QRectF icon = text->property("iconRect").toRectF();
            if (text->property("linkIcon").toBool() && !icon.isEmpty() && upperHalf.contains(text->mapRectToScene(icon)))
                return text;
        }
        return nullptr;
    }
    QQuickItem *list(const QString &pane = QStringLiteral("singleView")) const
    {
        QQuickItem *item = find(pane);
        return item ? qvariant_cast<QQuickItem *>(item->property("list")) : nullptr;
    }
    // The verse number of the pane, wholly shown, nearest the item (the controls on the divider).
    QQuickItem *verseNumberNearest(const QString &pane, QQuickItem *to) const
    {
        QQuickItem *paneItem = find(pane);
        const QPointF centre = to->mapToScene(QPointF(to->width() / 2, to->height() / 2));
        QQuickItem *nearest = nullptr;
        double best = 0;
        for (QQuickItem *number : findAll(QStringLiteral("verseNumber"))) {
            const QRectF box = number->mapRectToScene(QRectF(0, 0, number->width(), number->height()));
            if (!paneItem->isAncestorOf(number) || number->width() <= 0 || shownArea(number) != box)
                continue;
            const double distance = QLineF(box.center(), centre).length();
            if (!nearest || distance < best) {
                nearest = number;
                best = distance;
            }
        }
        return nearest;
    }
    // The verse of the row holding the item.
    static Verse verseOf(QQuickItem *item)
    {
        for (QQuickItem *up = item; up; up = up->parentItem())
            if (!up->property("rowKey").toString().isEmpty())
                return qvariant_cast<Verse>(up->property("verse"));
        return {};
    }
    // Wheel steps over the list until it has come to rest well below its start (a busy machine may
    // give the first steps little speed).
    bool scrollDown(QQuickItem *shownList)
    {
        const auto below = [shownList] {
            return shownList->property("contentY").toDouble() > shownList->property("originY").toDouble() + 100;
        };
        for (int tries = 0; tries < 5 && !below(); ++tries) {
            wheel(shownList->mapToScene(QPointF(shownList->width() / 2, shownList->height() / 2)), -3);
            (void)QTest::qWaitFor([shownList] { return !shownList->property("moving").toBool(); }, 20000);
        }
        return below();
    }
};
} // namespace

class TestReaderWalk : public QObject
{
    Q_OBJECT

    std::unique_ptr<readerpage::Fixture> m_data;
    std::unique_ptr<SignedInReader> m_reader;
    std::unique_ptr<ReaderApp> m_app;

    bool start(int width, int height, const QString &title = readerpage::genesis1)
    {
        m_app = std::make_unique<ReaderApp>(width, height);
        return m_app->exposed && m_app->mainScreenShown()
               && QTest::qWaitFor([&] { return m_app->title() == title; }, 60000)
               && QTest::qWaitFor([this] { return m_app->list() != nullptr; }, 10000);
    }

private slots:
    void initTestCase()
    {
        VELTRANE_SKIP_ON_AMHARIC_SAMPLE();
        if (dataStepFile(QStringLiteral("kjv.json")).isEmpty() || dataStepFile(QStringLiteral("cross_references.sqlite")).isEmpty())
            QSKIP("the data step made no KJV or cross references");
        m_data = std::make_unique<readerpage::Fixture>();
        // Signed in before: a live session in the credential store.
        m_reader = std::make_unique<SignedInReader>();
        QVERIFY2(m_reader->isReady(), qPrintable(m_reader->errorText()));
        QVERIFY(installDataStepFile(QStringLiteral("kjv.json")));
        // A returning reader: the first-run tour was seen.
        PreferenceStore::instance().setBool(QStringLiteral("has_seen_tutorial"), true);
        QVERIFY(start(1280, 720));
    }
    void cleanupTestCase()
    {
        m_app.reset();
        m_reader.reset();
        m_data.reset();
        forgetTheRun();
    }

    // Text scrolled up stays under the toolbar, in paint and in input: the version picker takes its click.
    void scrolledTextStaysUnderTheBars()
    {
        QQuickItem *list = m_app->list();
        const QPointF middle = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
        m_app->wheel(middle, -3);
        QTRY_VERIFY(list->property("contentY").toDouble() > list->property("originY").toDouble() + 100);
        QTRY_VERIFY_WITH_TIMEOUT(!list->property("moving").toBool(), 20000);
        QQuickItem *toolbar = m_app->find(QStringLiteral("desktop-reader-toolbar"));
        QVERIFY(toolbar);
        QVERIFY(!m_app->rowsShownOver(list, toolbar));
        QVERIFY(m_app->click(QStringLiteral("desktop-version-picker")));
        QTRY_VERIFY(m_app->find(QStringLiteral("versionPickerSurface")));
        QVERIFY(m_app->reading()->selectedVerses().isEmpty());
        m_app->key(Qt::Key_Escape);
        QTRY_VERIFY(!m_app->find(QStringLiteral("versionPickerSurface")));
    }

    // Split view: a tap selects a verse in either pane, the controls on the divider cover no verse
    // number, a pane's scroll is stored as the reading position, and the other pane's version taken for
    // the first swaps the two.
    void splitView()
    {
        MainProvider *reading = m_app->reading();
        QVERIFY(m_app->click(QStringLiteral("desktopSplitButton")));
        QTRY_VERIFY(m_app->find(QStringLiteral("versionRow_KJV")));
        QVERIFY(m_app->click(QStringLiteral("versionRow_KJV")));
        QTRY_VERIFY(m_app->find(QStringLiteral("secondaryPane")));
        QCOMPARE(reading->secondaryVersion(), QStringLiteral("KJV"));

        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = m_app->verseRow(QStringLiteral("AMH"), 2, QStringLiteral("left"))));
        QVERIFY(m_app->click(row));
        QTRY_COMPARE(reading->selectedVerses(), QList<Verse>{m_app->verse(QStringLiteral("AMH"), 2)});
        QTRY_VERIFY((row = m_app->verseRow(QStringLiteral("KJV"), 3, QStringLiteral("right"))));
        QVERIFY(m_app->click(row));
        QTRY_COMPARE(reading->selectedVerses().size(), 2);
        reading->clearSelectedVerses();

        QQuickItem *controls = m_app->find(QStringLiteral("splitControls"));
        QVERIFY(controls);
        QVERIFY(!m_app->shownUnder(QStringLiteral("verseNumber"), controls));

        QQuickItem *primary = m_app->list(QStringLiteral("primaryPane"));
        // Wheel steps until the pane has come to rest well below its start (a busy machine may give
        // the first steps little speed).
        for (int tries = 0; tries < 5 && primary->property("contentY").toDouble() <= 100; ++tries) {
            m_app->wheel(primary->mapToScene(QPointF(primary->width() / 2, primary->height() / 2)), -3);
            QTRY_VERIFY_WITH_TIMEOUT(!primary->property("moving").toBool(), 20000);
        }
        QVERIFY(primary->property("contentY").toDouble() > 100);
        // Where the pane came to rest (the list may settle on the whole pixel afterwards).
        QTRY_VERIFY(std::abs(PreferenceStore::instance().getNumber(HomePageState::scrollPositionKey).value_or(-1)
                             - primary->property("contentY").toDouble()) < 1);
        QVERIFY(!m_app->shownUnder(QStringLiteral("verseNumber"), controls));

        // The pane's own sheet leaves the other pane's version out; the toolbar's picker offers it, and
        // taking it swaps the panes.
        QVERIFY(m_app->click(QStringLiteral("splitPrimaryVersion")));
        QTRY_VERIFY(m_app->find(QStringLiteral("versionRow_AMH")));
        QVERIFY(!m_app->find(QStringLiteral("versionRow_KJV")));
        m_app->key(Qt::Key_Escape);
        QTRY_VERIFY(!m_app->find(QStringLiteral("versionPickerSurface")));
        QVERIFY(m_app->click(QStringLiteral("desktop-version-picker")));
        QTRY_VERIFY(m_app->find(QStringLiteral("versionRow_KJV")));
        QVERIFY(m_app->click(QStringLiteral("versionRow_KJV")));
        QTRY_COMPARE(reading->selectedVersion(), QStringLiteral("KJV"));
        QCOMPARE(reading->secondaryVersion(), QStringLiteral("AMH"));
        QTRY_COMPARE(m_app->text(QStringLiteral("splitSecondaryVersion")), QStringLiteral("AMH"));

        // Back to one pane on the Amharic text.
        QVERIFY(m_app->click(QStringLiteral("desktopSplitButton")));
        QTRY_VERIFY(!m_app->find(QStringLiteral("secondaryPane")));
        QVERIFY(m_app->click(QStringLiteral("desktop-version-picker")));
        QTRY_VERIFY(m_app->find(QStringLiteral("versionRow_AMH")));
        QVERIFY(m_app->click(QStringLiteral("versionRow_AMH")));
        QTRY_COMPARE(reading->selectedVersion(), QStringLiteral("AMH"));
        QTRY_VERIFY(m_app->list());
    }

    // The mark after a verse with cross references opens them under the verse, and selects nothing
    // (a selection's toolbar would lie over them); Escape then closes them.
    void crossReferenceIcon()
    {
        MainProvider *reading = m_app->reading();
        QTRY_VERIFY_WITH_TIMEOUT(CrossReferenceServiceSqlite::isDownloaded(), 30000); // fetched at the start
        // The same verse text twice, a moment apart: the chapter shown after the version switch of the
        // step before has replaced the one loading.
        QPointer<QQuickItem> text;
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
            const QPointer<QQuickItem> now = m_app->linkedVerseText(); // the list may drop it meanwhile
            QTest::qWait(300);
            text = now;
            return now && now == m_app->linkedVerseText();
        }()), 30000);
        const QPointF mark = text->mapToScene(text->property("iconRect").toRectF().center());
        QTest::mouseClick(&m_app->view, Qt::LeftButton, Qt::NoModifier, mark.toPoint());
        QTRY_VERIFY(m_app->find(QStringLiteral("crossReferenceBlock")));
        QVERIFY(reading->crossReferenceVerse().has_value());
        QVERIFY(reading->selectedVerses().isEmpty());
        reading->clearCrossReferences();
        QTRY_VERIFY(!m_app->find(QStringLiteral("crossReferenceBlock")));
    }

    // The study panel beside the text follows the reader: to another chapter, to a tapped verse, to
    // another version (its text, not the one read before).
    void studyPanelFollowsTheReader()
    {
        MainProvider *reading = m_app->reading();
        QVERIFY(m_app->chooseVersion(QStringLiteral("KJV")));
        QVERIFY(m_app->chooseChapter(QStringLiteral("Genesis"), 34));
        QTRY_COMPARE(m_app->text(QStringLiteral("studyCenterReference")), QStringLiteral("Genesis 34:1"));
        QVERIFY(m_app->chooseChapter(QStringLiteral("John"), 3));
        QTRY_COMPARE(m_app->text(QStringLiteral("studyCenterReference")), QStringLiteral("John 3:1"));
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = m_app->verseRow(QStringLiteral("KJV"), 3, QStringLiteral("main"))));
        QVERIFY(m_app->click(row));
        QTRY_COMPARE(m_app->text(QStringLiteral("studyCenterReference")), QStringLiteral("John 3:3"));
        QVERIFY(m_app->text(QStringLiteral("studyCenterVerseText")).contains(QStringLiteral("born again")));

        QVERIFY(m_app->chooseVersion(QStringLiteral("AMH")));
        QTRY_COMPARE(m_app->text(QStringLiteral("studyCenterVersion")), QStringLiteral("AMH"));
        // The text shown is the Amharic text of a verse of John 3.
        auto amharicShown = [this] {
            const QString shown = m_app->text(QStringLiteral("studyCenterVerseText"));
            for (int number = 1; number <= 36; ++number)
                if (!shown.isEmpty() && shown == m_app->verse(QStringLiteral("AMH"), number).text().trimmed())
                    return true;
            return false;
        };
        QTRY_VERIFY(amharicShown());
        reading->clearSelectedVerses();
    }

    // Narrowed and widened again: the bars are the width's (the two-row bar goes, the toolbar with the
    // study tools comes back), and the chapter pills take their clicks.
    void narrowAndWideAgain()
    {
        m_app->resize(700, 900);
        QTRY_VERIFY(m_app->find(QStringLiteral("reader-top-controls")));
        QTRY_VERIFY(!m_app->find(QStringLiteral("desktop-reader-toolbar")));
        QVERIFY(m_app->list());
        m_app->resize(1280, 720);
        QTRY_VERIFY(m_app->find(QStringLiteral("desktop-reader-toolbar")));
        QTRY_VERIFY(!m_app->find(QStringLiteral("reader-top-controls")));
        QVERIFY(m_app->find(QStringLiteral("studyToolsCenter")));
        QVERIFY(m_app->click(QStringLiteral("desktopStudyToolsButton")));
        QTRY_VERIFY(!m_app->find(QStringLiteral("studyToolsCenter")));
        QVERIFY(m_app->click(QStringLiteral("desktopStudyToolsButton")));
        QTRY_VERIFY(m_app->find(QStringLiteral("studyToolsCenter")));

        const QString before = m_app->title();
        QVERIFY(m_app->click(QStringLiteral("nextChapterPill")));
        QTRY_VERIFY(m_app->title() != before);
        QVERIFY(m_app->click(QStringLiteral("previousChapterPill")));
        QTRY_COMPARE(m_app->title(), before);
    }

    // Keys: Ctrl+K opens the search ready for typing and Escape closes it; Escape leaves the study
    // sidebar; Left and Right turn chapters after a click on the study panel's tabs.
    void keys()
    {
        m_app->key(Qt::Key_K, Qt::ControlModifier);
        QTRY_VERIFY(m_app->find(QStringLiteral("searchField")));
        for (const char letter : QByteArrayLiteral("light"))
            QTest::keyClick(&m_app->view, letter);
        QTRY_COMPARE(m_app->text(QStringLiteral("searchField")), QStringLiteral("light"));
        m_app->key(Qt::Key_Escape);
        QTRY_VERIFY(!m_app->find(QStringLiteral("readerSearchPanel")));

        QVERIFY(m_app->click(QStringLiteral("studyTab0")));
        const QString before = m_app->title();
        m_app->key(Qt::Key_Right);
        QTRY_VERIFY(m_app->title() != before);
        m_app->key(Qt::Key_Left);
        QTRY_COMPARE(m_app->title(), before);

        // Escape: the selection; the study sidebar, no panel of the moment, stays.
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = m_app->verseRow(QStringLiteral("AMH"), 2, QStringLiteral("main"))));
        QVERIFY(m_app->click(row));
        QTRY_VERIFY(m_app->reading()->hasSelectedVerses());
        m_app->key(Qt::Key_Escape);
        QTRY_VERIFY(!m_app->reading()->hasSelectedVerses());
        QVERIFY(m_app->find(QStringLiteral("studyToolsCenter")));
        m_app->key(Qt::Key_Escape);
        QTest::qWait(200);
        QVERIFY(m_app->find(QStringLiteral("studyToolsCenter")));

        // A field elsewhere held the keys: a press on the text gives them back to the reader.
        m_app->find(QStringLiteral("desktop-book-picker"))->forceActiveFocus();
        QVERIFY(m_app->click(row));
        m_app->key(Qt::Key_Escape);
        QTRY_VERIFY(!m_app->reading()->hasSelectedVerses());

        // What held the keys is gone (a sign-in field, the tour, a prompt): the reader has them
        // again without a press on its text.
        auto *holder = new QQuickItem(m_app->view.contentItem());
        holder->forceActiveFocus();
        QTRY_VERIFY(holder->hasActiveFocus());
        delete holder;
        const QString shown = m_app->title();
        m_app->key(Qt::Key_Right);
        QTRY_VERIFY(m_app->title() != shown);
    }

    // Narrower than the desktop layout, in split view, with the text scrolled under the bars: the app
    // bar's pills, the bottom bar, the controls on the divider and the verse numbers beside it each
    // take their own clicks, and the text under the bars takes none.
    void narrowSplitTakesClicksWhereTheyLie_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("800x900") << 800;
        QTest::newRow("700x900") << 700;
    }
    void narrowSplitTakesClicksWhereTheyLie()
    {
        QFETCH(int, width);
        MainProvider *reading = m_app->reading();
        reading->clearSelectedVerses();
        m_app->resize(width, 900);
        QTRY_VERIFY(m_app->find(QStringLiteral("reader-top-controls")));
        if (!m_app->find(QStringLiteral("secondaryPane"))) {
            QVERIFY(m_app->click(QStringLiteral("splitViewButton")));
            QTRY_VERIFY(m_app->find(QStringLiteral("versionRow_KJV")));
            QVERIFY(m_app->click(QStringLiteral("versionRow_KJV")));
            QTRY_VERIFY(m_app->find(QStringLiteral("secondaryPane")));
        }
        QQuickItem *primary = nullptr;
        QTRY_VERIFY((primary = m_app->list(QStringLiteral("primaryPane"))));
        QVERIFY(m_app->scrollDown(primary));
        QQuickItem *appBar = m_app->find(QStringLiteral("reader-top-controls"));
        QQuickItem *bottomBar = m_app->find(QStringLiteral("bottomNavigationSurface"));
        QVERIFY(appBar && bottomBar);
        for (const QString &pane : {QStringLiteral("primaryPane"), QStringLiteral("secondaryPane")}) {
            QVERIFY2(!m_app->rowsShownOver(m_app->list(pane), appBar), qPrintable(pane));
            QVERIFY2(!m_app->rowsShownOver(m_app->list(pane), bottomBar), qPrintable(pane));
        }

        // The pills of the app bar, over the scrolled text.
        QVERIFY(m_app->click(QStringLiteral("versionPill")));
        QTRY_VERIFY(m_app->find(QStringLiteral("versionPickerSurface")));
        QVERIFY(reading->selectedVerses().isEmpty());
        m_app->key(Qt::Key_Escape);
        QTRY_VERIFY(!m_app->find(QStringLiteral("versionPickerSurface")));
        QVERIFY(m_app->click(QStringLiteral("bookChapterPill")));
        QTRY_VERIFY(m_app->find(QStringLiteral("readerBooksPanel")));
        QVERIFY(reading->selectedVerses().isEmpty());
        m_app->key(Qt::Key_Escape);
        QTRY_VERIFY(!m_app->find(QStringLiteral("readerBooksPanel")));
        // The bottom bar's own tab: the reader stays, nothing under it is selected.
        QVERIFY(m_app->click(QStringLiteral("navItem1")));
        QTest::qWait(400); // a pick waits for the floating pill's animation
        QVERIFY(m_app->find(QStringLiteral("primaryPane")));
        QVERIFY(reading->selectedVerses().isEmpty());

        // The controls on the divider, and the verse numbers of both panes beside them.
        QQuickItem *controls = m_app->find(QStringLiteral("splitControls"));
        QVERIFY(controls);
        const QString lock = m_app->text(QStringLiteral("splitterLock"));
        QVERIFY(m_app->click(QStringLiteral("splitterLock")));
        QTRY_VERIFY(m_app->text(QStringLiteral("splitterLock")) != lock);
        QVERIFY(m_app->click(QStringLiteral("splitterLock")));
        QTRY_COMPARE(m_app->text(QStringLiteral("splitterLock")), lock);
        QVERIFY(reading->selectedVerses().isEmpty());
        for (const QString &pane : {QStringLiteral("primaryPane"), QStringLiteral("secondaryPane")}) {
            QQuickItem *number = nullptr;
            QTRY_VERIFY2((number = m_app->verseNumberNearest(pane, controls)), qPrintable(pane));
            const Verse verse = ReaderApp::verseOf(number);
            QVERIFY(m_app->click(number));
            QTRY_COMPARE(reading->selectedVerses().size(), 1);
            QCOMPARE(reading->selectedVerses().constFirst().verse(), verse.verse());
            reading->clearSelectedVerses();
        }

        // The second row comes back with the text scrolled up again: the search pill takes its click.
        for (int tries = 0; tries < 5 && !m_app->find(QStringLiteral("searchPill")); ++tries) {
            m_app->wheel(primary->mapToScene(QPointF(primary->width() / 2, primary->height() / 2)), 2);
            QTRY_VERIFY_WITH_TIMEOUT(!primary->property("moving").toBool(), 20000);
        }
        QVERIFY(m_app->find(QStringLiteral("searchPill")));
        QVERIFY(m_app->click(QStringLiteral("searchPill")));
        QTRY_VERIFY(m_app->find(QStringLiteral("readerSearchPanel")));
        QVERIFY(reading->selectedVerses().isEmpty());
        m_app->key(Qt::Key_Escape);
        QTRY_VERIFY(!m_app->find(QStringLiteral("readerSearchPanel")));
    }

    // At a phone's width: the text scrolled down folds the app bar, scrolled up again it comes back,
    // and a tab of the bottom bar clicked at once (the text still moving) takes its click.
    void bottomBarTabRightAfterTheBarsReturn()
    {
        m_app->reading()->clearSelectedVerses();
        m_app->resize(420, 900);
        QTRY_VERIFY(m_app->find(QStringLiteral("reader-top-controls")));
        if (m_app->find(QStringLiteral("secondaryPane"))) {
            QVERIFY(m_app->click(QStringLiteral("splitViewButton")));
            QTRY_VERIFY(!m_app->find(QStringLiteral("secondaryPane")));
        }
        // Twice: back on the reader, its bar highlights its own tab and takes the same pick again.
        for (int round = 0; round < 2; ++round) {
            QQuickItem *list = nullptr;
            QTRY_VERIFY((list = m_app->list()));
            const QPointF middle = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
            for (int tries = 0; tries < 5 && m_app->find(QStringLiteral("readerSecondRow")); ++tries) {
                m_app->wheel(middle, -3);
                QTRY_VERIFY_WITH_TIMEOUT(!list->property("moving").toBool(), 20000);
            }
            QVERIFY(!m_app->find(QStringLiteral("readerSecondRow")));
            m_app->wheel(middle, 3);
            QTRY_VERIFY(m_app->find(QStringLiteral("readerSecondRow")));
            QVERIFY(m_app->click(QStringLiteral("navItem2")));
            QTRY_VERIFY(!m_app->find(QStringLiteral("singleView")));
            QVERIFY(m_app->click(QStringLiteral("navItem1")));
            QTRY_VERIFY(m_app->list());
            QTRY_VERIFY(m_app->find(QStringLiteral("navItem1"))->property("selected").toBool());
            QVERIFY(!m_app->find(QStringLiteral("navItem2"))->property("selected").toBool());
            QVERIFY(m_app->reading()->selectedVerses().isEmpty());
        }
    }

    // Just started on Genesis 1, the mark after a verse opens that verse's cross references: the
    // first verse (the one the study panel shows at the start, under the drop cap) as any other.
    void crossReferenceMarkAtAStart_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("firstStart"); // the cross references not on disk yet
        for (const char *version : {"AMH", "KJV"}) {
            QTest::addRow("%s 1:1 wide", version) << version << 1 << 1280 << 720 << false;
            QTest::addRow("%s 1:8 wide", version) << version << 8 << 1280 << 720 << false;
            QTest::addRow("%s 1:1 narrow", version) << version << 1 << 420 << 900 << false;
            QTest::addRow("%s 1:8 narrow", version) << version << 8 << 420 << 900 << false;
            QTest::addRow("%s 1:1 first start", version) << version << 1 << 1280 << 720 << true;
            QTest::addRow("%s 1:8 first start", version) << version << 8 << 1280 << 720 << true;
        }
    }
    void crossReferenceMarkAtAStart()
    {
        QFETCH(QString, version);
        QFETCH(int, number);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, firstStart);
        m_app.reset();
        if (firstStart)
            waitFor(CrossReferenceServiceSqlite::discardDatabase());
        forgetTheRun();
        QVERIFY(CrossReferenceServiceSqlite::isDownloaded() != firstStart);
        // Nothing read before: the reader starts at the top of Genesis 1.
        PreferenceStore &prefs = PreferenceStore::instance();
        for (const QString &key : {QStringLiteral("lastBook"), QStringLiteral("lastChapter"), QStringLiteral("index"), HomePageState::scrollPositionKey})
            prefs.remove(key);
        prefs.setString(QStringLiteral("selectedVersion"), version);
        QVERIFY(start(width, height, version == u"KJV" ? QStringLiteral("Genesis 1") : readerpage::genesis1));
        MainProvider *reading = m_app->reading();
        QTRY_VERIFY_WITH_TIMEOUT(CrossReferenceServiceSqlite::isDownloaded(), 30000);
        QQuickItem *text = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
            QQuickItem *row = m_app->verseRow(version, number, QStringLiteral("main"));
            text = row ? m_app->findWithin(row, QStringLiteral("verseText")) : nullptr;
            return text && text->property("linkIcon").toBool() && !text->property("iconRect").toRectF().isEmpty();
        }()), 30000);
        m_app->scrollIntoView(text);
        QQuickItem *list = m_app->list();
        QTRY_VERIFY_WITH_TIMEOUT(!list->property("moving").toBool(), 20000);
        m_app->settle();
        const QPointF mark = text->mapToScene(text->property("iconRect").toRectF().center());
        QVERIFY(m_app->shownArea(text).contains(mark));
        QTest::mouseClick(&m_app->view, Qt::LeftButton, Qt::NoModifier, mark.toPoint());
        QTRY_VERIFY(m_app->find(QStringLiteral("crossReferenceBlock")));
        QVERIFY(reading->crossReferenceVerse().has_value());
        QCOMPARE(reading->crossReferenceVerse()->verse, number);
        QVERIFY(reading->selectedVerses().isEmpty());
        reading->clearCrossReferences();
        QTRY_VERIFY(!m_app->find(QStringLiteral("crossReferenceBlock")));
    }
};

VELTRANE_TEST_MAIN(TestReaderWalk)
#include "tst_readerwalk.moc"
