#pragma once
// The audio Bible's player state: which chapter is loaded and from where, whether a load runs, the
// error to show, the verse being spoken and whether the player bar is open. It owns the one audio
// player of the application and the verse-timing loader, and lives for the whole run.
//
// A chapter plays from its downloaded file when there is one, else streams from its address (for the
// release-asset host after a HEAD that resolves a redirect), else from its fallback address. Every load
// and timing load carries a request number; a newer one makes the older ones stale, so only the last
// chapter asked for sets the source, the texts and the verse. The active verse follows the position
// through the chapter's timing while the timing's length matches the recording's.
//
// It follows the reader: when the reading position moves to another chapter or version while audio is
// active, it loads that chapter (playing on when it was playing or had just ended); a version without
// audio stops it and closes the bar. When a recording ends it moves the reader to the next chapter,
// which then loads and plays.
//
// Addresses handed to the player, redirect targets included, must be https or http to a loopback host;
// the HEAD gives up after audioNoDataLimit() without data.
//
// Every change emits changed(); the position, in whole seconds, emits lowFrequencyPositionChanged().

#include "platform/AudioBackend.h"
#include "platform/ProvidedInstance.h"
#include "services/AudioSources.h"
#include "services/AudioTimingService.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>
#include <optional>

class MainProvider;

class AudioPlayerProvider : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString currentBook READ currentBookText NOTIFY changed)
    Q_PROPERTY(int currentChapter READ currentChapterNumber NOTIFY changed) // 0: none
    Q_PROPERTY(int activeVerse READ activeVerseNumber NOTIFY changed)       // 0: none
    Q_PROPERTY(QString version READ versionName NOTIFY changed)
    Q_PROPERTY(QString currentSource READ currentSourceText NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorTextOrEmpty NOTIFY changed)
    Q_PROPERTY(bool isExpanded READ isExpanded NOTIFY changed)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY changed)
    Q_PROPERTY(bool isBuffering READ isBuffering NOTIFY changed)
    Q_PROPERTY(qint64 duration READ durationMs NOTIFY changed)                 // 0: unknown
    Q_PROPERTY(qint64 position READ lowFrequencyPosition NOTIFY lowFrequencyPositionChanged)

