// The card studio offscreen: the standalone page with its greeting and countdown, the studio of a
// given verse with its back and edit buttons, the compact card, editing by deletion only, sharing the
// image (once for a double tap, the error snacks), "Use this card" from the page and from the sheet,
// and the customisation sheet with its colour picker.

#include "../daily/DailyVerseFixture.h"
#include "RecordingClipboard.h"
#include "RecordingFilePicker.h"
#include "RecordingShareService.h"
#include "StudioFixture.h"
#include "l10n/AppMessages.h"
#include "pages/today/VerseCardSheetState.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/PreferenceStore.h"
#include "providers/ColorProvider.h"
#include "widgets/common/MessageHost.h"

#include <QDir>
#include <QImage>
#include <QtTest/QtTest>

using namespace testsupport;

namespace {
const QVariantMap johnCard{{"text", "For God so loved the world"}, {"reference", "John 3:16"}};

QSize pngSize(const QByteArray &png)
{
    return QImage::fromData(png, "PNG").size();
}

QString shownMessage()
{
    return MessageHost::instance().current().value(QStringLiteral("text")).toString();
}
} // namespace

class TestStudioViews : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        MessageHost::instance().resetForTests();
        DailyVerseService::resetForTests();
    }
    void cleanup()
    {
        Clock::resetForTests();
        AppMessages::instance().setLanguage(QStringLiteral("en"));
    }

    void standalonePageShowsTheDay()
    {
        readingstate::Fixture data;
        dailyverse::installAmharic(data);
        ViewWorld world;
        world.loadReading();
        PreferenceStore::instance().setString("device_id", "abc");
        Clock::setNowForTests(QDateTime(QDate(2025, 1, 2), QTime(9, 0)));
        studio::StudioWindow h(420, 900); // narrow: the bottom bar (a wide window has the sidebar)
        QVERIFY(h.exposed);
        QVERIFY(h.open({}));
        QTRY_VERIFY(h.state() && !h.state()->isLoading());
        QCOMPARE(h.text("verseCardTitle"), QStringLiteral("Verse of the Day"));
        QCOMPARE(h.text("verseGreeting"), QStringLiteral("Good Morning"));
        QCOMPARE(h.text("verseCountdownLabel"), QStringLiteral("New verse in 15h 0m"));
        QVERIFY(h.text("verseDateLine").endsWith(QStringLiteral("/January 2 2025")));
        QVERIFY(h.find("verseViewStats"));
        QVERIFY(h.find("bottomNavigationBar"));
        QVERIFY(!h.find("verseCardBack"));
        QVERIFY(!h.find("verseCardEdit"));
        QVERIFY(h.state()->verseText().startsWith(QStringLiteral("am ")));
        QVERIFY(h.find("verseCard"));
        QVERIFY(h.find("quickShare"));
    }



    void givenVerseIsTheStudio()
    {
        readingstate::Fixture data;
        ViewWorld world;
        world.loadReading();
        studio::StudioWindow h;
        QVERIFY(h.exposed);
        QVERIFY(h.open(johnCard));
        QTRY_VERIFY(h.page());
        QCOMPARE(h.text("verseCardTitle"), QStringLiteral("Share word of God"));
        QVERIFY(h.find("verseCardBack"));
        QVERIFY(h.find("verseCardEdit"));
        QVERIFY(!h.find("verseGreeting"));
        QVERIFY(!h.find("verseCountdown"));
        QVERIFY(!h.find("verseViewStats"));
        QVERIFY(!h.find("bottomNavigationBar"));
        // Back closes the studio.
        QVERIFY(h.click("verseCardBack"));
        QTRY_VERIFY(!h.page());
        QVERIFY(h.find("startRoute"));
    }

    void compactShowsTheCardAndItsActions()
    {
        readingstate::Fixture data;
        ViewWorld world;
        world.loadReading();
        studio::StudioWindow h;
        QVERIFY(h.exposed);
        QVariantMap properties = johnCard;
        properties.insert("compact", true);
        QVERIFY(h.open(properties));
        QTRY_VERIFY(h.find("verseCard"));
        QVERIFY(!h.find("verseCardTitle"));
        QVERIFY(!h.find("bottomNavigationBar"));
        QVERIFY(h.find("quickShare"));
        QVERIFY(h.find("quickDownload"));
        QVERIFY(h.find("quickCustomize"));
        // The whole available width, up to 500.
        QCOMPARE(h.find("verseCard")->property("posterRect").toRectF().width(), 500.0);
    }

    // The tooltip of the download button must not stay over the save dialog the button opens.
    void aPressPutsTheTooltipAway()
    {
        readingstate::Fixture data;
        ViewWorld world;
        world.loadReading();
        studio::StudioWindow h;
        QVERIFY(h.exposed);
        QVERIFY(h.open(johnCard));
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = h.find("quickDownload")));
        button->setProperty("hoverEnabled", true); // the headless platform turns hover effects off
        QTRY_COMPARE(h.page()->property("intro").toDouble(), 1.0); // the sections' entrance moves the button up
        h.settle();
        const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        const QPoint away = centre + QPoint(0, int(button->height()) * 2);
        QTest::mouseMove(&h.view, away);
        QTest::mouseMove(&h.view, centre);
        QTRY_VERIFY(button->property("tipShown").toBool());
        QTest::mousePress(&h.view, Qt::LeftButton, {}, centre);
        QTRY_VERIFY(!button->property("tipShown").toBool());
        QTest::mouseRelease(&h.view, Qt::LeftButton, {}, away);
        QTest::mouseMove(&h.view, away);
        QTRY_VERIFY(!button->property("hovered").toBool());
        QTest::mouseMove(&h.view, centre);
        QTRY_VERIFY(button->property("tipShown").toBool());
    }

    void contentColumnOnWideAndNarrowWindows_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<double>("columnWidth");
        QTest::newRow("1200 wide") << 1200 << 820.0;
        QTest::newRow("800 wide") << 800 << 800.0;
    }
    void contentColumnOnWideAndNarrowWindows()
    {
        QFETCH(int, windowWidth);
        QFETCH(double, columnWidth);
        readingstate::Fixture data;
        ViewWorld world;
        world.loadReading();
        studio::StudioWindow h(windowWidth, 900);
        QVERIFY(h.exposed);
        QVERIFY(h.open(johnCard));
        QTRY_VERIFY(h.find("verseCard"));
        QTRY_COMPARE(h.find("responsiveCenterContent")->width(), columnWidth);
    }

    void editingKeepsOnlyDeletions()
    {
        readingstate::Fixture data;
        ViewWorld world;
        world.loadReading();
        studio::StudioWindow h;
        QVERIFY(h.exposed);
        QVERIFY(h.open(johnCard));
        QTRY_VERIFY(h.find("verseCardEdit"));
        QVERIFY(h.click("verseCardEdit"));
        QTRY_VERIFY(h.find("verseEditor"));
        QQuickItem *editor = h.find("verseEditor");
        QTRY_VERIFY(editor->hasActiveFocus());
        h.key(Qt::Key_End, Qt::ControlModifier);
        h.type(QStringLiteral("verseEditor"), QStringLiteral("!"));
        QCOMPARE(editor->property("text").toString(), QStringLiteral("For God so loved the world"));
        for (int i = 0; i < 10; ++i)
            h.key(Qt::Key_Backspace);
        QCOMPARE(editor->property("text").toString(), QStringLiteral("For God so loved"));
        QVERIFY(h.click("verseCardEdit"));
        QTRY_VERIFY(!h.find("verseEditor"));
        QCOMPARE(h.state()->verseText(), QStringLiteral("For God so loved"));
        QCOMPARE(h.state()->verseReference(), QStringLiteral("John 3:16"));
    }

    void shareSendsTheImageOnce()
    {
        readingstate::Fixture data;
        ViewWorld world;
        world.loadReading();
        RecordingShareService share;
        studio::StudioWindow h;
        QVERIFY(h.exposed);
        QVERIFY(h.open(johnCard));
        QTRY_VERIFY(h.find("quickShare"));
        QVERIFY(h.click("quickShare"));
        QVERIFY(h.click("quickShare")); // while the first runs
        QTRY_VERIFY_WITH_TIMEOUT(!h.state()->isCapturing(), studio::captureTimeoutMs);
        QCOMPARE(share.sharedFiles.size(), 1);
        const SharedFile &file = share.sharedFiles.first().first();
        QCOMPARE(file.mimeType, QStringLiteral("image/png"));
        QVERIFY(file.path.isEmpty());
        QCOMPARE(pngSize(file.bytes), QSize(2000, 2000));
        QCOMPARE(share.filesTexts.first(), "Verse of the Day (" + world.reading().selectedVersion() + ")");
    }

    void shareFailuresAreSaid_data()
    {
        QTest::addColumn<bool>("cardShown");
        QTest::addColumn<QString>("message");
        QTest::newRow("no card on screen") << false << "Error capturing image: Bad state: Unable to capture card image";
        QTest::newRow("share refused") << true << "Error capturing image: The image could not be shared";
    }
    void shareFailuresAreSaid()
    {
        QFETCH(bool, cardShown);
        QFETCH(QString, message);
        readingstate::Fixture data;
        ViewWorld world;
        world.loadReading();
        RecordingShareService share;
        share.refuseFiles = true;
        studio::StudioWindow h;
        QVERIFY(h.exposed);
        QVERIFY(h.open(johnCard));
        QTRY_VERIFY(h.find("verseCard"));
        VerseOfTheDayPageState *state = h.state();
        if (!cardShown)
            h.page()->setVisible(false); // the card with it
        state->shareVerseAsImage();
        QTRY_VERIFY_WITH_TIMEOUT(!state->isCapturing(), studio::captureTimeoutMs);
        QCOMPARE(shownMessage(), message);
        QVERIFY(share.sharedFiles.isEmpty());
    }

    // "Download": the file picker's save dialog offers the stamped name in the Downloads folder and the
    // PNG is written where the user chose (".png" added to a name typed without one); without a dialog
    // it goes to the Downloads folder; cancelling is silent; a failed write is said.
    void downloadSavesThePng_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("chosen"); // relative to the Downloads folder, or absolute
        QTest::addColumn<bool>("cardShown");
        QTest::addColumn<QString>("writtenTo"); // relative to the Downloads folder; empty: nothing written
        QTest::addColumn<QString>("message");   // the message shown begins with it; empty: none
        const QString name = QStringLiteral("verse_of_the_day_2025-03-09T15-04-05-123.png");
        const int picked = FilePicker::Result::Picked;
        QTest::newRow("chosen path") << picked << "chosen.png" << true << "chosen.png" << "Image downloaded";
        QTest::newRow("typed without extension") << picked << "card" << true << "card.png" << "Image downloaded";
        QTest::newRow("cancelled") << int(FilePicker::Result::Cancelled) << "" << true << "" << "";
        QTest::newRow("no dialog") << int(FilePicker::Result::Unavailable) << "" << true << name << "Image downloaded";
        QTest::newRow("unwritable place") << picked << "/proc/veltrane/chosen.png" << true << ""
                                           << "Error downloading image: Could not write ";
        QTest::newRow("no card on screen") << picked << "chosen.png" << false << ""
                                           << "Error downloading image: Exception: Unable to capture card image";
    }
    void downloadSavesThePng()
    {
        QFETCH(int, outcome);
        QFETCH(QString, chosen);
        QFETCH(bool, cardShown);
        QFETCH(QString, writtenTo);
        QFETCH(QString, message);
        readingstate::Fixture data;
        ViewWorld world;
        world.loadReading();
        Clock::setNowForTests(QDateTime(QDate(2025, 3, 9), QTime(15, 4, 5, 123)));
        const QDir downloads(Folders::downloads());
        RecordingFilePicker picker;
        picker.answers = {{FilePicker::Result::Outcome(outcome),
                           chosen.isEmpty() ? QStringList() : QStringList{downloads.absoluteFilePath(chosen)}}};
        studio::StudioWindow h;
        QVERIFY(h.exposed);
        QVERIFY(h.open(johnCard));
        QTRY_VERIFY(h.find("quickDownload"));
        VerseOfTheDayPageState *state = h.state();
        if (cardShown) {
            QVERIFY(h.click("quickDownload"));
        } else {
            h.page()->setVisible(false); // the card with it
            state->downloadVerseAsImage();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!state->isCapturing(), studio::captureTimeoutMs);
        if (message.isEmpty())
            QCOMPARE(shownMessage(), QString());
        else
            QVERIFY2(shownMessage().startsWith(message), qPrintable(shownMessage()));
        QCOMPARE(picker.requests.size(), cardShown ? 1 : 0);
        if (cardShown) {
            const FilePicker::Request &request = picker.requests.first();
            QCOMPARE(request.mode, FilePicker::SaveFile);
            QCOMPARE(request.suggestedName, QStringLiteral("verse_of_the_day_2025-03-09T15-04-05-123.png"));
            QCOMPARE(request.folder, Folders::downloads());
            QCOMPARE(request.nameFilters, QStringList{QStringLiteral("PNG images (*.png)")});
        }
        const QStringList written = downloads.entryList(QDir::Files);
        QCOMPARE(written, writtenTo.isEmpty() ? QStringList() : QStringList{writtenTo});
        if (!writtenTo.isEmpty())
            QCOMPARE(QImage(downloads.filePath(writtenTo), "PNG").size(), QSize(2000, 2000));
    }

    // Picker mode: "Use this card" on the page, or in the sheet (which closes first), ends the page
    // with the card's PNG at pixel ratio 2.
    void useThisCardHandsTheImageBack_data()
    {
        QTest::addColumn<bool>("fromSheet");
        QTest::newRow("page") << false;
        QTest::newRow("sheet") << true;
    }
    void useThisCardHandsTheImageBack()
    {
        QFETCH(bool, fromSheet);
        readingstate::Fixture data;
        ViewWorld world;
        world.loadReading();
        RecordingShareService share;
        studio::StudioWindow h;
        QVERIFY(h.exposed);
        QVariantMap properties = johnCard;
        properties.insert("pickerMode", true);
        QVERIFY(h.open(properties));
        QTRY_VERIFY(h.find("quickShare"));
        QCOMPARE(h.find("quickShare")->property("tip").toString(), QStringLiteral("Use this card"));
        if (fromSheet) {
            QVERIFY(h.click("verseCardCustomize"));
            QTRY_VERIFY(h.inside("sheetShare"));
            QCOMPARE(h.text("sheetShare"), QStringLiteral("Use this card"));
            QVERIFY(h.click("sheetShare"));
        } else {
            QVERIFY(h.click("quickShare"));
        }
        QTRY_COMPARE_WITH_TIMEOUT(h.chosenCount(), 1, studio::captureTimeoutMs);
        QCOMPARE(pngSize(h.chosenBytes()), QSize(1000, 1000));
        QTRY_VERIFY(!h.page());
        QVERIFY(!h.find("verseCardSheet"));
        QVERIFY(share.sharedFiles.isEmpty());
    }

    void sheetChangesTheCard()
    {
        readingstate::Fixture data;
        ViewWorld world;
        world.loadReading();
        RecordingClipboard clipboard;
        studio::StudioWindow h;
        QVERIFY(h.exposed);
        QVERIFY(h.open(johnCard));
        QTRY_VERIFY(h.find("verseCardCustomize"));
        QVERIFY(h.click("verseCardCustomize"));
        QTRY_VERIFY(h.inside("sheetDone"));
        VerseOfTheDayPageState *state = h.state();
        QVERIFY(!h.find("sheetUndo")->isEnabled());
        QVERIFY(!h.find("sheetApplySaved")->isEnabled());

        QVERIFY(h.click("presetTile4"));
        QCOMPARE(state->presetIndex(), 4);
        QVERIFY(h.find("sheetUndo")->isEnabled());
        QVERIFY(h.click("sizeChip1"));
        QCOMPARE(state->sizeIndex(), 1);
        QVERIFY(h.click("sheetUndo"));
        QCOMPARE(state->sizeIndex(), 0);
        QCOMPARE(PreferenceStore::instance().getInt("verse_of_day_size_index"), qint64(0));

        // The colour picker: a quick colour follows live; "Cancel" puts the preset back.
        QVERIFY(h.click("customTile"));
        QTRY_VERIFY(h.inside("colorSelect"));
        QVERIFY(h.click("basicColor2"));
        QCOMPARE(state->customColor(), QColor(0xFFD35400));
        QCOMPARE(state->presetIndex(), -1);
        QVERIFY(h.click("colorCancel"));
        QTRY_VERIFY(!h.find("colorSelect"));
        QCOMPARE(state->presetIndex(), 4);
        QVERIFY(!state->customColor().isValid());
        // "Select" keeps it.
        QVERIFY(h.click("customTile"));
        QTRY_VERIFY(h.inside("colorSelect"));
        QVERIFY(h.click("basicColor3"));
        QVERIFY(h.click("colorSelect"));
        QTRY_VERIFY(!h.find("colorSelect"));
        QCOMPARE(state->customColor(), QColor(0xFF16A085));
        QCOMPARE(PreferenceStore::instance().getInt("verse_of_day_color"), qint64(0xFF16A085));

        // Saved style, copy, "Done".
        QVERIFY(h.click("sheetSaveStyle"));
        QTRY_VERIFY(h.find("sheetApplySaved")->isEnabled());
        QCOMPARE(shownMessage(), QStringLiteral("Style saved successfully"));
        QVERIFY(h.click("sheetCopy"));
        QCOMPARE(clipboard.texts.last(), QStringLiteral("For God so loved the world\nJohn 3:16"));
        QVERIFY(h.click("sheetDone"));
        QTRY_VERIFY(!h.find("sheetDone"));
    }

    // Walked in the Amharic interface, the standalone page, the studio of a given verse, its sheet and
    // the colour picker show no key and no English text that has an Amharic one.
    void inAmharic()
    {
        readingstate::Fixture data;
        dailyverse::installAmharic(data);
        ViewWorld world;
        world.loadReading();
        world.colors().setAppLanguage(QStringLiteral("am"));
        Clock::setNowForTests(QDateTime(QDate(2025, 1, 2), QTime(9, 0)));
        {
            studio::StudioWindow h(420, 900);
            QVERIFY(h.exposed);
            QVERIFY(h.open({}));
            QTRY_VERIFY(h.state() && !h.state()->isLoading());
            QVERIFY(h.find("verseGreeting"));
            QCOMPARE(h.foreignTexts(), QString());
        }
        studio::StudioWindow h;
        QVERIFY(h.exposed);
        QVERIFY(h.open(johnCard));
        QTRY_VERIFY(h.find("verseCardCustomize"));
        QCOMPARE(h.foreignTexts(), QString());
        QVERIFY(h.click("verseCardCustomize"));
        QTRY_VERIFY(h.inside("sheetDone"));
        QCOMPARE(h.foreignTexts(), QString());
        QVERIFY(h.click("customTile"));
        QTRY_VERIFY(h.inside("colorSelect"));
        QCOMPARE(h.foreignTexts(), QString());
        QVERIFY(h.click("colorCancel"));
        QTRY_VERIFY(!h.find("colorSelect"));
    }
};

VELTRANE_TEST_MAIN(TestStudioViews)
#include "tst_studioviews.moc"
