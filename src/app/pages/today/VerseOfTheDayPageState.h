#pragma once
// The state of the verse-of-the-day page, which is also the verse-card studio: today's verse (or a
// verse the caller passes), the greeting, date line and countdown of the standalone page, the in-place
// editor that only deletes, the card's design with its stored style, and the card's image: shared,
// saved as a PNG file, or in picker mode handed to the caller (cardChosen).
//
// Modes: a given `text` makes the studio of a custom verse (title "Share word of God", back and edit
// buttons, no greeting, countdown or streak); the verse of the day is loaded when `text` or `reference`
// is missing; `compact` is the Today page's embedded card; `pickerMode` returns the image.
//
// The style lives in nine preference keys, written after every change of the customisation sheet
// and read when the page opens; an initial preset (0..8) wins over the stored one and turns the
// gradient on, a stored preset (-1..8) wins over the default preset, which applies only without a
// stored colour.

#include "providers/MainProvider.h"
#include "styles/VerseCardDesign.h"
#include "widgets/versecard/VerseCardRenderer.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

class VerseCardView;
Q_MOC_INCLUDE("pages/today/VerseCardView.h")

class VerseOfTheDayPageState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // What the page was opened with (text and reference: a string, or undefined when absent).
    Q_PROPERTY(MainProvider *provider READ provider WRITE setProvider NOTIFY changed)
    Q_PROPERTY(QVariant text READ textValue WRITE setText NOTIFY changed)
    Q_PROPERTY(QVariant reference READ referenceValue WRITE setReference NOTIFY changed)
    Q_PROPERTY(QVariant initialPresetIndex READ initialPresetValue WRITE setInitialPresetIndex NOTIFY changed)
    Q_PROPERTY(QVariant defaultPresetIndex READ defaultPresetValue WRITE setDefaultPresetIndex NOTIFY changed)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY changed)
    Q_PROPERTY(bool pickerMode READ pickerMode WRITE setPickerMode NOTIFY changed)
    // The theme's primary colour (the card's base colour) and the card font, bound by the page.
    Q_PROPERTY(QColor themePrimary READ themePrimary WRITE setThemePrimary NOTIFY changed)
    Q_PROPERTY(QFont cardFont READ cardFont WRITE setCardFont NOTIFY changed)
    // The card that is captured: the page's own, not the sheet's preview.
    Q_PROPERTY(VerseCardView *captureCard READ captureCard WRITE setCaptureCard NOTIFY changed)

    Q_PROPERTY(bool isCustomVerse READ isCustomVerse NOTIFY changed)
    Q_PROPERTY(QString verseText READ verseText NOTIFY changed)
    Q_PROPERTY(QString verseReference READ verseReference NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY changed)
    Q_PROPERTY(bool isCapturing READ isCapturing NOTIFY changed)
    // The modal spinner: only while the image is being captured.
    Q_PROPERTY(bool showCaptureProgress READ showCaptureProgress NOTIFY changed)
    Q_PROPERTY(int currentStreak READ currentStreak NOTIFY changed)
    // "New verse in 5h 7m" (standalone page only).
    Q_PROPERTY(QString countdownLabel READ countdownLabel NOTIFY changed)
    // Interface-string key and icon of the greeting by the local hour.
    Q_PROPERTY(QString greetingKey READ greetingKey NOTIFY changed)
    Q_PROPERTY(QString greetingIcon READ greetingIcon NOTIFY changed)
    // "<Amharic month> d yyyy/<English month> d yyyy".
    Q_PROPERTY(QString dateLine READ dateLine NOTIFY changed)

    // The design, for the views (the sheet changes it through VerseCardSheetState).
    Q_PROPERTY(int presetIndex READ presetIndex NOTIFY changed)
    Q_PROPERTY(int sizeIndex READ sizeIndex NOTIFY changed)
    Q_PROPERTY(bool useGradient READ useGradient NOTIFY changed)
    Q_PROPERTY(bool strokeBorder READ strokeBorder NOTIFY changed)
    Q_PROPERTY(bool embossedText READ embossedText NOTIFY changed)
    Q_PROPERTY(bool showHeading READ showHeading NOTIFY changed)
    Q_PROPERTY(double textScale READ textScale NOTIFY changed)
    Q_PROPERTY(bool alignLeft READ alignLeft NOTIFY changed)
    // The picked colour; invalid when none.
    Q_PROPERTY(QColor customColor READ customColor NOTIFY changed)
    Q_PROPERTY(QColor baseColor READ baseColor NOTIFY changed)
    Q_PROPERTY(double cardRatio READ cardRatio NOTIFY changed)
    Q_PROPERTY(QColor textColor READ textColor NOTIFY changed)
    Q_PROPERTY(QColor accentColor READ accentColor NOTIFY changed)

