/*
 * Drives one audio backend from three sides: calls by views, signals of the backend, and changes
 * of the reading position. Playing another chapter goes through load, which tries the downloaded
 * file, then the main address, then the fallback, and runs playSafely when asked; loadTiming runs
 * beside it. A coroutine that touches members after a wait first checks that the object still
 * exists and that its work is still wanted. m_currentSource is set once the backend has accepted a
 * source, and is what marks a chapter as loaded.
 */
#include "providers/AudioPlayerProvider.h"

#include "l10n/AppMessages.h"
#include "config/ServerAddresses.h"
#include "platform/AppError.h"
#include "platform/DebugLog.h"
#include "platform/HttpClient.h"
#include "platform/MediaPlayerBackend.h"
#include "providers/MainProvider.h"
#include "services/AudioDownloadService.h"
#include "providers/NavigationService.h"

#include <QRegularExpression>

namespace {
std::unique_ptr<AudioBackend> makeMediaPlayer()
{
    auto player = std::make_unique<MediaPlayerBackend>();
    player->setNoDataLimit(audioNoDataLimit());
    return player;
}

// Addresses of the release-asset host are checked with a HEAD before streaming: its files answer
// with a redirect to where they are stored.
bool isOnReleaseAssetHost(const QUrl &address)
{
    // The slash ends the last path segment: without it a base ending in /audio would also match
    // /audio-old.
    const QString base = ServerAddresses::releaseAssetBase() + QLatin1Char('/');
    return address.toString().startsWith(base, Qt::CaseInsensitive);
}

QString refusedAddress(const QUrl &address)
{
    return QStringLiteral("Audio address refused: ") + HttpClient::describeUrl(address);
}

// The address to stream: a redirect's target (which must be safe), else the address itself. A 404
// fails with "HTTP Status Error: 404"; a network failure fails with its text.
QCoro::Task<QUrl> resolveNativeStreamUrl(QUrl address)
{
    // Other addresses go to the player unchanged, without a request.
    if (!isOnReleaseAssetHost(address))
        co_return address;
    HttpOptions options;
    options.headers = {{"Accept", "audio/mpeg, application/octet-stream"}};
    options.inactivityTimeout = audioNoDataLimit();
    const HttpResponse response = co_await HttpClient::head(address, options);
    // The number in this text is what friendlyAudioError looks for when it chooses the message
    // about a missing chapter.
    if (response.status == 404)
        throw AppError(QStringLiteral("HTTP Status Error: 404"));
    // Fails when no HTTP status came back, or for an error other than HttpStatus. An error status
    // of kind HttpStatus, such as 403, passes through here, and the address itself is returned for
    // the player to try.
    if (response.status == 0 || (!response.ok() && response.error != HttpError::HttpStatus))
        throw AppError(response.errorText);
    const QByteArray location = response.header("Location").trimmed();
    if (response.status >= 300 && response.status <= 399 && !location.isEmpty()) {
        // Location may be relative: /files/3.mp3 takes its scheme and host from the address that
        // was asked.
        const QUrl target = address.resolved(QUrl::fromEncoded(location));
        if (!HttpClient::isSafeAddress(target))
            throw AppError(refusedAddress(target));
        co_return target;
    }
    co_return address;
}

// Runs a task whose failure only needs logging.
QCoro::Task<> logFailure(QCoro::Task<> task, QString what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        debugLog(what + ::errorText(e));
    }
}
} // namespace

AudioPlayerProvider::AudioPlayerProvider(MainProvider *provider, QObject *parent)
    : AudioPlayerProvider(provider, makeMediaPlayer(), parent)
{
}

AudioPlayerProvider::AudioPlayerProvider(MainProvider *provider, std::unique_ptr<AudioBackend> backend, QObject *parent)
    : QObject(parent), m_player(std::move(backend)), m_mainProvider(provider)
{
    subscribe();
}

AudioPlayerProvider::~AudioPlayerProvider()
{
    dispose();
}

