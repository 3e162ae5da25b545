#pragma once
// What the floating player bar (AudioPlayerPopup) shows and does, from the reading state, the audio
// player state and the audio downloads; the bar itself keeps no state. It follows the three holders
// and emits changed() when any of them changes, positionChanged() for the time line.
//
// The chapter is the player's current one, else the reader's; the source is that of the selected
// version (none for a version without audio). The play button is enabled when the chapter has an
// address; the download control exists for a source and a book that can be placed. Texts are English.

#include "services/AudioSources.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

class AudioDownloadService;
class AudioPlayerProvider;
class MainProvider;

class AudioPlayerPopupState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("providers/MainProvider.h")
    Q_MOC_INCLUDE("providers/AudioPlayerProvider.h")
    Q_MOC_INCLUDE("services/AudioDownloadService.h")
    Q_PROPERTY(MainProvider *reading READ reading WRITE setReading NOTIFY changed)
    Q_PROPERTY(AudioPlayerProvider *player READ player WRITE setPlayer NOTIFY changed)
    Q_PROPERTY(AudioDownloadService *downloads READ downloads WRITE setDownloads NOTIFY changed)

    // The bar is empty and takes no space while this is false.
    Q_PROPERTY(bool shown READ isShown NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool playEnabled READ isPlayEnabled NOTIFY changed)
    Q_PROPERTY(bool playBusy READ isPlayBusy NOTIFY changed)
    Q_PROPERTY(bool playing READ isPlaying NOTIFY changed)
    // The error line; empty while hidden (playing, or a source loaded).
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

    Q_PROPERTY(bool hasDownloadControl READ hasDownloadControl NOTIFY changed)
    Q_PROPERTY(bool downloading READ isDownloading NOTIFY changed)
    // completed / total of the running download; -1 while that is 0 or unknown (a spinning ring).
    Q_PROPERTY(double downloadFraction READ downloadFraction NOTIFY changed)
    Q_PROPERTY(bool downloaded READ isDownloaded NOTIFY changed)
    Q_PROPERTY(QString downloadTooltip READ downloadTooltip NOTIFY changed)

    Q_PROPERTY(bool sliderEnabled READ isSliderEnabled NOTIFY positionChanged)
    Q_PROPERTY(double sliderMaximum READ sliderMaximum NOTIFY positionChanged)
    Q_PROPERTY(double sliderValue READ sliderValue NOTIFY positionChanged)
    Q_PROPERTY(QString timeText READ timeText NOTIFY positionChanged)

public:
    explicit AudioPlayerPopupState(QObject *parent = nullptr);
    AudioPlayerPopupState(MainProvider *reading, AudioPlayerProvider *player, AudioDownloadService *downloads,
                          QObject *parent = nullptr);

    MainProvider *reading() const;
    void setReading(MainProvider *reading);
    AudioPlayerProvider *player() const;
    void setPlayer(AudioPlayerProvider *player);
    AudioDownloadService *downloads() const;
    void setDownloads(AudioDownloadService *downloads);

    bool isShown() const;
    QString title() const;
    bool isPlayEnabled() const;
    bool isPlayBusy() const;
    bool isPlaying() const;
    QString errorText() const;
    bool hasDownloadControl() const;
    bool isDownloading() const;
    double downloadFraction() const;
    bool isDownloaded() const;
    QString downloadTooltip() const;
    bool isSliderEnabled() const;
    double sliderMaximum() const;
    double sliderValue() const;
    QString timeText() const;

    // The play button: pause, resume, or load and play the bar's chapter.
    Q_INVOKABLE void togglePlay();
    // The download button: deletes a complete book at once, else downloads it.
    Q_INVOKABLE void pressDownload();
    // The progress ring: stops the running download.
    Q_INVOKABLE void cancelDownload();
    // The slider while dragged, in milliseconds.
    Q_INVOKABLE void seekTo(double positionMs);
    // The close button; playback goes on.
    Q_INVOKABLE void close();

    // Minutes within the hour and two-digit seconds: 65 s gives "1:05", 1 h 2 min 3 s gives "2:03".
    static QString formatTime(qint64 ms);
    static QString unknownTimeText() { return QStringLiteral("--:--"); }

signals:
    void changed();
    void positionChanged();

private:
    // What the bar is built from.
    struct Chapter
    {
        QString language;
        std::optional<AudioVersion> source;
        QString book;
        int chapter = 0;
        bool available = false;
        int bookIndex = -1;
    };
    std::optional<Chapter> chapter() const;
    qint64 knownDuration() const;
    void refresh();

    QPointer<MainProvider> m_reading;
    QPointer<AudioPlayerProvider> m_player;
    QPointer<AudioDownloadService> m_downloads;
};
