// The chapter list's rows: headings above the rows they open, verse 1 without its heading, the block
// of cross references under its own verse only, and row updates limited to the rows a mark, a
// selection, a note or the audio verse touches; the audio verse's scroll after the frame run once.

#include "TestSupport.h"
#include "providers/MainProvider.h"
#include "services/BookmarkManager.h"
#include "utils/FrameScheduler.h"
#include "widgets/reader/ChapterModel.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest/QtTest>

namespace {
// Checks ChapterModel without a view: most cases join a model to a MainProvider that skipped its
// initial load, feed it made verses, change something on the provider and read the rows back by
// role name. The provider is declared before the model, so the model is destroyed first. Titles
// and pinch sizes are checked through static functions alone, and the last case exercises
// FrameScheduler with a window that is never shown.
const QString psalms = QStringLiteral("መዝሙረ ዳዊት");

QList<Verse> psalm(int chapter, const QStringList &texts)
{
    // Verses are numbered from 1 in list order, so without a cross reference block row i holds
    // verse i + 1.
    QList<Verse> verses;
    for (qsizetype i = 0; i < texts.size(); ++i)
        verses << Verse(psalms, chapter, int(i) + 1, texts.at(i));
    return verses;
}

// The rows that dataChanged named, in order.
QList<int> changedRows(const QSignalSpy &spy)
{
    // Each signal carries a first and a last index, which are expanded to single rows. One signal
    // for rows 1 to 3 and three signals for one row each give the same list, while a row named
    // twice appears twice and fails the comparison.
    QList<int> rows;
    for (const QList<QVariant> &signal : spy)
        for (int row = signal.at(0).toModelIndex().row(); row <= signal.at(1).toModelIndex().row(); ++row)
            rows << row;
    return rows;
}
} // namespace

// A slot ending in _data fills the table for the slot it is named after, which then runs once per
// table row with a new provider and model.
class TestChapterModel : public QObject
{
    Q_OBJECT

private slots:
    void headings_data()
    {
        QTest::addColumn<QString>("firstText");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("shownText");
        // The separator itself is dropped: it shows in neither the heading nor the verse.
        QTest::newRow("heading word, then ::") << "የዳዊት መዝሙር ለመዘምራን አለቃ :: አቤቱ ስማኝ" << "የዳዊት መዝሙር ለመዘምራን አለቃ" << "አቤቱ ስማኝ";
        // Without "::" the cut falls after the first "።", which stays with the heading.
        QTest::newRow("phrase and text") << "የዳዊት መዝሙር። እግዚአብሔር እረኛዬ ነው" << "የዳዊት መዝሙር።" << "እግዚአብሔር እረኛዬ ነው";
        // Cutting here would leave the verse empty, so the text stays in the verse and there is no
        // heading.
        QTest::newRow("only a phrase") << "የዳዊት መዝሙር።" << "" << "የዳዊት መዝሙር።";
        // The "::" does not cut here; the later phrase does, so the "::" remains inside the
        // heading.
        QTest::newRow(":: without a heading word, phrase later") << "አንድ ሁለት :: ጸሎት። ቃሌን ስማ" << "አንድ ሁለት :: ጸሎት።" << "ቃሌን ስማ";
        QTest::newRow("plain verse") << "ምስጉን ነው" << "" << "ምስጉን ነው";
    }
    void headings()
    {
        QFETCH(QString, firstText);
        QFETCH(QString, heading);
        QFETCH(QString, shownText);
        MainProvider provider(MainProvider::InitialLoad::Skip);
        ChapterModel model;
        testsupport::ModelTester tester(&model);
        model.setMainProvider(&provider);
        model.setVerses(psalm(3, {firstText, "ሁለተኛ"}));
        QCOMPARE(testsupport::value(model.index(0), "heading").toString(), heading);
        // The verse role hands out the verse with its heading already removed, so a delegate can
        // show both without repeating text.
        QCOMPARE(testsupport::value(model.index(0), "verse").value<Verse>().text(), shownText);
    }

    void aRepeatedTitleShowsOnce()
    {
        QList<Verse> verses{Verse(psalms, 119, 1, "a", std::nullopt, QStringLiteral("አሌፍ")),
                            Verse(psalms, 119, 2, "b", std::nullopt, QStringLiteral("አሌፍ")),
                            Verse(psalms, 119, 9, "c", std::nullopt, QStringLiteral("ቤት"))};
        const QHash<int, QString> titles = ChapterModel::titlePositions(verses);
        // The keys are positions in the list, not verse numbers: verse 9 stands at position 2, and
        // position 1 has no entry because it repeats the title before it.
        QCOMPARE(titles, (QHash<int, QString>{{0, "አሌፍ"}, {2, "ቤት"}}));
    }