void AudioPlayerProvider::subscribe()
{
    AudioBackend *player = m_player.get();
    connect(player, &AudioBackend::positionChanged, this, &AudioPlayerProvider::onPosition);
    connect(player, &AudioBackend::durationChanged, this, [this] {
        updateActiveVerse();
        emit changed(); // the bar shows the length once known
    });
    connect(player, &AudioBackend::stateChanged, this, &AudioPlayerProvider::onPlayerState);
    connect(player, &AudioBackend::playbackEvent, this, &AudioPlayerProvider::onPlaybackEvent);
    connect(player, &AudioBackend::playbackError, this, &AudioPlayerProvider::onPlaybackError);
    // MainProvider is optional: without one the player works, but does not follow the reader.
    if (m_mainProvider)
        connect(m_mainProvider, &MainProvider::changed, this, &AudioPlayerProvider::onReadingChanged);
}

void AudioPlayerProvider::dispose()
{
    // The destructor calls this too, so a second call must do nothing.
    if (m_disposed)
        return;
    m_disposed = true;
    // Raising both numbers makes the running load and timing load stale; together with m_disposed
    // this stops them at their next check.
    ++m_timingRequest;
    ++m_loadRequest;
    if (m_player) {
        // Disconnected before the pause, so the state change it causes does not come back to
        // onPlayerState.
        m_player->disconnect(this);
        m_player->pause();
    }
    if (m_mainProvider)
        m_mainProvider->disconnect(this);
}

bool AudioPlayerProvider::isPlaying() const
{
    return m_player->isPlaying();
}

bool AudioPlayerProvider::isBuffering() const
{
    const AudioBackend::ProcessingState state = m_player->processingState();
    return state == AudioBackend::ProcessingState::Loading || state == AudioBackend::ProcessingState::Buffering;
}

std::optional<qint64> AudioPlayerProvider::duration() const
{
    return m_player->duration();
}

bool AudioPlayerProvider::isCurrent(const QString &book, int chapter) const
{
    return m_currentBook == book && m_currentChapter == chapter;
}

bool AudioPlayerProvider::isLoadedFrom(const QString &book, int chapter, AudioVersion version) const
{
    // The source is empty while a load runs and after a failed one, so asking for the same chapter
    // then starts a new load.
    return isCurrent(book, chapter) && m_currentSource && m_version == version;
}

QCoro::Task<> AudioPlayerProvider::openAndPlay(QString book, QString language, int chapter, AudioVersion version)
{
    // Worked out before m_version is overwritten, since isLoadedFrom compares against the old
    // value.
    const bool alreadyLoaded = isLoadedFrom(book, chapter, version);
    m_version = version;
    m_isExpanded = true;
    emit changed();
    if (!alreadyLoaded)
        co_await load(std::move(book), std::move(language), chapter, true);
}

QCoro::Task<> AudioPlayerProvider::toggle(QString book, QString language, int chapter, AudioVersion version)
{
    if (isLoadedFrom(book, chapter, version)) {
        m_version = version;
        if (m_player->isPlaying())
            m_player->pause();
        else
            co_await m_player->play();
        co_return;
    }
    m_version = version;
    // load reads the source to use from m_version, so the assignment has to come first.
    co_await load(std::move(book), std::move(language), chapter, true);
}

void AudioPlayerProvider::collapse()
{
    // Closes the bar without touching playback.
    m_isExpanded = false;
    emit changed();
}

QCoro::Task<> AudioPlayerProvider::seek(qint64 positionMs)
{
    // The provider may be deleted or disposed while the backend seeks; the guarded pointer shows
    // the first, m_disposed the second.
    QPointer<AudioPlayerProvider> self(this);
    co_await m_player->seek(positionMs);
    if (!self || m_disposed)
        co_return;
    // Moves the verse at once, without waiting for the next position signal.
    updateActiveVerse();
}

void AudioPlayerProvider::openAndPlay(const QString &book, const QString &language, int chapter, const QString &version)
{
    // An unknown source name does nothing. The AudioVersion argument selects the coroutine
    // overload, which takes its strings by value because it can outlive the caller's references.
    if (const std::optional<AudioVersion> source = audioVersionFromName(version))
        openAndPlay(QString(book), QString(language), chapter, *source); // not waited for
}

