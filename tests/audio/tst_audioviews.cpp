// The player bar and the reader's audio wiring offscreen, with a fake player against the local
// server: the bar's title, times, slider and play button while a chapter loads and plays; no play and
// no download control where there is no recording; the download ring while a book downloads; and the
// reader page, whose audio pill opens the bar and plays, and whose reader moves on when a chapter ends.

#include "AudioTestFixture.h"
#include "FakeAudioBackend.h"
#include "ViewFixture.h"
#include "providers/AudioPlayerProvider.h"
#include "services/AudioDownloadService.h"

#include <QQuickItem>

using namespace audiotest;
using testsupport::FakeAudioBackend;
using testsupport::waitFor;

namespace {
constexpr int ruthBookNumber = 8;

// The holders the bar and the reader read, provided for the life of the world, with a fake player.
struct AudioViewWorld
{
    Fixture fixture;
    testsupport::ViewWorld views;
    MainProvider *reading = &views.loadReading();
    FakeAudioBackend *player = nullptr;
    std::unique_ptr<AudioPlayerProvider> audio;
    AudioDownloadService downloads;

    AudioViewWorld()
    {
        auto backend = std::make_unique<FakeAudioBackend>();
        player = backend.get();
        audio = std::make_unique<AudioPlayerProvider>(reading, std::move(backend));
        views.provide(audio.get());
        views.provide(&downloads);
    }
};

class AudioView : public testsupport::ViewWindow
{
public:
    AudioView(const QString &harness, int width, int height) : ViewWindow(harness, width, height) {}
    QVariant property(const QString &name, const char *property) const
    {
        QQuickItem *item = find(name);
        return item ? item->property(property) : QVariant();
    }
    bool enabled(const QString &name) const { return property(name, "enabled").toBool(); }
};
} // namespace

class TestAudioViews : public QObject
{
    Q_OBJECT

private slots:
    void barFollowsTheLoadAndThePlayer()
    {
        AudioViewWorld world;
        QVERIFY2(world.fixture.isReady(), qPrintable(world.fixture.server().errorText()));
        AudioView bar(QStringLiteral("audio/AudioBarHarness.qml"), 600, 200);
        QVERIFY(bar.exposed);
        QVERIFY(bar.view.rootObject()->findChild<QQuickItem *>("audioPlayerPopup"));
        QVERIFY(!bar.find("audioPlayerPopup")); // closed: nothing shown

        world.player->holdSources = true;
        world.player->durationOnLoad = 3723000; // 1 h 2 min 3 s
        auto load = world.audio->openAndPlay(genesis, amharic, 1, AudioVersion::wordproject);
        QTRY_VERIFY(bar.find("audioPlayerPanel"));
        QCOMPARE(bar.text("audioTitle"), genesis + " 1");
        QCOMPARE(bar.text("audioTime"), QStringLiteral("--:--"));
        QVERIFY(!bar.enabled("audioSlider"));
        QVERIFY(bar.find("audioPlayBusy")); // the spinner while the chapter loads
        QVERIFY(bar.find("audioDownloadButton"));
        QCOMPARE(bar.property("audioDownloadButton", "tip").toString(), QStringLiteral("Download this book for offline"));
        QVERIFY(!bar.find("audioError"));

        world.player->release();
        waitFor(std::move(load));
        QTRY_VERIFY(!bar.find("audioPlayBusy"));
        QCOMPARE(bar.property("audioPlayIcon", "name").toString(), QStringLiteral("pause"));
        world.player->setPosition(65000);
        QTRY_COMPARE(bar.text("audioTime"), QStringLiteral("1:05 / 2:03"));
        QVERIFY(bar.enabled("audioSlider"));
        QCOMPARE(bar.property("audioSlider", "to").toDouble(), 3723000.0);
        QCOMPARE(bar.property("audioSlider", "value").toDouble(), 65000.0);

        // Pressing the track seeks there while the thumb is held.
        QQuickItem *slider = bar.find("audioSlider");
        const QPointF middle = slider->mapToScene(QPointF(slider->width() / 2, slider->height() / 2));
        QTest::mousePress(&bar.view, Qt::LeftButton, {}, middle.toPoint());
        QTRY_VERIFY(std::abs(world.player->position() - 3723000 / 2) < 3723000 / 10);
        QTest::mouseRelease(&bar.view, Qt::LeftButton, {}, middle.toPoint());

        QVERIFY(bar.click("audioPlayButton"));
        QTRY_VERIFY(!world.player->isPlaying());
        QCOMPARE(bar.property("audioPlayIcon", "name").toString(), QStringLiteral("play_arrow"));

        QVERIFY(bar.click("audioCloseButton"));
        QTRY_VERIFY(!bar.find("audioPlayerPanel"));
        QVERIFY(!world.audio->isExpanded());
        QVERIFY(world.audio->currentSource()); // closing keeps the chapter
    }

