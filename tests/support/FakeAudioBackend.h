#pragma once
// An audio player for tests: it records the sources it is given, takes them at once (or holds them
// until released, or refuses them as told), and lets the test set its length and position and play a
// recording to its end.

#include "platform/AppError.h"
#include "platform/AudioBackend.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QStringList>
#include <functional>

namespace testsupport {

class FakeAudioBackend : public AudioBackend
{
    Q_OBJECT
public:
    // "file:<path>" or "url:<address>", in the order given.
    QStringList sources;
    int playCount = 0;
    int pauseCount = 0;
    // Refuses a source with this text when it returns one (for example "HTTP Status Error: 404").
    std::function<QString(const QString &source)> refuse;
    // Every source stays pending until release() while set.
    bool holdSources = false;
    // The length the player reports once it takes a source; none keeps it unknown.
    std::optional<qint64> durationOnLoad = 60000;

    QCoro::Task<> setFileSource(QString path) override { return take(QStringLiteral("file:") + path); }
    QCoro::Task<> setUrlSource(QUrl url) override { return take(QStringLiteral("url:") + url.toString()); }

    QCoro::Task<> play() override
    {
        ++playCount;
        setPlaying(true);
        co_return;
    }
    void pause() override
    {
        ++pauseCount;
        setPlaying(false);
    }
    QCoro::Task<> seek(qint64 positionMs) override
    {
        setPosition(positionMs);
        co_return;
    }

    qint64 position() const override { return m_position; }
    std::optional<qint64> duration() const override { return m_duration; }
    bool isPlaying() const override { return m_playing; }
    ProcessingState processingState() const override { return m_state; }

    // Lets every held source be taken (in the order given).
    void release()
    {
        holdSources = false;
        emit released();
    }
    void setPosition(qint64 positionMs)
    {
        m_position = positionMs;
        emit positionChanged(positionMs);
    }
    // The recording reached its end: the player stops with its state completed.
    void complete()
    {
        m_playing = false;
        m_state = ProcessingState::Completed;
        m_position = m_duration.value_or(0);
        emit stateChanged();
    }
    void failPlayback(const QString &message) { emit playbackError(message); }

signals:
    void released();

private:
    QCoro::Task<> take(QString source)
    {
        sources.append(source);
        m_state = ProcessingState::Loading;
        m_duration.reset();
        emit stateChanged();
        QPointer<FakeAudioBackend> self(this);
        while (holdSources) {
            co_await qCoro(this, &FakeAudioBackend::released);
            if (!self)
                co_return;
        }
        if (refuse) {
            const QString refusal = refuse(source);
            if (!refusal.isEmpty()) {
                m_state = ProcessingState::Idle;
                emit stateChanged();
                throw AppError(refusal);
            }
        }
        m_state = ProcessingState::Ready;
        m_position = 0;
        m_duration = durationOnLoad;
        emit durationChanged();
        emit stateChanged();
    }

    void setPlaying(bool playing)
    {
        m_playing = playing;
        if (playing && m_state == ProcessingState::Completed)
            m_state = ProcessingState::Ready;
        emit stateChanged();
        emit playbackEvent();
    }

    bool m_playing = false;
    ProcessingState m_state = ProcessingState::Idle;
    qint64 m_position = 0;
    std::optional<qint64> m_duration;
};

} // namespace testsupport