void AudioPlayerProvider::toggle(const QString &book, const QString &language, int chapter, const QString &version)
{
    if (const std::optional<AudioVersion> source = audioVersionFromName(version))
        logFailure(toggle(QString(book), QString(language), chapter, *source), QStringLiteral("Audio toggle failed: "));
}

void AudioPlayerProvider::seekTo(qint64 positionMs)
{
    seek(positionMs); // not waited for
}

QString AudioPlayerProvider::audioSourceFor(const QString &versionId, const QString &language)
{
    const std::optional<AudioVersion> source = audioVersionForBible(versionId, language);
    return source ? audioVersionName(*source) : QString();
}

bool AudioPlayerProvider::hasAudio(const QString &source, const QString &book, const QString &language, int chapter)
{
    const std::optional<AudioVersion> version = audioVersionFromName(source);
    // An unknown source name counts as no audio.
    return version && audioUrlFor(*version, book, language, chapter).has_value();
}

QString AudioPlayerProvider::friendlyAudioError(const QString &failure)
{
    // The digit checks on both sides accept "Error: 404" but refuse 14045 and 4040.
    static const QRegularExpression notFound(QStringLiteral("(?<![0-9])404(?![0-9])"));
    return AppMessages::instance().text(failure.contains(notFound) ? QStringLiteral("audio_unavailable_chapter")
                                                                   : QStringLiteral("audio_play_failed"));
}

// Makes the chapter current at once, then looks for a source that the backend accepts. Failures
// end up in m_errorText and the log. A load overtaken by a newer one returns without changing
// state, since the members then belong to the newer request.
QCoro::Task<> AudioPlayerProvider::load(QString book, QString language, int chapter, bool autoplay)
{
    const int request = ++m_loadRequest;
    QPointer<AudioPlayerProvider> self(this);
    // Checked after each wait for a source. The pointer is tested first because isCurrentLoad
    // reads members.
    auto current = [&self, request] { return self && self->isCurrentLoad(request); };
    // Copied because m_version can change during the waits, while the fallback address must belong
    // to the same source as the first.
    const AudioVersion version = m_version;
    const std::optional<QUrl> primary = audioUrlFor(version, book, language, chapter);
    m_currentBook = book;
    m_currentChapter = chapter;
    // Emptied before loadTiming starts: should the timing be there at once, updateActiveVerse
    // finds no source and cannot pair the new timing with the old recording.
    m_currentSource.reset();
    m_errorText.reset();
    loadTiming(book, language, chapter); // not waited for
    if (!primary) {
        m_isLoading = false;
        m_errorText = AppMessages::instance().text(QStringLiteral("audio_none_for_book"));
        emit changed();
        co_return;
    }
    m_isLoading = true;
    emit changed();

    if (const std::optional<QString> file = AudioDownloadService::localFileIfPresent(version, book, language, chapter)) {
        // Success is only noted here, so that the one stale check below covers both outcomes.
        bool taken = false;
        try {
            co_await m_player->setFileSource(*file);
            taken = true;
        } catch (const std::exception &e) {
            if (current())
                debugLog(QStringLiteral("Audio file refused, streaming instead: ") + *file + QStringLiteral(": ") + ::errorText(e));
        }
        if (!current())
            co_return;
        if (taken) {
            m_currentSource = *file;
            m_isLoading = false;
            updateActiveVerse();
            emit changed();
            if (autoplay)
                co_await playSafely();
            co_return;
        }
    }

    QList<QUrl> addresses{*primary};
    // The fallback is optional, so the loop tries one or two addresses.
    if (const std::optional<QUrl> fallback = audioFallbackUrlFor(version, book, language, chapter))
        addresses.append(*fallback);
    QString failure; // the last one is kept
    for (const QUrl &address : addresses) {
        try {
            co_await setSource(address, request);
            // setSource also returns normally when it was overtaken, so a return alone does not
            // prove that the source was set.
            if (!current())
                co_return;
            m_currentSource = address.toString();
            break;
        } catch (const std::exception &e) {
            if (!current())
                co_return;
            // A later failure replaces an earlier one: when the main address gives 404 and the
            // fallback then times out, the reader sees the general message, not the one about a
            // missing chapter.
            failure = ::errorText(e);
        }
    }

    m_isLoading = false;
    // Still empty means that every address failed.
    if (!m_currentSource) {
        m_errorText = friendlyAudioError(failure);
        debugLog(QStringLiteral("Audio load failed for ") + primary->toString() + QStringLiteral(": ") + failure);
        emit changed();
        co_return;
    }
    // The timing may have arrived during the load, when updateActiveVerse still had to answer with
    // no verse.
    updateActiveVerse();
    emit changed();
    if (autoplay)
        co_await playSafely();
}