    void barWithoutARecording_data()
    {
        QTest::addColumn<QString>("versionId");
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("error");
        QTest::newRow("version without audio") << "KJV" << "Genesis" << "";
        QTest::newRow("book that cannot be placed") << "AMH" << "መጽሐፈ ጦቢት" << "No audio available for this book";
    }
    void barWithoutARecording()
    {
        QFETCH(QString, versionId);
        QFETCH(QString, book);
        QFETCH(QString, error);
        AudioViewWorld world;
        readingstate::Fixture::installKjv();
        if (versionId != world.reading->selectedVersion())
            waitFor(world.reading->setSelectedVersion(versionId));
        AudioView bar(QStringLiteral("audio/AudioBarHarness.qml"), 600, 200);
        QVERIFY(bar.exposed);
        world.player->durationOnLoad.reset();
        waitFor(world.audio->openAndPlay(book, amharic, 1, AudioVersion::wordproject));
        QTRY_VERIFY(bar.find("audioPlayerPanel"));
        QCOMPARE(bar.text("audioTitle"), book + " 1");
        QVERIFY(!bar.enabled("audioPlayButton"));
        QVERIFY(!bar.find("audioDownloadControl"));
        QCOMPARE(bar.text("audioTime"), QStringLiteral("--:--"));
        if (error.isEmpty())
            QVERIFY(!bar.find("audioError"));
        else
            QCOMPARE(bar.text("audioError"), error);
    }

    // While Ruth downloads the control is a ring at the share of chapters on disk; a tap on it stops
    // the download before its next chapter.
    void downloadRingWhileABookDownloads()
    {
        AudioViewWorld world;
        QVERIFY2(world.fixture.isReady(), qPrintable(world.fixture.server().errorText()));
        setAudioNoDataLimitForTests(std::chrono::seconds(60));
        for (int chapter = 1; chapter <= 4; ++chapter)
            world.fixture.putOutside(ruthBookNumber, chapter, chapterBytes(chapter));
        QVERIFY(world.fixture.server().inject(
            {{"path", Json::toStd(Fixture::outsidePath(ruthBookNumber, 3))}, {"delayMs", 3000}}));
        AudioView bar(QStringLiteral("audio/AudioBarHarness.qml"), 600, 200);
        QVERIFY(bar.exposed);
        waitFor(world.audio->openAndPlay(ruth, amharic, 1, AudioVersion::wordproject));
        QTRY_VERIFY(bar.find("audioDownloadButton"));
        QCOMPARE(bar.property("audioDownloadButton", "iconName").toString(), QStringLiteral("download"));

        QVERIFY(bar.click("audioDownloadButton"));
        QTRY_VERIFY(bar.find("audioDownloadRing"));
        QTRY_COMPARE(bar.property("audioDownloadRing", "fraction").toDouble(), 0.5); // chapter 3 on its way
        QVERIFY(bar.click("audioDownloadProgress"));
        QTRY_VERIFY_WITH_TIMEOUT(bar.find("audioDownloadButton"), 20000);
        QCOMPARE(bar.property("audioDownloadButton", "iconName").toString(), QStringLiteral("download"));
        QCOMPARE(world.fixture.server().requestCount("GET", Fixture::outsidePath(ruthBookNumber, 4)), 0);

        // Downloaded in full: the done symbol, and a tap removes the book.
        QVERIFY(bar.click("audioDownloadButton"));
        QTRY_VERIFY_WITH_TIMEOUT(world.downloads.isDownloadedCached(AudioVersion::wordproject, 7), 20000);
        QTRY_COMPARE(bar.property("audioDownloadButton", "iconName").toString(), QStringLiteral("download_done"));
        QCOMPARE(bar.property("audioDownloadButton", "tip").toString(), QStringLiteral("Downloaded \u2014 tap to remove"));
        QVERIFY(bar.click("audioDownloadButton"));
        QTRY_COMPARE(bar.property("audioDownloadButton", "iconName").toString(), QStringLiteral("download"));
        QVERIFY(!QFile::exists(AudioDownloadService::chapterPath(AudioVersion::wordproject, QStringLiteral("RUT"), 1)));
    }

