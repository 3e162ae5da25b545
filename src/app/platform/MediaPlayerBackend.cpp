/*
 * Plays one recording at a time through Qt Multimedia and turns the player's signals into loads
 * that can be awaited. Setting a source hands it to the player and suspends until the status or
 * error handler stores an outcome and emits sourceSettled, the limit passes, or a newer source
 * takes over. A generation number tells a waiting load whether it is still the latest. The player
 * exists only from the first source on; before that the queries answer as for an idle one.
 */
#include "platform/MediaPlayerBackend.h"

#include "platform/AppError.h"
#include "platform/HttpClient.h"

#include <QAudioOutput>
#include <QPointer>
#include <QCoro/QCoroSignal>

MediaPlayerBackend::MediaPlayerBackend(QObject *parent) : AudioBackend(parent) {}

MediaPlayerBackend::~MediaPlayerBackend()
{
    if (!m_player)
        return;
    // Stopping can change the playback state, and the handlers would then emit from an object
    // already being destroyed. The player is a child and is deleted by the QObject base.
    m_player->disconnect(this);
    m_player->stop();
}

// Made with the first recording: Qt Multimedia's back end reaches for the sound server when it is
// made, which a start that plays nothing need not wait for.
QMediaPlayer *MediaPlayerBackend::player()
{
    if (m_player)
        return m_player;
    m_player = new QMediaPlayer(this);
    m_output = new QAudioOutput(this);
    m_player->setAudioOutput(m_output);
    connect(m_player, &QMediaPlayer::positionChanged, this, &AudioBackend::positionChanged);
    connect(m_player, &QMediaPlayer::durationChanged, this, &AudioBackend::durationChanged);
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this] {
        emit stateChanged();
        emit playbackEvent();
    });
    connect(m_player, &QMediaPlayer::bufferProgressChanged, this, &AudioBackend::playbackEvent);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &MediaPlayerBackend::onMediaStatus);
    connect(m_player, &QMediaPlayer::errorOccurred, this, &MediaPlayerBackend::onError);
    return m_player;
}

QCoro::Task<> MediaPlayerBackend::setFileSource(QString path)
{
    return takeSource(QUrl::fromLocalFile(path));
}

QCoro::Task<> MediaPlayerBackend::setUrlSource(QUrl url)
{
    return takeSource(std::move(url));
}

QCoro::Task<> MediaPlayerBackend::takeSource(QUrl url)
{
    // The earlier load fails with the same words whether it resumes at once and reads this result,
    // or later and finds its generation, say 1, behind the new 2.
    if (m_awaitingSource)
        settle(QStringLiteral("Replaced by another recording"));
    const int generation = ++m_generation;
    m_awaitingSource = true;
    m_errorReported = false;
    m_sourceResult.reset();
    player();
    if (m_player->source() == url)
        m_player->setSource(QUrl()); // the same address again would be ignored
    m_player->setSource(url); // may settle at once

    QPointer<MediaPlayerBackend> self(this);
    const std::chrono::milliseconds limit = m_noDataLimit;
    // Tested before the first wait: a signal emitted inside setSource() has already gone by, and
    // awaiting it would last until the limit.
    while (generation == m_generation && !m_sourceResult) {
        const bool woken = (co_await qCoro(this, &MediaPlayerBackend::sourceSettled, limit)).has_value();
        // The object may be deleted during the wait, so no member may be read before this check.
        if (!self)
            throw AppError(QStringLiteral("The audio player was closed"));
        // A result stored just as the time ran out still counts.
        if (!woken && generation == m_generation && !m_sourceResult) {
            // Cleared first, so that statuses caused by emptying the source settle nothing.
            m_awaitingSource = false;
            m_player->setSource(QUrl()); // stops the transfer
            throw AppError(QStringLiteral("No audio data for %1 ms: %2").arg(limit.count()).arg(HttpClient::describeUrl(url)));
        }
    }
    if (generation != m_generation)
        throw AppError(QStringLiteral("Replaced by another recording"));
    if (!m_sourceResult->isEmpty())
        throw AppError(*m_sourceResult);
}

void MediaPlayerBackend::settle(const QString &error)
{
    // State first, signal last: the woken load reads the result, where an empty text means taken.
    m_awaitingSource = false;
    m_sourceResult = error;
    emit sourceSettled();
}

QCoro::Task<> MediaPlayerBackend::play()
{
    if (!m_player || m_player->source().isEmpty())
        throw AppError(QStringLiteral("No recording to play"));
    // A refused source stays set in the player, so its error is raised here again.
    if (m_player->mediaStatus() == QMediaPlayer::InvalidMedia)
        throw AppError(describeError(m_player->error(), m_player->errorString()));
    m_player->play();
    co_return;
}

void MediaPlayerBackend::pause()
{
    if (m_player)
        m_player->pause();
}

QCoro::Task<> MediaPlayerBackend::seek(qint64 positionMs)
{
    if (m_player)
        m_player->setPosition(positionMs);
    co_return;
}

qint64 MediaPlayerBackend::position() const
{
    return m_player ? m_player->position() : 0;
}

std::optional<qint64> MediaPlayerBackend::duration() const
{
    const qint64 duration = m_player ? m_player->duration() : 0;
    // Qt gives 0 while the length is unknown.
    if (duration <= 0)
        return std::nullopt;
    return duration;
}

bool MediaPlayerBackend::isPlaying() const
{
    return m_player && m_player->playbackState() == QMediaPlayer::PlayingState;
}

AudioBackend::ProcessingState MediaPlayerBackend::processingState() const
{
    switch (m_player ? m_player->mediaStatus() : QMediaPlayer::NoMedia) {
    case QMediaPlayer::LoadingMedia:
        return ProcessingState::Loading;
    case QMediaPlayer::StalledMedia:
    case QMediaPlayer::BufferingMedia:
        return ProcessingState::Buffering;
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferedMedia:
        return ProcessingState::Ready;
    case QMediaPlayer::EndOfMedia:
        return ProcessingState::Completed;
    case QMediaPlayer::NoMedia:
    case QMediaPlayer::InvalidMedia:
        break;
    }
    return ProcessingState::Idle;
}

void MediaPlayerBackend::onMediaStatus(QMediaPlayer::MediaStatus status)
{
    // Only loaded or invalid ends a load; the empty status from clearing a repeated address passes
    // by. When onError() came first the flag is already down, so its message is not overwritten.
    if (m_awaitingSource) {
        if (status == QMediaPlayer::LoadedMedia)
            settle({});
        else if (status == QMediaPlayer::InvalidMedia)
            settle(describeError(m_player->error(), m_player->errorString()));
    }
    emit stateChanged();
    emit playbackEvent();
}

void MediaPlayerBackend::onError(QMediaPlayer::Error error, const QString &text)
{
    if (error == QMediaPlayer::NoError || m_errorReported)
        return;
    m_errorReported = true;
    const QString message = describeError(error, text);
    // A waiting load gets the error as its exception; with nobody waiting it goes out as a signal.
    if (m_awaitingSource)
        settle(message);
    else
        emit playbackError(message);
}

QString MediaPlayerBackend::describeError(QMediaPlayer::Error error, const QString &text) const
{
    const QString scheme = m_player->source().scheme().toLower();
    const bool remote = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    // An https source with a resource error "File not found" becomes the 404 text, while a missing
    // local file with the same words keeps them.
    if (remote && error == QMediaPlayer::ResourceError && text.contains(QLatin1String("not found"), Qt::CaseInsensitive))
        return QStringLiteral("HTTP Status Error: 404");
    if (text.isEmpty())
        return QStringLiteral("The recording cannot be played");
    return text;
}
