/*
 * Holds the verse, the card's design and the capture flags, and reports every change to the views
 * through one signal. Once QML has set the properties, start takes the given verse or loads one,
 * then lays the stored style over the design. Slow work runs in coroutines that nobody waits for,
 * so they check after a suspension that the object still exists before touching it. Sharing and
 * downloading exclude each other through the capturing flag, and both get their PNG from
 * captureVerseCardImage, which needs a capture card that is on screen.
 */
#include "pages/today/VerseOfTheDayPageState.h"

#include "l10n/AppMessages.h"
#include "platform/AppError.h"
#include "platform/BackgroundWorker.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/PreferenceStore.h"
#include "platform/FilePicker.h"
#include "platform/SafeFiles.h"
#include "platform/SetIfChanged.h"
#include "platform/ShareService.h"
#include "providers/MainProvider.h"
#include "services/DailyVerseService.h"
#include "services/StreakService.h"
#include "styles/TextStyle.h"
#include "utils/EthiopianDate.h"
#include "utils/FrameScheduler.h"
#include "utils/IsoDateTime.h"
#include "widgets/common/MessageHost.h"
#include "pages/today/VerseCardView.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {
namespace key {
const QString heading = QStringLiteral("verse_card_heading");
const QString textScale = QStringLiteral("verse_card_text_scale");
const QString alignLeft = QStringLiteral("verse_card_align_left");
const QString color = QStringLiteral("verse_of_day_color");
const QString whiteBackground = QStringLiteral("verse_of_day_white_background");
const QString strokeBorder = QStringLiteral("verse_of_day_stroke_border");
const QString embossedText = QStringLiteral("verse_of_day_embossed_text");
const QString preset = QStringLiteral("verse_of_day_preset");
const QString sizeIndex = QStringLiteral("verse_of_day_size_index");
} // namespace key

// Keeps an absent value apart from zero: an undefined or null value, or text that is not a number,
// gives nothing, while 0 remains a usable preset index.
std::optional<int> intOf(const QVariant &value)
{
    bool ok = false;
    const int number = value.toInt(&ok);
    return value.isValid() && !value.isNull() && ok ? std::optional<int>(number) : std::nullopt;
}

// An empty string that is present still counts as given, so it makes the verse a custom one.
std::optional<QString> textOf(const QVariant &value)
{
    return value.isValid() && !value.isNull() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// "Psalms 23:1": the book as the version spells it, Western digits.
QString formatRef(const Verse &verse)
{
    return verse.book() + QLatin1Char(' ') + QString::number(verse.chapter()) + QLatin1Char(':')
        + QString::number(verse.verse());
}

} // namespace

