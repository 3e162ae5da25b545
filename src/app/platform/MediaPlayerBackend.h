#pragma once
// The audio player of the product: a QMediaPlayer with its QAudioOutput (the gstreamer backend on
// Linux). A source counts as taken when the player reports it loaded; an error or no progress within
// audioNoDataLimit() fails the wait. gstreamer calls a 404 stream "File not found": that error is
// reported as "HTTP Status Error: 404". Only the first error of a source counts (gstreamer follows it
// with "Internal data stream error." and others).

#include "platform/AudioBackend.h"

#include <QMediaPlayer>
#include <chrono>

class QAudioOutput;

class MediaPlayerBackend : public AudioBackend
{
    Q_OBJECT
public:
    explicit MediaPlayerBackend(QObject *parent = nullptr);
    ~MediaPlayerBackend() override;

    QCoro::Task<> setFileSource(QString path) override;
    QCoro::Task<> setUrlSource(QUrl url) override;
    QCoro::Task<> play() override;
    void pause() override;
    QCoro::Task<> seek(qint64 positionMs) override;

    qint64 position() const override;
    std::optional<qint64> duration() const override;
    bool isPlaying() const override;
    ProcessingState processingState() const override;

    // How long a source may stay without being taken before its wait fails (30 s unless set).
    void setNoDataLimit(std::chrono::milliseconds limit) { m_noDataLimit = limit; }

signals:
    // The latest source was taken or refused, or replaced by another.
    void sourceSettled();

private:
    QCoro::Task<> takeSource(QUrl url);
    void onMediaStatus(QMediaPlayer::MediaStatus status);
    void onError(QMediaPlayer::Error error, const QString &text);
    QString describeError(QMediaPlayer::Error error, const QString &text) const;
    QMediaPlayer *player();
    void settle(const QString &error);

    QMediaPlayer *m_player = nullptr; // made with the first recording
    QAudioOutput *m_output = nullptr;
    std::chrono::milliseconds m_noDataLimit{30000};
    int m_generation = 0;      // of the latest source
    bool m_awaitingSource = false;
    std::optional<QString> m_sourceResult; // of the latest source: empty when taken, else the error
    bool m_errorReported = false; // the latest source's first error was passed on
};
