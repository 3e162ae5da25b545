/*
 * Works out what the player bar shows from the reader, the player and the download service, and
 * passes the bar's buttons back to them. Nothing derived is stored: chapter() puts the shown
 * chapter together anew for each getter or action that needs it. A change in any of the three
 * holders ends in refresh(), which emits both signals so that the bindings read the getters again.
 * The holders are weak pointers and may be null at any time.
 */
#include "widgets/AudioPlayerPopupState.h"

#include "l10n/AppMessages.h"
#include "platform/DebugLog.h"
#include "providers/AudioPlayerProvider.h"
#include "providers/MainProvider.h"
#include "services/AudioDownloadService.h"

#include <algorithm>

namespace {
// Starts a book download whose end nobody waits for; a failure of its folder is logged.
QCoro::Task<> downloadInBackground(QPointer<AudioDownloadService> downloads, AudioVersion version, QString book,
                                   QString language)
{
    if (!downloads)
        co_return;
    // Nobody awaits this task, so an exception has to be caught here or it would go unnoticed.
    try {
        co_await downloads->downloadBook(version, std::move(book), std::move(language));
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Audio download failed: ") + QString::fromUtf8(e.what()));
    }
}
} // namespace

AudioPlayerPopupState::AudioPlayerPopupState(QObject *parent) : QObject(parent) {}

// Goes through the setters so that the signals get connected. A null argument equals the initial
// pointer, and its setter returns at once.
AudioPlayerPopupState::AudioPlayerPopupState(MainProvider *reading, AudioPlayerProvider *player,
                                             AudioDownloadService *downloads, QObject *parent)
    : QObject(parent)
{
    setReading(reading);
    setPlayer(player);
    setDownloads(downloads);
}

MainProvider *AudioPlayerPopupState::reading() const
{
    return m_reading;
}

AudioPlayerProvider *AudioPlayerPopupState::player() const
{
    return m_player;
}

AudioDownloadService *AudioPlayerPopupState::downloads() const
{
    return m_downloads;
}

void AudioPlayerPopupState::setReading(MainProvider *reading)
{
    if (m_reading == reading)
        return;
    // Without this, changes of the replaced holder would go on refreshing the bar.
    if (m_reading)
        m_reading->disconnect(this);
    m_reading = reading;
    if (reading)
        connect(reading, &MainProvider::changed, this, &AudioPlayerPopupState::refresh);
    refresh();
}

void AudioPlayerPopupState::setPlayer(AudioPlayerProvider *player)
{
    if (m_player == player)
        return;
    if (m_player)
        m_player->disconnect(this);
    m_player = player;
    if (player) {
        connect(player, &AudioPlayerProvider::changed, this, &AudioPlayerPopupState::refresh);
        // Passed on directly instead of through refresh(), so a position tick makes only the
        // slider and time properties be read again and starts no download check.
        connect(player, &AudioPlayerProvider::lowFrequencyPositionChanged, this, &AudioPlayerPopupState::positionChanged);
    }
    refresh();
}

void AudioPlayerPopupState::setDownloads(AudioDownloadService *downloads)
{
    if (m_downloads == downloads)
        return;
    if (m_downloads)
        m_downloads->disconnect(this);
    m_downloads = downloads;
    if (downloads)
        connect(downloads, &AudioDownloadService::changed, this, &AudioPlayerPopupState::refresh);
    refresh();
}

void AudioPlayerPopupState::refresh()
{
    // A book already on disk is found once per run while the bar shows its download control.
    const std::optional<Chapter> shown = chapter();
    if (m_downloads && shown && shown->source && shown->bookIndex >= 0)
        m_downloads->ensureChecked(*shown->source, shown->bookIndex);
    emit changed();
    // The slider and the time text notify through this signal but also depend on the player's
    // duration, so a general change has to announce them too.
    emit positionChanged();
}

std::optional<AudioPlayerPopupState::Chapter> AudioPlayerPopupState::chapter() const
{
    // A chapter therefore implies a live reader and an expanded player; title() and togglePlay()
    // use m_player without a check because of this.
    if (!m_reading || !m_player || !m_player->isExpanded())
        return std::nullopt;
    const std::optional<Verse> &verse = m_reading->currentVerse();
    const QList<BibleVersion> &versions = m_reading->availableVersions();
    if (!verse || versions.isEmpty())
        return std::nullopt;
    const QString versionId = m_reading->selectedVersion();
    const auto reading = std::find_if(versions.cbegin(), versions.cend(),
                                      [&versionId](const BibleVersion &version) { return version.id == versionId; });
    Chapter shown;
    // A selected id that is not in the list falls back to the language of the first version, while
    // the source is still looked up by the selected id.
    shown.language = (reading != versions.cend() ? *reading : versions.first()).language;
    shown.source = audioVersionForBible(versionId, shown.language);
    // Book and chapter fall back to the reader's verse separately, each when the player has none.
    shown.book = m_player->currentBook().value_or(verse->book());
    shown.chapter = m_player->currentChapter().value_or(verse->chapter());
    // The source is tested first because it is dereferenced for the address; available therefore
    // implies a source.
    shown.available = shown.source && audioUrlFor(*shown.source, shown.book, shown.language, shown.chapter);
    shown.bookIndex = canonicalBookIndex(shown.book, shown.language);
    return shown;
}

bool AudioPlayerPopupState::isShown() const
{
    return chapter().has_value();
}