QCoro::Task<> AudioPlayerProvider::setSource(QUrl address, int request)
{
    // Checked before any request goes out; resolveNativeStreamUrl applies the same check to a
    // redirect's target.
    if (!HttpClient::isSafeAddress(address))
        throw AppError(refusedAddress(address));
    QPointer<AudioPlayerProvider> self(this);
    const QUrl resolved = co_await resolveNativeStreamUrl(address);
    // The HEAD can take a while. Without this check an overtaken load would put its chapter into
    // the player over the newer one.
    if (!self || !isCurrentLoad(request))
        co_return;
    co_await m_player->setUrlSource(resolved);
}

// Turns a failure to start into m_errorText and a log line instead of passing it on, as load's
// callers mostly do not wait for it.
QCoro::Task<> AudioPlayerProvider::playSafely()
{
    m_errorText.reset();
    QPointer<AudioPlayerProvider> self(this);
    try {
        co_await m_player->play();
    } catch (const std::exception &e) {
        if (!self || m_disposed)
            co_return;
        const QString failure = ::errorText(e);
        m_isLoading = false;
        m_errorText = friendlyAudioError(failure);
        debugLog(QStringLiteral("Audio play failed for ") + m_currentSource.value_or(QString()) + QStringLiteral(": ") + failure);
        emit changed();
    }
}

QCoro::Task<> AudioPlayerProvider::loadTiming(QString book, QString language, int chapter)
{
    // Counted apart from m_loadRequest, because the timing arrives independently of the audio
    // source.
    const int request = ++m_timingRequest;
    m_timing.reset();
    // No signal here: load emits changed() soon after this call returns.
    m_activeVerse.reset();
    QPointer<AudioPlayerProvider> self(this);
    std::optional<AudioChapterTiming> timing = co_await m_timingService.load(m_version, book, language, chapter);
    if (!self || m_disposed || m_timingRequest != request)
        co_return;
    m_timing = std::move(timing);
    // Whichever of timing and source comes last makes the verse appear; load makes the same call
    // once its source is set.
    updateActiveVerse();
}

// Works out the verse afresh from the whole state, so it can be called after any change. There is
// none while loading, without a source, length or timing, after the end, or when the timing does
// not fit the recording's length.
void AudioPlayerProvider::updateActiveVerse()
{
    std::optional<int> verse;
    const std::optional<qint64> length = m_player->duration();
    if (!m_isLoading && m_currentSource && length && m_player->processingState() != AudioBackend::ProcessingState::Completed
        && m_timing && m_timing->matchesDuration(*length)) {
        if (const std::optional<AudioVerseTiming> entry = m_timing->at(m_player->position()))
            verse = entry->verse;
    }
    // Position signals come often; changed() goes out only when the verse differs.
    if (verse != m_activeVerse && !m_disposed) {
        m_activeVerse = verse;
        emit changed();
    }
}

void AudioPlayerProvider::onPosition(qint64 positionMs)
{
    updateActiveVerse();
    // Compares whole seconds: after 4200 ms a position of 4900 is dropped and 5010 is passed on. A
    // jump back to 3000 passes too, and so does the first position.
    if (m_passedPosition && positionMs / 1000 == *m_passedPosition / 1000)
        return;
    m_passedPosition = positionMs;
    emit lowFrequencyPositionChanged();
}