    // The reader's audio pill opens the bar (made then) and plays its chapter; the end of the recording moves the
    // reader to the next chapter, which plays on.
    void thePillPlaysAndTheEndMovesTheReaderOn()
    {
        AudioViewWorld world;
        QVERIFY2(world.fixture.isReady(), qPrintable(world.fixture.server().errorText()));
        AudioView reader(QStringLiteral("readerpage/ReaderHarness.qml"), 800, 900);
        QVERIFY(reader.exposed);
        QMetaObject::invokeMethod(reader.view.rootObject(), "openReader", Q_ARG(QVariant, QVariantMap()));
        QTRY_VERIFY(reader.find("audioPill"));
        QVERIFY(!reader.view.rootObject()->findChild<QObject *>("audioPlayerPopup")); // made when the player opens

        QVERIFY(reader.click("audioPill"));
        QTRY_VERIFY(reader.find("audioPlayerPanel"));
        QTRY_VERIFY(world.player->isPlaying());
        QVERIFY(reader.text("audioTitle").startsWith(genesis + " 1")); // with the verse once one is spoken
        QCOMPARE(reader.property("audioPillIcon", "name").toString(), QStringLiteral("pause_circle_filled"));

        world.player->complete();
        QTRY_COMPARE(readingstate::currentKey(*world.reading), genesis + " 2");
        QTRY_VERIFY(world.player->isPlaying());
        QTRY_VERIFY(reader.text("audioTitle").startsWith(genesis + " 2"));
        QCOMPARE(world.player->sources.size(), 2);
    }

    // The spoken verse is outlined while the bar is open; the bar's close button takes the outline
    // away with it unless the chapter is still heard (then it goes once the player pauses).
    void theOutlineLeavesWithTheBar_data()
    {
        QTest::addColumn<bool>("pausedFirst");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("paused, then closed, wide") << true << 1280 << 720;
        QTest::newRow("paused, then closed, narrow") << true << 420 << 900;
        QTest::newRow("closed while playing, wide") << false << 1280 << 720;
        QTest::newRow("closed while playing, narrow") << false << 420 << 900;
    }
    void theOutlineLeavesWithTheBar()
    {
        QFETCH(bool, pausedFirst);
        QFETCH(int, width);
        QFETCH(int, height);
        AudioViewWorld world;
        QVERIFY2(world.fixture.isReady(), qPrintable(world.fixture.server().errorText()));
        AudioView reader(QStringLiteral("readerpage/ReaderHarness.qml"), width, height);
        QVERIFY(reader.exposed);
        QMetaObject::invokeMethod(reader.view.rootObject(), "openReader", Q_ARG(QVariant, QVariantMap()));
        QTRY_VERIFY(reader.find("audioPill"));
        // The verses of the shown chapter outlined for the audio (their rows' "isAudioActive").
        const auto outlined = [&reader] {
            QList<int> numbers;
            std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
                if (!item->isVisible())
                    return;
                if (item->property("isAudioActive").toBool() && item->property("rowKey").isValid()
                    && !item->property("kind").isValid())
                    numbers << qvariant_cast<Verse>(item->property("verse")).verse();
                for (QQuickItem *child : item->childItems())
                    walk(child);
            };
            walk(reader.view.contentItem());
            return numbers;
        };

        QVERIFY(reader.click("audioPill"));
        QTRY_VERIFY(reader.find("audioPlayerPanel"));
        QTRY_VERIFY(world.player->isPlaying());
        QTRY_VERIFY(world.audio->timing().has_value());
        world.player->setPosition(25000);
        QTRY_COMPARE(outlined(), QList<int>{2});

        if (pausedFirst) {
            QVERIFY(reader.click("audioPlayButton"));
            QTRY_VERIFY(!world.player->isPlaying());
            QCOMPARE(outlined(), QList<int>{2}); // paused with the bar open: kept
        }
        QVERIFY(reader.click("audioCloseButton"));
        QTRY_VERIFY(!reader.find("audioPlayerPanel"));
        if (!pausedFirst) {
            // Playback goes on without the bar: the outline follows what is heard, until it stops.
            world.player->setPosition(45000);
            QTRY_COMPARE(outlined(), QList<int>{3});
            world.player->pause();
        }
        QTRY_COMPARE(outlined(), QList<int>{});
        QVERIFY(world.audio->currentSource()); // closing keeps the chapter
    }
};

VELTRANE_TEST_MAIN(TestAudioViews)
#include "tst_audioviews.moc"