QString AudioPlayerPopupState::title() const
{
    const std::optional<Chapter> shown = chapter();
    if (!shown)
        return {};
    QString text = shown->book + QLatin1Char(' ') + QString::number(shown->chapter);
    // With an active verse the title reads like "John 3:16", otherwise "John 3".
    if (const std::optional<int> verse = m_player->activeVerse())
        text += QLatin1Char(':') + QString::number(*verse);
    return text;
}

bool AudioPlayerPopupState::isPlayEnabled() const
{
    const std::optional<Chapter> shown = chapter();
    return shown && shown->available;
}

bool AudioPlayerPopupState::isPlayBusy() const
{
    return m_player && (m_player->isBuffering() || m_player->isLoading());
}

bool AudioPlayerPopupState::isPlaying() const
{
    return m_player && m_player->isPlaying();
}

QString AudioPlayerPopupState::errorText() const
{
    // An error is reported only while nothing plays and no source is loaded.
    if (!m_player || m_player->isPlaying() || m_player->currentSource())
        return {};
    return m_player->errorText().value_or(QString());
}

// The guard for every use of the download service here: when it is true, the service, the source
// and a valid book index are all present, so the callers may dereference them.
bool AudioPlayerPopupState::hasDownloadControl() const
{
    const std::optional<Chapter> shown = chapter();
    return m_downloads && shown && shown->source && shown->bookIndex >= 0;
}

bool AudioPlayerPopupState::isDownloading() const
{
    const std::optional<Chapter> shown = chapter();
    // hasDownloadControl() must stay on the left: it keeps an empty chapter or source from being
    // dereferenced.
    return hasDownloadControl() && m_downloads->isDownloading(*shown->source, shown->bookIndex);
}

double AudioPlayerPopupState::downloadFraction() const
{
    const std::optional<Chapter> shown = chapter();
    if (!hasDownloadControl())
        return -1;
    const std::optional<BookDownloadProgress> progress = m_downloads->progress(*shown->source, shown->bookIndex);
    // Also keeps the division below from a zero total. With 3 of 50 done the result is 0.06.
    if (!progress || progress->total == 0 || progress->completed == 0)
        return -1;
    return double(progress->completed) / progress->total;
}

bool AudioPlayerPopupState::isDownloaded() const
{
    const std::optional<Chapter> shown = chapter();
    return hasDownloadControl() && m_downloads->isDownloadedCached(*shown->source, shown->bookIndex);
}

QString AudioPlayerPopupState::downloadTooltip() const
{
    return AppMessages::instance().text(isDownloaded() ? QStringLiteral("audio_downloaded_tap_to_remove")
                                                       : QStringLiteral("audio_download_book"));
}

qint64 AudioPlayerPopupState::knownDuration() const
{
    // A missing or negative duration becomes 0, which the slider and the time text take as
    // unknown.
    return m_player ? std::max<qint64>(0, m_player->duration().value_or(0)) : 0;
}

bool AudioPlayerPopupState::isSliderEnabled() const
{
    return knownDuration() > 0;
}

double AudioPlayerPopupState::sliderMaximum() const
{
    const qint64 duration = knownDuration();
    // A maximum of 1 keeps the slider's range from being empty while the duration is unknown.
    return duration > 0 ? double(duration) : 1.0;
}

double AudioPlayerPopupState::sliderValue() const
{
    const qint64 duration = knownDuration();
    if (duration <= 0)
        return 0;
    // The reported position may lie past the end: 60250 in a track of 60000 gives 60000, so the
    // value stays within sliderMaximum().
    return double(std::clamp<qint64>(m_player->lowFrequencyPosition(), 0, duration));
}

QString AudioPlayerPopupState::timeText() const
{
    const qint64 duration = knownDuration();
    if (duration <= 0)
        return unknownTimeText();
    return formatTime(m_player->lowFrequencyPosition()) + QStringLiteral(" / ") + formatTime(duration);
}

QString AudioPlayerPopupState::formatTime(qint64 ms)
{
    // Rounds down to whole seconds, so 999 ms gives "0:00"; a negative time counts as 0.
    const qint64 seconds = std::max<qint64>(0, ms) / 1000;
    return QString::number((seconds / 60) % 60) + QLatin1Char(':') + QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void AudioPlayerPopupState::togglePlay()
{
    const std::optional<Chapter> shown = chapter();
    if (!shown || !shown->available)
        return;
    m_player->toggle(shown->book, shown->language, shown->chapter, audioVersionName(*shown->source));
}

void AudioPlayerPopupState::pressDownload()
{
    const std::optional<Chapter> shown = chapter();
    // A press during a running download does nothing; stopping it is left to cancelDownload().
    if (!hasDownloadControl() || isDownloading())
        return;
    // Decided by the service's cached answer, the same one isDownloaded() shows, so the press does
    // what the button displays.
    if (m_downloads->isDownloadedCached(*shown->source, shown->bookIndex))
        m_downloads->deleteBook(*shown->source, shown->bookIndex);
    else
        downloadInBackground(m_downloads, *shown->source, shown->book, shown->language); // not waited for
}

void AudioPlayerPopupState::cancelDownload()
{
    const std::optional<Chapter> shown = chapter();
    if (hasDownloadControl())
        m_downloads->cancel(*shown->source, shown->bookIndex);
}

void AudioPlayerPopupState::seekTo(double positionMs)
{
    // Ignored while the duration is unknown, when the slider only has its placeholder range.
    if (m_player && isSliderEnabled())
        m_player->seekTo(qRound64(positionMs));
}

void AudioPlayerPopupState::close()
{
    if (m_player)
        m_player->collapse();
}
