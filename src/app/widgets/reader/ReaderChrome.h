#pragma once
// What the reader's chrome shows: the app bar's pills and tooltips, the desktop toolbar's pickers and
// the chapter pills over the reading area. Their texts follow the language of the version shown, not
// the interface language.

#include "models/BibleVersion.h"
#include "models/Verse.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

class AudioPlayerProvider;
class FontProvider;
class MainProvider;

namespace ReaderChrome {
// The version with the id, else the first listed (the app bar and the pills); none when nothing is
// listed.
std::optional<BibleVersion> versionOrFirst(const QList<BibleVersion> &versions, const QString &id);
// The chapter in Ethiopic numerals when asked for and the language is "am", else in digits.
QString chapterText(int chapter, bool useGeezNumbers, const QString &language);
// The app bar's book pill: the book of the verse (Genesis when none) in the language, and the chapter.
QString bookPillText(const std::optional<Verse> &verse, const QString &language, bool useGeezNumbers);
QString searchLabel(const QString &language);
QString splitViewTooltip(const QString &language, bool splitViewOn);
QString historyTooltip(const QString &language);
// The desktop toolbar's passage picker: "Choose passage", else the book and the chapter in digits.
QString passageLabel(const std::optional<Verse> &verse, const QString &language);
// The chapter pill: "ምዕራፍ " (am, ti), "boqonnaa " (om), else "Chapter ", and the number.
QString chapterLabel(int chapter, const QString &language, bool useGeezNumbers);
} // namespace ReaderChrome

// The chrome's texts and flags over the reading state, for the app bar, the desktop toolbar and the
// chapter pills; it follows MainProvider, FontProvider and AudioPlayerProvider.
class ReaderChromeState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("providers/AudioPlayerProvider.h")
    Q_MOC_INCLUDE("providers/FontProvider.h")
    Q_MOC_INCLUDE("providers/MainProvider.h")
    Q_PROPERTY(MainProvider *mainProvider READ mainProvider WRITE setMainProvider NOTIFY sourcesChanged)
    Q_PROPERTY(FontProvider *fontProvider READ fontProvider WRITE setFontProvider NOTIFY sourcesChanged)
    Q_PROPERTY(AudioPlayerProvider *audioPlayer READ audioPlayer WRITE setAudioPlayer NOTIFY sourcesChanged)
    Q_PROPERTY(QString language READ language NOTIFY changed)
    Q_PROPERTY(QString versionName READ versionName NOTIFY changed)
    Q_PROPERTY(QString bookPillText READ bookPillText NOTIFY changed)
    Q_PROPERTY(QString searchLabel READ searchLabel NOTIFY changed)
    Q_PROPERTY(QString splitViewTooltip READ splitViewTooltip NOTIFY changed)
    Q_PROPERTY(QString historyTooltip READ historyTooltip NOTIFY changed)
    Q_PROPERTY(bool splitView READ splitView NOTIFY changed)
    Q_PROPERTY(QString passageLabel READ passageLabel NOTIFY changed)
    Q_PROPERTY(QString desktopVersionLabel READ desktopVersionLabel NOTIFY changed)
    Q_PROPERTY(int chapterNumber READ chapterNumber NOTIFY changed)
    Q_PROPERTY(QString chapterLabel READ chapterLabel NOTIFY changed)
    Q_PROPERTY(bool canGoPrevious READ canGoPrevious NOTIFY changed)
    Q_PROPERTY(bool canGoNext READ canGoNext NOTIFY changed)
    Q_PROPERTY(bool hasAudio READ hasAudio NOTIFY changed)
    Q_PROPERTY(bool audioPlaying READ audioPlaying NOTIFY changed)

public:
    explicit ReaderChromeState(QObject *parent = nullptr);

    MainProvider *mainProvider() const { return m_main; }
    void setMainProvider(MainProvider *provider);
    FontProvider *fontProvider() const { return m_fonts; }
    void setFontProvider(FontProvider *provider);
    AudioPlayerProvider *audioPlayer() const { return m_audio; }
    void setAudioPlayer(AudioPlayerProvider *player);

    QString language() const;
    QString versionName() const;
    QString bookPillText() const;
    QString searchLabel() const { return ReaderChrome::searchLabel(language()); }
    QString splitViewTooltip() const { return ReaderChrome::splitViewTooltip(language(), splitView()); }
    QString historyTooltip() const { return ReaderChrome::historyTooltip(language()); }
    bool splitView() const;
    QString passageLabel() const;
    QString desktopVersionLabel() const;
    int chapterNumber() const;
    QString chapterLabel() const;
    bool canGoPrevious() const;
    bool canGoNext() const;
    bool hasAudio() const;
    bool audioPlaying() const;

    // The audio pill: opens the player and plays the chapter (not restarted when it is loaded).
    Q_INVOKABLE void playAudio();

signals:
    void sourcesChanged();
    void changed();

private:
    void follow(QObject *source);
    bool useGeezNumbers() const;
    QString audioSource() const;

    QPointer<MainProvider> m_main;
    QPointer<FontProvider> m_fonts;
    QPointer<AudioPlayerProvider> m_audio;
};
