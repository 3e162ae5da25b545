// A reader-like window for screenshots of the audio Bible: the chapter view of the built-in text, the
// chapter pills and the player bar, playing the data step's recordings through the real player from
// the local server. Not a test: run by hand or under tools/shot.
//
//     audio-viewer [light|dark] [glass] [playing|ruth|genesis4]
//
// playing: Genesis 1 plays from its verse 3. ruth: Ruth 1 loaded while the book downloads, its third
// chapter held back. genesis4: Genesis 4, which has no recording.

#include "../reader/ReaderFixture.h"
#include "LocalServer.h"
#include "platform/Json.h"
#include "providers/AudioPlayerProvider.h"
#include "providers/ColorProvider.h"
#include "providers/FontProvider.h"
#include "services/AudioDownloadService.h"
#include "services/AudioTimingService.h"
#include "styles/AppTheme.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <QCoro/QCoroTimer>

namespace {
const QString genesis = QStringLiteral("ኦሪት ዘፍጥረት");
const QString ruth = QStringLiteral("መጽሐፈ ሩት");

// Starts a book download nobody waits for.
QCoro::Task<> downloadBook(AudioDownloadService *downloads, QString book)
{
    co_await downloads->downloadBook(AudioVersion::wordproject, std::move(book), QStringLiteral("am"));
}

// Plays the chapter and, once the player knows its length, seeks to the position.
QCoro::Task<> playFrom(AudioPlayerProvider *audio, QString book, int chapter, qint64 positionMs)
{
    co_await audio->openAndPlay(std::move(book), QStringLiteral("am"), chapter, AudioVersion::wordproject);
    for (int tries = 0; positionMs > 0 && !audio->duration() && tries < 50; ++tries)
        co_await QCoro::sleepFor(std::chrono::milliseconds(100));
    if (positionMs > 0 && audio->duration())
        co_await audio->seek(positionMs);
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    reader::BuiltInText text;
    FrameScheduler::setManualForTests(false);
    text.assets().write(AudioTimingService::assetName(),
                        testsupport::readFile(testsupport::buildDataDir() + QLatin1Char('/') + AudioTimingService::assetName()));
    testsupport::LocalServer server(qEnvironmentVariable("VELTRANE_SERVER_FILES"));
    if (!server.isReady()) {
        qWarning() << server.errorText();
        return 1;
    }
    qputenv("VELTRANE_OUTSIDE_AUDIO_BASE", server.baseUrl().toString().toUtf8());

    const auto provider = readingstate::loadedProvider();
    ColorProvider colors;
    colors.initialize();
    FontProvider fonts;
    AppTheme theme(&colors, &fonts);
    AudioPlayerProvider audio(provider.get());
    AudioDownloadService downloads;
    const auto providedMain = ProvidedInstance<MainProvider>::provideScoped(provider.get());
    const auto providedColors = ProvidedInstance<ColorProvider>::provideScoped(&colors);
    const auto providedFonts = ProvidedInstance<FontProvider>::provideScoped(&fonts);
    const auto providedTheme = ProvidedInstance<AppTheme>::provideScoped(&theme);
    const auto providedAudio = ProvidedInstance<AudioPlayerProvider>::provideScoped(&audio);
    const auto providedDownloads = ProvidedInstance<AudioDownloadService>::provideScoped(&downloads);

    colors.setThemeMode(args.contains("dark") ? Appearance::ThemeMode::Dark : Appearance::ThemeMode::Light);
    colors.setGlassUiEnabled(args.contains("glass"));
    colors.setFontSize(18);
    fonts.setShowBigChapterNumber(true);

    const QString chapterKey = args.contains("ruth") ? ruth + " 1" : args.contains("genesis4") ? genesis + " 4" : genesis + " 1";
    provider->setCurrentIndex(int(provider->chapterKeys().indexOf(chapterKey)));

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl::fromLocalFile(testsupport::testDataPath("audio/AudioViewerWindow.qml")));
    if (view.status() != QQuickView::Ready)
        return 1;
    view.resize(800, 900);
    QObject *chapter = view.rootObject()->findChild<QObject *>("chapterView");
    const auto follow = [&] {
        const int index = provider->currentIndex();
        chapter->setProperty("versionId", provider->selectedVersion());
        chapter->setProperty("chapterKey", provider->chapterKeys().value(index));
        chapter->setProperty("scrollController",
                             QVariant::fromValue<QObject *>(provider->scrollControllerFor(provider->selectedVersion(), index)));
    };
    follow();
    QObject::connect(provider.get(), &MainProvider::changed, chapter, follow);
    view.show();

    if (args.contains("ruth")) {
        server.inject({{"path", "/bibles/app/audio/17/8/3.mp3"}, {"delayMs", 60000}});
        playFrom(&audio, ruth, 1, 0);
        downloadBook(&downloads, ruth);
    } else if (args.contains("genesis4")) {
        playFrom(&audio, genesis, 4, 0);
    } else {
        playFrom(&audio, genesis, 1, 14500);
    }
    return app.exec();
}