VerseOfTheDayPageState::VerseOfTheDayPageState(QObject *parent)
    : QObject(parent), m_cardFont(TextStyle{QStringLiteral("Abyssinica"), {}, 0, 0, 0, {}}.font()),
      m_verseText(AppMessages::instance().text(QStringLiteral("studio_verse_loading")))
{
    // Qt's default coarse timer may be off by 5 percent, which is 3 seconds on a minute. The timer
    // is only set up here; start decides whether it runs.
    m_countdown.setTimerType(Qt::PreciseTimer);
    m_countdown.setInterval(60'000);
    connect(&m_countdown, &QTimer::timeout, this, &VerseOfTheDayPageState::updateCountdown);
}

VerseOfTheDayPageState::~VerseOfTheDayPageState() = default;

void VerseOfTheDayPageState::componentComplete()
{
    // The preset, text and provider properties steer what start does, so it has to wait until QML
    // has assigned them.
    start();
}

void VerseOfTheDayPageState::start()
{
    if (m_started)
        return;
    m_started = true;
    // Both parts are needed to skip loading: a text without a reference is replaced by the loaded
    // verse.
    if (!m_text || !m_reference) {
        loadVerseOfTheDay();
    } else {
        m_verseText = *m_text;
        m_verseReference = *m_reference;
        m_isLoading = false;
    }
    // The colour and style come after the properties are known, because the initial preset, the
    // default preset and compact decide which stored values count.
    loadSavedColor();
    loadSavedStyle();
    if (!m_text) {
        // The timer's first tick comes only after a full minute, so the label is filled once by
        // hand.
        updateCountdown();
        m_countdown.start();
    }
    StreakService::checkAndUpdateStreak(); // a failure is logged, not shown
    emit changed();
}

void VerseOfTheDayPageState::setProvider(MainProvider *provider)
{
    if (setIfChanged(m_provider, provider))
        emit changed();
}

void VerseOfTheDayPageState::setText(const QVariant &text)
{
    // The value is only kept here; start copies it into the verse the card shows.
    m_text = textOf(text);
    emit changed();
}

void VerseOfTheDayPageState::setReference(const QVariant &reference)
{
    m_reference = textOf(reference);
    emit changed();
}

void VerseOfTheDayPageState::setInitialPresetIndex(const QVariant &index)
{
    m_initialPreset = intOf(index);
    emit changed();
}

void VerseOfTheDayPageState::setDefaultPresetIndex(const QVariant &index)
{
    m_defaultPreset = intOf(index);
    emit changed();
}

void VerseOfTheDayPageState::setCompact(bool compact)
{
    if (setIfChanged(m_compact, compact))
        emit changed();
}

void VerseOfTheDayPageState::setPickerMode(bool pickerMode)
{
    if (setIfChanged(m_pickerMode, pickerMode))
        emit changed();
}

void VerseOfTheDayPageState::setThemePrimary(const QColor &color)
{
    // Compared as 32-bit values because the design stores the colour that way; two QColor objects
    // that differ only in their colour model are no change.
    if (color.rgba() == m_design.baseColor)
        return;
    m_design.baseColor = color.rgba();
    emit changed();
}

void VerseOfTheDayPageState::setCardFont(const QFont &font)
{
    if (setIfChanged(m_cardFont, font))
        emit changed();
}

VerseCardView *VerseOfTheDayPageState::captureCard() const
{
    return m_captureCard;
}

void VerseOfTheDayPageState::setCaptureCard(VerseCardView *card)
{
    if (setIfChanged(m_captureCard, card))
        emit changed();
}

void VerseOfTheDayPageState::setDesign(const VerseCardDesign &design)
{
    // The base colour is set through setThemePrimary alone. A design copied under an earlier theme
    // would otherwise bring its old colour back.
    const QRgb base = m_design.baseColor;
    m_design = design;
    m_design.baseColor = base;
    emit changed();
}

QColor VerseOfTheDayPageState::customColor() const
{
    return m_design.customColor ? QColor::fromRgba(*m_design.customColor) : QColor();
}

VerseCardContent VerseOfTheDayPageState::cardContent() const
{
    return {m_verseText, m_verseReference, m_design, m_cardFont};
}

QString VerseOfTheDayPageState::countdownLabel() const
{
    // Whole minutes, rounded down: 18,425,000 ms gives 307 minutes, shown as 5 hours and 7
    // minutes. Below 60 minutes the hours are left out, and the last minute before midnight reads
    // 0.
    const qint64 minutesTotal = m_msToNextVerse / 60'000;
    const qint64 hours = minutesTotal / 60;
    const qint64 minutes = minutesTotal % 60;
    if (hours == 0)
        return AppMessages::instance().text(QStringLiteral("studio_countdown_minutes"),
                                            {{QStringLiteral("minutes"), QString::number(minutes)}});
    return AppMessages::instance().text(QStringLiteral("studio_countdown_hours"),
                                        {{QStringLiteral("hours"), QString::number(hours)},
                                         {QStringLiteral("minutes"), QString::number(minutes)}});
}

void VerseOfTheDayPageState::updateCountdown()
{
    // The floor at zero keeps a negative gap out of the label. The type is spelled out because the
    // literal 0 is an int and std::max needs both arguments alike.
    m_msToNextVerse = std::max<qint64>(0, Clock::now().msecsTo(Clock::nextLocalMidnight()));
    emit changed();
}

QString VerseOfTheDayPageState::greetingKey() const
{
    // 11:59 is still morning, 12:00 is afternoon and 17:00 is evening; the hours after midnight
    // count as morning. greetingIcon repeats these limits, so change both together or the icon and
    // the words disagree.
    const int hour = Clock::now().time().hour();
    if (hour < 12)
        return QStringLiteral("studio_good_morning");
    if (hour < 17)
        return QStringLiteral("studio_good_afternoon");
    return QStringLiteral("studio_good_evening");
}

QString VerseOfTheDayPageState::greetingIcon() const
{
    const int hour = Clock::now().time().hour();
    if (hour < 12)
        return QStringLiteral("wb_twilight");
    if (hour < 17)
        return QStringLiteral("wb_sunny");
    return QStringLiteral("nights_stay");
}

QString VerseOfTheDayPageState::dateLine() const
{
    const QDate today = Clock::today();
    const EthiopianDate ethiopian = EthiopianDateConverter::fromGregorian(today);
    // The locale is fixed, so the month name stays English whatever language the system uses. The
    // Ethiopian year printed before it is seven or eight behind the Gregorian one.
    const QString english = QLocale(QLocale::English, QLocale::UnitedStates).monthName(today.month());
    return QStringLiteral("%1 %2 %3/%4 %5 %6")
        .arg(ethiopian.monthNameAmharic())
        .arg(ethiopian.day)
        .arg(ethiopian.year)
        .arg(english)
        .arg(today.day())
        .arg(today.year());
}

void VerseOfTheDayPageState::loadVerseOfTheDay()
{
    // Dropping the returned task does not stop it: a QCoro task starts at once, runs to its first
    // suspension within this call and then carries on by itself.
    runLoadVerseOfTheDay(); // not waited for
}

QCoro::Task<> VerseOfTheDayPageState::runLoadVerseOfTheDay()
{
    // The guard lives in the coroutine's own frame, so it can still be read after the object is
    // destroyed; the members cannot.
    QPointer<VerseOfTheDayPageState> self(this);
    m_isLoading = true;
    m_hasError = false;
    emit changed();
    // Version and list are copied before the suspension, so the load does not depend on the
    // provider staying alive. Without a provider the version falls back to AMH with an empty list.
    const QString versionId = m_provider ? m_provider->selectedVersion() : QStringLiteral("AMH");
    const QList<BibleVersion> versions = m_provider ? m_provider->availableVersions() : QList<BibleVersion>();
    std::optional<Verse> verse;
    try {
        verse = co_await DailyVerseService::verseForDate(Clock::now(), versionId, versions);
    } catch (const std::exception &) {
    }
    if (!self)
        co_return;
    // A thrown error leaves the optional empty, so a failed lookup and a day without a verse take
    // the same path to the error state.
    if (verse) {
        m_verseText = verse->text();
        m_verseReference = formatRef(*verse);
    } else {
        // Clearing both parts keeps a verse from an earlier load from standing beside the error.
        m_verseText.clear();
        m_verseReference.clear();
        m_hasError = true;
    }
    m_isLoading = false;
    emit changed();
}

void VerseOfTheDayPageState::refresh()
{
    // The streak is re-read by its own card; the standalone page also reloads the verse.
    if (!m_text)
        loadVerseOfTheDay();
}

QString VerseOfTheDayPageState::toggleEditing(const QString &editorText)
{
    // Only a custom verse can be edited; the verse of the day is returned unchanged.
    if (!m_text)
        return m_verseText;
    m_isEditing = !m_isEditing;
    // The flag has just been flipped, so false means the editor is closing. The text must be
    // strictly shorter: with a verse of 40 characters, 39 are taken over, while 40 are dropped
    // even if letters differ. On opening, the editor's text is ignored.
    if (!m_isEditing && editorText.size() < m_verseText.size())
        m_verseText = editorText;
    emit changed();
    return m_verseText;
}

QString VerseOfTheDayPageState::editorTextChanged(const QString &editorText) const
{
    // The limit is the card's verse, which does not change while the editor is open, so deleted
    // letters can be typed back up to its length.
    return editorText.size() > m_verseText.size() ? m_verseText : editorText;
}

void VerseOfTheDayPageState::loadSavedColor()
{
    const std::optional<qint64> color = PreferenceStore::instance().getInt(key::color);
    // Stored as an unsigned value in 64 bits, because an opaque colour does not fit a signed int:
    // 0xFF000000 is 4278190080.
    if (color)
        m_design.customColor = QRgb(quint32(*color));
}

void VerseOfTheDayPageState::loadSavedStyle()
{
    const PreferenceStore &store = PreferenceStore::instance();
    // A key that is missing leaves the design's current value in place; the same holds for the
    // settings below.
    if (const auto heading = store.getBool(key::heading))
        m_design.showHeading = *heading;
    // The finite check comes first because NaN fails every comparison and would pass through clamp
    // unchanged.
    if (const auto scale = store.getNumber(key::textScale); scale && std::isfinite(*scale))
        m_design.textScale = std::clamp(*scale, VerseCardDesign::minTextScale, VerseCardDesign::maxTextScale);
    if (const auto left = store.getBool(key::alignLeft))
        m_design.textAlign = *left ? VerseCardDesign::Align::Left : VerseCardDesign::Align::Center;
    // The key stores the opposite of the field, and persistStyle inverts it again when writing.
    if (const auto white = store.getBool(key::whiteBackground))
        m_design.useGradient = !*white;
    if (const auto border = store.getBool(key::strokeBorder))
        m_design.strokeBorder = *border;
    if (const auto embossed = store.getBool(key::embossedText))
        m_design.embossedText = *embossed;

    const std::optional<qint64> storedPreset = store.getInt(key::preset);
    // An index outside 0 to 8 is treated as not given. With initial 3 and stored 5 the result is
    // 3; with no initial preset and stored -1 it is -1, and the default is not looked at.
    if (m_initialPreset && *m_initialPreset >= 0 && *m_initialPreset <= 8) {
        m_design.presetIndex = *m_initialPreset;
        // Has to follow the white background setting read above, which could otherwise turn the
        // gradient off again.
        m_design.useGradient = true;
    } else if (storedPreset && *storedPreset >= -1 && *storedPreset <= 8) {
        m_design.presetIndex = int(*storedPreset);
    } else if (m_defaultPreset && !store.contains(key::color)) {
        m_design.presetIndex = *m_defaultPreset;
    }
    // A compact card keeps the design's own size, whatever was stored.
    if (const auto size = store.getInt(key::sizeIndex); size && *size >= 0 && *size <= 4 && !m_compact)
        m_design.sizeIndex = int(*size);
}

void VerseOfTheDayPageState::persistStyle() const
{
    PreferenceStore &store = PreferenceStore::instance();
    store.setBool(key::heading, m_design.showHeading);
    store.setDouble(key::textScale, m_design.textScale);
    store.setBool(key::alignLeft, m_design.textAlign == VerseCardDesign::Align::Left);
    // No picked colour means no key at all: loadSavedColor takes a present key as a pick, and
    // loadSavedStyle uses the default preset only while the key is absent.
    if (m_design.customColor)
        store.setInt(key::color, qint64(quint32(*m_design.customColor)));
    else
        store.remove(key::color);
    store.setBool(key::whiteBackground, !m_design.useGradient);
    store.setBool(key::strokeBorder, m_design.strokeBorder);
    store.setBool(key::embossedText, m_design.embossedText);
    store.setInt(key::preset, m_design.presetIndex);
    store.setInt(key::sizeIndex, m_design.sizeIndex);
}

QString VerseOfTheDayPageState::exportFileName(qint64 microsSinceEpoch)
{
    QString stamp = IsoDateTime::localTextMicros(microsSinceEpoch);
    // Windows does not allow colons in file names, and without the inner dot the only dot left is
    // that of the extension. A time such as 12:30:05.25 becomes 12-30-05-25.
    stamp.replace(QLatin1Char(':'), QLatin1Char('-')).replace(QLatin1Char('.'), QLatin1Char('-'));
    return QStringLiteral("verse_of_the_day_") + stamp + QStringLiteral(".png");
}

// Both flags start together, but the tasks drop the progress flag as soon as the image is there.
// The capturing flag stays up until the whole task ends, so it blocks a second run.
void VerseOfTheDayPageState::setCapturing(bool capturing)
{
    m_isCapturing = capturing;
    m_showCaptureProgress = capturing;
    emit changed();
}

QCoro::Task<std::optional<QByteArray>> VerseOfTheDayPageState::captureVerseCardImage()
{
    QPointer<VerseOfTheDayPageState> self(this);
    co_await FrameScheduler::delay(50);
    // Checked after the pause, since the page may have closed or the card been hidden in the
    // meantime. The object itself comes first, because the card pointer is one of its members.
    if (!self || !m_captureCard || !m_captureCard->isShown())
        co_return std::nullopt;
    // The card is drawn afresh from the current content at the poster's size, not grabbed from the
    // screen.
    const QImage image = VerseCardRenderer(cardContent(), m_captureCard->posterSize()).renderImage(m_pickerMode ? 2 : 4);
    if (image.isNull())
        co_return std::nullopt;
    // The lambda holds its own QImage, which shares the pixels cheaply, so the worker never
    // touches this object.
    auto encode = [image] { return VerseCardRenderer::encodePng(image); };
    co_return co_await BackgroundWorker::run(std::move(encode));
}

QCoro::Task<> VerseOfTheDayPageState::shareTask()
{
    // A running share or download makes this call do nothing.
    if (m_isCapturing)
        co_return;
    QPointer<VerseOfTheDayPageState> self(this);
    setCapturing(true);
    // The failure is kept until after the try block, so the flags are reset before a notice
    // appears and the success path can test it.
    std::optional<QString> failure;
    std::optional<QByteArray> png;
    try {
        png = co_await captureVerseCardImage();
        if (!self)
            co_return;
        m_showCaptureProgress = false;
        emit changed();
        // A missing image is thrown so that it reaches the user through the same notice as other
        // failures.
        if (!png)
            throw AppError(QStringLiteral("Bad state: Unable to capture card image"));
        if (!m_pickerMode) {
            const QString version = m_provider ? m_provider->selectedVersion() : QStringLiteral("AMH");
            const QString text = AppMessages::instance().text(QStringLiteral("studio_share_text"),
                                                              {{QStringLiteral("version"), version}});
            if (!ShareService::instance().shareFiles({SharedFile::fromBytes(*png, QStringLiteral("image/png"))}, text))
                throw AppError(QStringLiteral("The image could not be shared"));
        }
    } catch (const std::exception &e) {
        failure = AppMessages::instance().failureText(e);
    }
    // Needed again although the try block checks too: an exception from the capture jumps past
    // that check.
    if (!self)
        co_return;
    setCapturing(false);
    if (failure) {
        MessageHost::instance().showNotice(QStringLiteral("studio_error_capturing"), {{QStringLiteral("error"), *failure}},
                                           4000, MessageHost::Error);
    } else if (m_pickerMode) {
        // The image is present here, because a missing one would have set the failure.
        emit cardChosen(*png); // the page ends with it: nothing of this object is used after
    }
}

namespace {
// Writes the exported PNG; a name the user typed without an extension gets ".png", as a save dialog
// with a default suffix would give it.
void writeExport(QString path, const QByteArray &png)
{
    // A name like card becomes card.png, while card.jpg keeps its ending although the content is
    // PNG.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".png");
    QString error;
    // The throw ends in downloadTask's catch, which turns it into the error notice.
    if (!SafeFiles::writeWhole(path, png, &error))
        throw AppError(QStringLiteral("Could not write %1: %2").arg(QDir::toNativeSeparators(path), error));
}
} // namespace

QCoro::Task<> VerseOfTheDayPageState::downloadTask()
{
    if (m_isCapturing)
        co_return;
    QPointer<VerseOfTheDayPageState> self(this);
    setCapturing(true);
    std::optional<QString> failure;
    bool saved = false;
    try {
        const std::optional<QByteArray> png = co_await captureVerseCardImage();
        if (!self)
            co_return;
        m_showCaptureProgress = false;
        emit changed();
        if (!png)
            throw AppError(QStringLiteral("Exception: Unable to capture card image"));
        const QString name = exportFileName(Clock::nowMicros());
        // Documents stands in when there is no Downloads folder. The result is both the dialog's
        // starting folder and the target when no dialog is available.
        const QString folder = Folders::downloads().isEmpty() ? Folders::documents() : Folders::downloads();
        const AppMessages &messages = AppMessages::instance();
        QStringList filters; // (a braced list in a coroutine's call does not compile with g++ 12)
        filters.append(messages.text(QStringLiteral("studio_png_filter")));
        const FilePicker::Result result =
            co_await FilePicker::instance().saveFile(messages.text(QStringLiteral("studio_download")), name, filters, folder);
        // The dialog is a second suspension and may stay open for long, so the object is checked
        // again before anything is written.
        if (!self)
            co_return;
        // Without a dialog the image goes to the Downloads folder under its stamped name.
        if (result.outcome == FilePicker::Result::Unavailable)
            writeExport(folder + QLatin1Char('/') + name, *png);
        else if (result.picked())
            writeExport(result.path(), *png);
        // Reached only if writing did not throw. A cancelled dialog is neither success nor
        // failure, so it ends without a notice.
        saved = result.outcome != FilePicker::Result::Cancelled;
    } catch (const std::exception &e) {
        failure = AppMessages::instance().failureText(e);
    }
    // Also covers an exception that arrives from one of the waits after the object has gone.
    if (!self)
        co_return;
    setCapturing(false);
    if (failure) {
        MessageHost::instance().showNotice(QStringLiteral("studio_error_downloading"), {{QStringLiteral("error"), *failure}},
                                           4000, MessageHost::Error);
    } else if (saved) {
        MessageHost::instance().showNotice(QStringLiteral("studio_image_downloaded"), {}, 2000, MessageHost::Success);
    }
}

void VerseOfTheDayPageState::shareVerseAsImage()
{
    shareTask(); // not waited for
}

void VerseOfTheDayPageState::downloadVerseAsImage()
{
    downloadTask(); // not waited for
}

void VerseOfTheDayPageState::copyVerseText() const
{
    // This is the card's verse, so a shortening in the editor counts only once toggleEditing has
    // closed it.
    Clipboard::instance().setText(m_verseText + QLatin1Char('\n') + m_verseReference);
    MessageHost::instance().showNotice(QStringLiteral("studio_verse_copied"), {}, 4000);
}