public:
    explicit VerseOfTheDayPageState(QObject *parent = nullptr);
    ~VerseOfTheDayPageState() override;

    void classBegin() override {}
    void componentComplete() override;

    MainProvider *provider() const { return m_provider; }
    void setProvider(MainProvider *provider);
    QVariant textValue() const { return m_text ? QVariant(*m_text) : QVariant(); }
    void setText(const QVariant &text);
    QVariant referenceValue() const { return m_reference ? QVariant(*m_reference) : QVariant(); }
    void setReference(const QVariant &reference);
    QVariant initialPresetValue() const { return m_initialPreset ? QVariant(*m_initialPreset) : QVariant(); }
    void setInitialPresetIndex(const QVariant &index);
    QVariant defaultPresetValue() const { return m_defaultPreset ? QVariant(*m_defaultPreset) : QVariant(); }
    void setDefaultPresetIndex(const QVariant &index);
    bool compact() const { return m_compact; }
    void setCompact(bool compact);
    bool pickerMode() const { return m_pickerMode; }
    void setPickerMode(bool pickerMode);
    QColor themePrimary() const { return QColor::fromRgba(m_design.baseColor); }
    void setThemePrimary(const QColor &color);
    QFont cardFont() const { return m_cardFont; }
    void setCardFont(const QFont &font);
    VerseCardView *captureCard() const;
    void setCaptureCard(VerseCardView *card);

    bool isCustomVerse() const { return m_text.has_value(); }
    const QString &verseText() const { return m_verseText; }
    const QString &verseReference() const { return m_verseReference; }
    bool isLoading() const { return m_isLoading; }
    bool hasError() const { return m_hasError; }
    bool isEditing() const { return m_isEditing; }
    bool isCapturing() const { return m_isCapturing; }
    bool showCaptureProgress() const { return m_showCaptureProgress; }
    int currentStreak() const { return m_currentStreak; }
    QString countdownLabel() const;
    QString greetingKey() const;
    QString greetingIcon() const;
    QString dateLine() const;

    const VerseCardDesign &design() const { return m_design; }
    // Applies a design (the base colour stays the theme's) and redraws.
    void setDesign(const VerseCardDesign &design);
    int presetIndex() const { return m_design.presetIndex; }
    int sizeIndex() const { return m_design.sizeIndex; }
    bool useGradient() const { return m_design.useGradient; }
    bool strokeBorder() const { return m_design.strokeBorder; }
    bool embossedText() const { return m_design.embossedText; }
    bool showHeading() const { return m_design.showHeading; }
    double textScale() const { return m_design.textScale; }
    bool alignLeft() const { return m_design.textAlign == VerseCardDesign::Align::Left; }
    QColor customColor() const;
    QColor baseColor() const { return QColor::fromRgba(m_design.baseColor); }
    double cardRatio() const { return m_design.ratio(); }
    QColor textColor() const { return m_design.textColor(); }
    QColor accentColor() const { return m_design.accentColor(); }

    // What the card shows now.
    VerseCardContent cardContent() const;

    // Loads today's verse of the selected version (again).
    Q_INVOKABLE void loadVerseOfTheDay();
    // Pull to refresh: the streak, then on the standalone page the verse.
    Q_INVOKABLE void refresh();
    // Opens or closes the editor, given the editor's text: a shorter text replaces the card's on
    // closing. Returns the text the editor shows from now on.
    Q_INVOKABLE QString toggleEditing(const QString &editorText);
    // Every change of the editor's text: a text longer than the card's is undone (only deletions
    // survive). Returns the text the editor keeps.
    Q_INVOKABLE QString editorTextChanged(const QString &editorText) const;
    // The time to the next local midnight, recomputed (the countdown's tick).
    Q_INVOKABLE void updateCountdown();

    // Writes the nine style keys.
    Q_INVOKABLE void persistStyle() const;
    // The card's image as PNG, at ratio 4 (2 in picker mode), after a 50 ms pause; nothing when the
    // card is not on screen.
    QCoro::Task<std::optional<QByteArray>> captureVerseCardImage();
    // Shares the image with "Verse of the Day (<version>)", or in picker mode hands it to the caller.
    Q_INVOKABLE void shareVerseAsImage();
    // Saves the image through the save dialog (or into Downloads where there is none).
    Q_INVOKABLE void downloadVerseAsImage();
    // The verse, a line break and the reference on the clipboard, with a short message.
    Q_INVOKABLE void copyVerseText() const;
    // "verse_of_the_day_<local ISO stamp with ':' and '.' as '-'>.png" for a moment in microseconds.
    static QString exportFileName(qint64 microsSinceEpoch);

    QCoro::Task<> shareTask();
    QCoro::Task<> downloadTask();

signals:
    void changed();
    // Picker mode: the card's PNG for the caller; the page ends with it.
    void cardChosen(const QByteArray &png);

private:
    void start();
    QCoro::Task<> runLoadVerseOfTheDay();
    void loadSavedColor();
    void loadSavedStyle();
    void setCapturing(bool capturing);

    QPointer<MainProvider> m_provider;
    std::optional<QString> m_text;
    std::optional<QString> m_reference;
    std::optional<int> m_initialPreset;
    std::optional<int> m_defaultPreset;
    bool m_compact = false;
    bool m_pickerMode = false;
    QFont m_cardFont;
    QPointer<VerseCardView> m_captureCard;
    bool m_started = false;

    VerseCardDesign m_design;
    QString m_verseText; // "Loading..." until the verse is there
    QString m_verseReference;
    bool m_isLoading = true;
    bool m_hasError = false;
    bool m_isEditing = false;
    bool m_isCapturing = false;
    bool m_showCaptureProgress = false;
    int m_currentStreak = 0;
    qint64 m_msToNextVerse = 0;
    QTimer m_countdown;
};