void AudioPlayerProvider::onPlayerState()
{
    const std::pair<bool, AudioBackend::ProcessingState> state{m_player->isPlaying(), m_player->processingState()};
    // The backend may signal without a change in this pair. Dropping repeats also keeps one ending
    // from moving the reader on twice.
    if (m_lastPlayerState == state)
        return;
    // Stored before anything is emitted, so a signal raised by a listener is compared with the new
    // state.
    m_lastPlayerState = state;
    if (state.first && m_errorText)
        m_errorText.reset();
    updateActiveVerse();
    emit changed();
    if (state.second == AudioBackend::ProcessingState::Completed)
        onAudioCompleted();
}

void AudioPlayerProvider::onPlaybackEvent()
{
    // Clears an old error when playback turns out to be running although the pair compared in
    // onPlayerState did not change.
    if (m_player->isPlaying() && m_errorText) {
        m_errorText.reset();
        emit changed();
    }
}

void AudioPlayerProvider::onPlaybackError(const QString &message)
{
    // An error that arrives while audio plays or a source is loaded is not shown.
    if (m_player->isPlaying() || m_currentSource)
        return;
    m_isLoading = false;
    m_errorText = friendlyAudioError(message);
    debugLog(QStringLiteral("Audio playback failed: ") + message);
    emit changed();
}

void AudioPlayerProvider::onReadingChanged()
{
    if (!m_mainProvider || m_disposed)
        return;
    const std::optional<Verse> &verse = m_mainProvider->currentVerse();
    if (!verse)
        return;
    const QString book = verse->book();
    const int chapter = verse->chapter();
    const QString versionId = m_mainProvider->selectedVersion();
    // MainProvider::changed carries no detail, so the last book, chapter and version tell a real
    // move from other changes.
    if (m_lastBook == book && m_lastChapter == chapter && m_lastVersionId == versionId)
        return;
    // Remembered even when no audio is active. If the reader stays on chapter 3 and starts the
    // audio of chapter 5, later unrelated changes do not pull the audio back to 3.
    m_lastBook = book;
    m_lastChapter = chapter;
    m_lastVersionId = versionId;
    if (!m_currentSource && !m_isLoading)
        return;
    // Nothing to load when the chapter is already current and the new version uses the same audio
    // source.
    if (isCurrent(book, chapter) && versionLangMatches(versionId))
        return;

    const QString language = languageFor(versionId);
    const std::optional<AudioVersion> source = audioVersionForBible(versionId, language);
    if (!source) {
        m_player->pause();
        m_currentSource.reset();
        m_currentBook.reset();
        m_currentChapter.reset();
        // Makes a running load stale. Such a load returns without clearing m_isLoading, so that
        // has to happen here.
        ++m_loadRequest;
        m_isLoading = false;
        ++m_timingRequest;
        m_timing.reset();
        m_activeVerse.reset();
        m_isExpanded = false;
        emit changed();
        return;
    }
    // Completed counts as playing: when a recording ends, onAudioCompleted moves the reader, and
    // the next chapter has to start by itself.
    const bool autoplay = m_player->isPlaying() || m_player->processingState() == AudioBackend::ProcessingState::Completed;
    m_version = *source;
    load(book, language, chapter, autoplay); // not waited for
}

void AudioPlayerProvider::onAudioCompleted()
{
    // Moves the reader forward and loads nothing itself; the change of position comes back through
    // onReadingChanged, which starts the next chapter.
    if (!m_currentSource || !m_mainProvider)
        return;
    if (PageController *pageController = m_mainProvider->pageController())
        NavigationService::handleNavigation(true, *m_mainProvider, pageController); // not waited for
}

QString AudioPlayerProvider::languageFor(const QString &versionId) const
{
    // Needs a MainProvider; onReadingChanged checks for one before it gets here.
    return m_mainProvider->versionLanguage(versionId);
}

bool AudioPlayerProvider::versionLangMatches(const QString &versionId) const
{
    // Compares an optional with a plain value, so a version without audio does not match.
    return audioVersionForBible(versionId, languageFor(versionId)) == m_version;
}