    // The block follows its verse: under it in its chapter, nowhere in another chapter whose verse
    // count would decode the same position to one of its rows; after the last verse it precedes the
    // empty item.
    void crossReferenceBlock_data()
    {
        QTest::addColumn<QString>("shownKey");
        QTest::addColumn<int>("shownVerse");
        QTest::addColumn<QStringList>("kinds");
        // The two cards take rows 2 and 3, which moves verse 3 from row 2 to row 4 and the end
        // item to row 5.
        QTest::newRow("under verse 2") << "መዝሙረ ዳዊት 3" << 2 << QStringList{"verse", "verse", "crossReference", "crossReference", "verse", "end"};
        QTest::newRow("under the last verse") << "መዝሙረ ዳዊት 3" << 3 << QStringList{"verse", "verse", "verse", "crossReference", "crossReference", "end"};
        QTest::newRow("another chapter") << "መዝሙረ ዳዊት 2" << 2 << QStringList{"verse", "verse", "verse", "end"};
    }
    void crossReferenceBlock()
    {
        QFETCH(QString, shownKey);
        QFETCH(int, shownVerse);
        QFETCH(QStringList, kinds);
        MainProvider provider(MainProvider::InitialLoad::Skip);
        ChapterModel model;
        testsupport::ModelTester tester(&model);
        model.setMainProvider(&provider);
        // The block is announced with a version, a chapter key and a verse. The model gets the
        // same version and a fixed key, so only shownKey decides whether the block belongs to it.
        model.setVersionId(provider.selectedVersion());
        model.setChapterKey(psalms + " 3");
        model.setVerses(psalm(3, {"a", "b", "c"}));
        // The verses are already in the model, so this inserts rows into a filled list instead of
        // building them along with it.
        provider.showCrossReferences({provider.selectedVersion(), shownKey, shownVerse, 0}, 1,
                                     {{{"to_verse", "Ps.4.1"}}, {{"to_verse", "Ps.5.1"}}});
        QCOMPARE(testsupport::column(&model, "kind"), kinds);
        if (kinds.contains("crossReference")) {
            const int card = int(kinds.indexOf("crossReference"));
            QCOMPARE(testsupport::value(model.index(card), "cardIndex").toInt(), 0);
            QCOMPARE(testsupport::value(model.index(card + 1), "crossReference").toMap().value("to_verse").toString(), QString("Ps.5.1"));
            // Rows and verses part ways below the block: with the cards under verse 2, row 4 must
            // map back to verse index 2.
            QCOMPARE(model.verseIndexOfRow(int(kinds.lastIndexOf("verse"))), 2);
        }
        provider.clearCrossReferences();
        // Three verses and the end item remain, wherever the block stood.
        QCOMPARE(model.rowCount(), 4);
    }