public:
    // Plays through Qt Multimedia.
    explicit AudioPlayerProvider(MainProvider *provider, QObject *parent = nullptr);
    // Plays through the given player (tests).
    AudioPlayerProvider(MainProvider *provider, std::unique_ptr<AudioBackend> backend, QObject *parent = nullptr);
    ~AudioPlayerProvider() override;

    MainProvider *mainProvider() const { return m_mainProvider; }
    AudioBackend *player() const { return m_player.get(); }

    const std::optional<QString> &currentBook() const { return m_currentBook; }
    std::optional<int> currentChapter() const { return m_currentChapter; }
    std::optional<int> activeVerse() const { return m_activeVerse; }
    AudioVersion version() const { return m_version; }
    const std::optional<QString> &currentSource() const { return m_currentSource; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &errorText() const { return m_errorText; }
    bool isExpanded() const { return m_isExpanded; }
    const std::optional<AudioChapterTiming> &timing() const { return m_timing; }

    bool isPlaying() const;
    bool isBuffering() const;
    std::optional<qint64> duration() const;
    // The position as last passed on (0 before the first): positions within the same whole second
    // as the last one passed on are dropped.
    qint64 lowFrequencyPosition() const { return m_passedPosition.value_or(0); }

    Q_INVOKABLE bool isCurrent(const QString &book, int chapter) const;

    // Opens the bar and loads and plays the chapter, unless it is the one already loaded from that
    // source (which is neither restarted nor resumed).
    QCoro::Task<> openAndPlay(QString book, QString language, int chapter, AudioVersion version);
    // Pauses or resumes the loaded chapter, or loads and plays another. A failure to pause or resume
    // reaches the caller.
    QCoro::Task<> toggle(QString book, QString language, int chapter, AudioVersion version);
    Q_INVOKABLE void collapse();
    QCoro::Task<> seek(qint64 positionMs);

    // The same for views, started without waiting; the source by its name ("wordproject"). A failure
    // of toggle is written to the debug log.
    Q_INVOKABLE void openAndPlay(const QString &book, const QString &language, int chapter, const QString &version);
    Q_INVOKABLE void toggle(const QString &book, const QString &language, int chapter, const QString &version);
    Q_INVOKABLE void seekTo(qint64 positionMs);

    // The audio source of a version by its name ("youversion", "wordproject"), empty without audio:
    // what views pass back to openAndPlay and compare with version.
    Q_INVOKABLE static QString audioSourceFor(const QString &versionId, const QString &language);
    // Whether the chapter has a recording of that source (by its name).
    Q_INVOKABLE static bool hasAudio(const QString &source, const QString &book, const QString &language, int chapter);

    // "Audio is unavailable for this chapter." for a failure that mentions 404 (the number on its own,
    // not digits of an address's port or of another number), else "Unable to play audio. Check your
    // connection and try again."
    static QString friendlyAudioError(const QString &failure);

    // Stops following the player and the reader; every pending result is dropped afterwards.
    void dispose();

signals:
    void changed();
    void lowFrequencyPositionChanged();

private:
    QString currentBookText() const { return m_currentBook.value_or(QString()); }
    int currentChapterNumber() const { return m_currentChapter.value_or(0); }
    int activeVerseNumber() const { return m_activeVerse.value_or(0); }
    QString versionName() const { return audioVersionName(m_version); }
    QString currentSourceText() const { return m_currentSource.value_or(QString()); }
    QString errorTextOrEmpty() const { return m_errorText.value_or(QString()); }
    qint64 durationMs() const { return duration().value_or(0); }

    void subscribe();
    bool isLoadedFrom(const QString &book, int chapter, AudioVersion version) const;
    QCoro::Task<> load(QString book, QString language, int chapter, bool autoplay);
    QCoro::Task<> loadTiming(QString book, QString language, int chapter);
    QCoro::Task<> setSource(QUrl address, int request);
    QCoro::Task<> playSafely();
    bool isCurrentLoad(int request) const { return !m_disposed && m_loadRequest == request; }
    void updateActiveVerse();
    void onPosition(qint64 positionMs);
    void onPlayerState();
    void onPlaybackEvent();
    void onPlaybackError(const QString &message);
    void onReadingChanged();
    void onAudioCompleted();
    QString languageFor(const QString &versionId) const;
    bool versionLangMatches(const QString &versionId) const;

    std::unique_ptr<AudioBackend> m_player;
    AudioTimingService m_timingService;
    std::optional<AudioChapterTiming> m_timing;
    std::optional<int> m_activeVerse;
    int m_timingRequest = 0;
    int m_loadRequest = 0;
    bool m_disposed = false;
    AudioVersion m_version = AudioVersion::wordproject;
    std::optional<QString> m_currentSource;
    std::optional<QString> m_currentBook;
    std::optional<int> m_currentChapter;
    bool m_isLoading = false;
    std::optional<QString> m_errorText;
    bool m_isExpanded = false;
    QPointer<MainProvider> m_mainProvider;
    std::optional<QString> m_lastBook;
    std::optional<int> m_lastChapter;
    std::optional<QString> m_lastVersionId;

    // What the player's state passed on last, to drop repeats.
    std::optional<std::pair<bool, AudioBackend::ProcessingState>> m_lastPlayerState;
    std::optional<qint64> m_passedPosition; // the position last passed on
};

// AudioPlayerProvider in QML: the singleton the start-up provides (ProvidedInstance<AudioPlayerProvider>::provide).
struct AudioPlayerProviderForQml
{
    Q_GADGET
    QML_FOREIGN(AudioPlayerProvider)
    QML_NAMED_ELEMENT(AudioPlayerProvider)
    QML_SINGLETON
public:
    static AudioPlayerProvider *create(QQmlEngine *, QJSEngine *) { return ProvidedInstance<AudioPlayerProvider>::forQml(); }
};
