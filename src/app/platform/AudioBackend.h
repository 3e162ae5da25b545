#pragma once
// The audio player the audio Bible drives: one recording at a time, from a file on disk or an address
// to stream, with play, pause and seek, and signals for its position, length, state and errors.
// MediaPlayerBackend plays through Qt Multimedia; tests drive a fake.

#include <QObject>
#include <QString>
#include <QUrl>
#include <QCoro/QCoroTask>
#include <optional>

class AudioBackend : public QObject
{
    Q_OBJECT
public:
    enum class ProcessingState {
        Idle,      // nothing loaded, or a source that failed
        Loading,   // a source is being opened
        Buffering, // waiting for data while playing
        Ready,     // loaded and able to play
        Completed, // the recording reached its end
    };

    using QObject::QObject;

    // Hand the player a recording and complete once it has taken it (it may not know its length yet).
    // Fail with an AppError whose text says why when it refuses it or stays without data for too long;
    // a source set later makes an earlier wait fail too. A 404 of an address fails with a text that
    // contains "404".
    virtual QCoro::Task<> setFileSource(QString path) = 0;
    virtual QCoro::Task<> setUrlSource(QUrl url) = 0;
    // Start or resume playing what the player holds; fails when it cannot.
    virtual QCoro::Task<> play() = 0;
    virtual void pause() = 0;
    // Complete once the player is at the position.
    virtual QCoro::Task<> seek(qint64 positionMs) = 0;

    virtual qint64 position() const = 0;
    // The length of the loaded recording, once the player knows it.
    virtual std::optional<qint64> duration() const = 0;
    virtual bool isPlaying() const = 0;
    virtual ProcessingState processingState() const = 0;

signals:
    void positionChanged(qint64 positionMs);
    void durationChanged();
    // The playing flag or the processing state changed (repeats are possible).
    void stateChanged();
    // Any playback event: a state change, buffering progress.
    void playbackEvent();
    // An error of playback that no source or play request waiting at the time has taken.
    void playbackError(const QString &message);
};