    // A mark, a selection: dataChanged for the rows they touch and no others.
    void onlyTouchedRowsChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("mark one verse") << "mark" << QList<int>{4};
        // The mark runs from verse 2 to verse 4, which are rows 1 to 3.
        QTest::newRow("mark a range") << "range" << QList<int>{1, 2, 3};
        QTest::newRow("select one") << "select" << QList<int>{6};
        // The two rows are far apart on purpose: one signal spanning 0 to 9 would name ten rows
        // and fail.
        QTest::newRow("clear a selection of two") << "clear" << QList<int>{0, 9};
        QTest::newRow("save a note") << "note" << QList<int>{5};
    }
    void onlyTouchedRowsChange()
    {
        QFETCH(QString, change);
        QFETCH(QList<int>, rows);
        MainProvider provider(MainProvider::InitialLoad::Skip);
        ChapterModel model;
        testsupport::ModelTester tester(&model);
        model.setMainProvider(&provider);
        QStringList texts;
        for (int i = 0; i < 10; ++i)
            texts << QStringLiteral("ቁጥር %1").arg(i + 1);
        const QList<Verse> verses = psalm(7, texts);
        model.setVerses(verses);
        // Selected before the spy exists, so that only the signals of the clearing are recorded.
        if (change == "clear") {
            provider.toggleVerse(false, verses.at(0));
            provider.toggleVerse(false, verses.at(9));
        }
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        if (change == "mark")
            provider.marks().markVerse(BookmarkManager::verseKey(verses.at(4)), 0xFFFFEB3B);
        else if (change == "range")
            provider.marks().markVerse(BookmarkManager::verseKey(Verse(psalms, 7, 2, QString(), 4)), 0xFF42A5F5);
        else if (change == "select")
            provider.toggleVerse(false, verses.at(6));
        else if (change == "note")
            provider.notes().add(BookmarkManager::verseKey(verses.at(5)), QStringLiteral("ማስታወሻ"), QString(), {}, QString());
        else
            provider.clearSelectedVerses();
        // No events are processed in between, so the model has to signal within the provider's
        // call.
        QCOMPARE(changedRows(changed), rows);
        // Row 2 is verse 3, inside the range but not named by its key, and still has to take the
        // range's colour.
        if (change == "range")
            QCOMPARE(testsupport::value(model.index(2), "highlightColor").value<QColor>(), QColor(0xFF42A5F5));
        if (change == "note")
            QVERIFY(testsupport::value(model.index(5), "hasNote").toBool());
    }

    void numbersAndLabels_data()
    {
        QTest::addColumn<bool>("geez");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("label");
        QTest::newRow("decimal") << false << "3-5" << "Chapter 12";
        QTest::newRow("Ge'ez numerals only for Amharic") << true << "3-5" << "Chapter 12";
    }
    void numbersAndLabels()
    {
        QFETCH(bool, geez);
        QFETCH(QString, number);
        QFETCH(QString, label);
        MainProvider provider(MainProvider::InitialLoad::Skip); // no versions listed: language "en"
        ChapterModel model;
        model.setMainProvider(&provider);
        model.setUseGeezNumbers(geez);
        model.setChapterKey(psalms + " 12");
        // One row for verses 3 to 5, which gives the number "3-5".
        model.setVerses({Verse(psalms, 12, 3, "x", 5)});
        QCOMPARE(model.language(), QString("en"));
        QCOMPARE(testsupport::value(model.index(0), "numberText").toString(), number);
        QCOMPARE(model.chapterLabel(), label);
    }

    void pinchSizes_data()
    {
        QTest::addColumn<double>("startDistance");
        QTest::addColumn<double>("distance");
        QTest::addColumn<double>("current");
        QTest::addColumn<double>("size");
        // A result of 0 means that the font size stays as it is.
        QTest::newRow("fingers started too close") << 39.0 << 200.0 << 18.0 << 0.0;
        QTest::newRow("moved under 15") << 100.0 << 114.0 << 18.0 << 0.0;
        // 18 x 150 / 100 = 27.
        QTest::newRow("spread: scaled") << 100.0 << 150.0 << 18.0 << 27.0;
        // 18 x 400 / 100 = 72, held at 32.
        QTest::newRow("never above 32") << 100.0 << 400.0 << 18.0 << 32.0;
        // 18 x 20 / 100 = 3.6, held at 12.
        QTest::newRow("never below 12") << 100.0 << 20.0 << 18.0 << 12.0;
        // The scaled size is again 27, only 0.2 from the current 26.8, so no change is asked for.
        QTest::newRow("within 0.5 of the current size") << 100.0 << 150.0 << 26.8 << 0.0;
    }
    void pinchSizes()
    {
        QFETCH(double, startDistance);
        QFETCH(double, distance);
        QFETCH(double, current);
        QFETCH(double, size);
        // The 18 is the size that the ratio of the distances multiplies; the current size serves
        // only to drop changes too small to matter.
        QCOMPARE(ChapterModel::pinchFontSize(18, startDistance, distance, current), size);
    }

    // The scroll that follows the audio verse waits for the next frame. The render thread may report
    // two frames before this thread turns: the work runs once.
    void workAfterAFrameRunsOnce()
    {
        QQuickWindow window;
        FrameScheduler::setManualForTests(false);
        FrameScheduler::setWindow(&window);
        // The scheduler's window is set through a static call while the window is a local. The
        // guard, declared after it, runs first and also when a comparison returns early.
        const auto restore = qScopeGuard([] { FrameScheduler::setWindow(nullptr); });
        int runs = 0;
        FrameScheduler::afterFrame(nullptr, [&runs] { ++runs; });
        // Both frames are reported before any posted event is delivered, as when this thread is
        // behind the render thread.
        emit window.frameSwapped();
        emit window.frameSwapped();
        // The second round delivers what the first may have posted, so a repeated run would show
        // in the count.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(runs, 1);
    }
};

// The class has Q_OBJECT and is defined in a .cpp, so its moc output has to be included below.
VELTRANE_TEST_MAIN(TestChapterModel)
#include "tst_chaptermodel.moc"
