/*
 * Edits the card design held by the studio page and keeps what is needed to go back. The ordinary
 * setters hand a small action to change(), which copies the design, records a snapshot, applies
 * the action, sets the copy on the page and persists it. Undo and the colour picker go around
 * change() because they treat the history differently. m_page is a QPointer that can turn null, so
 * the methods that use the design check it first. open() is to be called for each new showing, as
 * it clears the history and reads the saved style.
 */
#include "pages/today/VerseCardSheetState.h"

#include "pages/today/VerseOfTheDayPageState.h"
#include "platform/PreferenceStore.h"
#include "platform/SetIfChanged.h"
#include "styles/ColorMath.h"
#include "styles/VerseCardDesign.h"
#include "widgets/common/MessageHost.h"

#include <QVariantMap>

namespace {
const QString savedDesignKey = QStringLiteral("verse_card_saved_design");
} // namespace

VerseCardSheetState::VerseCardSheetState(QObject *parent) : QObject(parent) {}

VerseOfTheDayPageState *VerseCardSheetState::pageState() const
{
    return m_page;
}

void VerseCardSheetState::setPageState(VerseOfTheDayPageState *state)
{
    if (setIfChanged(m_page, state))
        emit changed();
}

QVariantList VerseCardSheetState::presets()
{
    return VerseCardStylePreset::forViews();
}

QVariantList VerseCardSheetState::sizes()
{
    QVariantList out;
    for (const VerseCardSize &size : VerseCardDesign::sizes())
        out.append(QVariantMap{{QStringLiteral("name"), size.name},
                               {QStringLiteral("label"), size.label},
                               {QStringLiteral("icon"), size.icon}});
    return out;
}

QVariantList VerseCardSheetState::basicColors()
{
    QVariantList out;
    for (const QRgb color : VerseCardDesign::basicColors())
        out.append(QColor::fromRgba(color));
    return out;
}

void VerseCardSheetState::open()
{
    m_undoHistory.clear();
    // Drops a revert point left from an earlier picker, so that pickColor() and endColorPick() do
    // nothing until beginColorPick() runs.
    m_pickerRevertPoint.reset();
    readSavedDesign();
    emit changed();
}

void VerseCardSheetState::readSavedDesign()
{
    // Cleared first, so a missing entry, unreadable JSON or JSON that is not an object all leave
    // hasSavedDesign() false.
    m_savedDesign.reset();
    const std::optional<QString> text = PreferenceStore::instance().getString(savedDesignKey);
    if (!text)
        return;
    std::optional<OJson> parsed = Json::parse(text->toUtf8());
    if (parsed && parsed->is_object())
        m_savedDesign = std::move(*parsed);
}

void VerseCardSheetState::change(const std::function<void(VerseCardDesign &)> &action)
{
    if (!m_page)
        return;
    VerseCardDesign design = m_page->design();
    // The snapshot is taken before the action runs and without comparing afterwards, so choosing
    // the current value again also adds an undo step. Once the list grows past 30, the oldest
    // entry goes.
    m_undoHistory.append(design.snapshot());
    if (m_undoHistory.size() > maxUndoSteps)
        m_undoHistory.removeFirst();
    action(design);
    m_page->setDesign(design);
    emit changed();
    m_page->persistStyle();
}

void VerseCardSheetState::choosePreset(int index)
{
    if (index < 0 || index > 8)
        return;
    change([index](VerseCardDesign &d) {
        d.presetIndex = index;
        // A preset and a custom colour exclude each other: this clears the colour, and pickColor()
        // sets the preset to -1.
        d.customColor.reset();
    });
}

void VerseCardSheetState::chooseSize(int index)
{
    if (index < 0 || index >= VerseCardDesign::sizes().size())
        return;
    change([index](VerseCardDesign &d) { d.sizeIndex = index; });
}

void VerseCardSheetState::setAlignLeft(bool left)
{
    change([left](VerseCardDesign &d) { d.textAlign = left ? VerseCardDesign::Align::Left : VerseCardDesign::Align::Center; });
}

void VerseCardSheetState::setTextScale(double scale)
{
    change([scale](VerseCardDesign &d) {
        d.textScale = std::clamp(scale, VerseCardDesign::minTextScale, VerseCardDesign::maxTextScale);
    });
}

void VerseCardSheetState::setShowHeading(bool on)
{
    change([on](VerseCardDesign &d) { d.showHeading = on; });
}

void VerseCardSheetState::setUseGradient(bool on)
{
    change([on](VerseCardDesign &d) { d.useGradient = on; });
}

void VerseCardSheetState::setEmbossedText(bool on)
{
    change([on](VerseCardDesign &d) { d.embossedText = on; });
}

void VerseCardSheetState::setStrokeBorder(bool on)
{
    change([on](VerseCardDesign &d) { d.strokeBorder = on; });
}

void VerseCardSheetState::undo()
{
    if (!m_page || m_undoHistory.isEmpty())
        return;
    // Does not use change(), which would record the undone design as a new step, so that the next
    // undo would only bring it back. takeLast() removes the step for good; there is no redo.
    VerseCardDesign design = m_page->design();
    design.applyDesign(m_undoHistory.takeLast());
    m_page->setDesign(design);
    emit changed();
    m_page->persistStyle();
}

void VerseCardSheetState::applySaved()
{
    if (!m_savedDesign)
        return;
    const OJson saved = *m_savedDesign;
    change([&saved](VerseCardDesign &d) { d.applyDesign(saved); });
}

void VerseCardSheetState::resetStyle()
{
    // Applies a snapshot without any settings. As it runs through change(), undo can restore the
    // design from before.
    change([](VerseCardDesign &d) { d.applyDesign(OJson::object()); });
}

void VerseCardSheetState::saveStyle()
{
    if (!m_page)
        return;
    const OJson snapshot = m_page->design().snapshot();
    PreferenceStore::instance().setString(savedDesignKey, QString::fromUtf8(Json::dump(snapshot)));
    // Kept in memory as well, so applySaved() can use it at once without reading the store.
    m_savedDesign = snapshot;
    emit changed();
    MessageHost::instance().showNotice(QStringLiteral("studio_style_saved"), {}, 4000, MessageHost::Success);
}

void VerseCardSheetState::beginColorPick()
{
    // The snapshot also marks the picker as open: the two methods below return early without it.
    if (m_page)
        m_pickerRevertPoint = m_page->design().snapshot();
}

void VerseCardSheetState::pickColor(const QColor &color)
{
    if (!m_page || !m_pickerRevertPoint)
        return;
    VerseCardDesign design = m_page->design();
    // Forces full opacity: 0x80336699 becomes 0xFF336699.
    design.customColor = color.rgba() | 0xFF000000u;
    design.presetIndex = -1;
    // Neither stored nor recorded, since one drag can bring many colours; endColorPick() does both
    // once.
    m_page->setDesign(design);
}

void VerseCardSheetState::endColorPick(bool selected)
{
    if (!m_page || !m_pickerRevertPoint)
        return;
    // Copied before the reset, which also makes a second closing call do nothing.
    const OJson before = *m_pickerRevertPoint;
    m_pickerRevertPoint.reset();
    if (selected) {
        m_page->persistStyle();
    } else {
        VerseCardDesign design = m_page->design();
        design.applyDesign(before);
        m_page->setDesign(design);
    }
    // Compared after the design is put back, so a cancelled pick normally finds equal texts and
    // adds no step. Selecting the colour that was already set adds none either.
    if (Json::dump(before) != Json::dump(m_page->design().snapshot()))
        m_undoHistory.append(before);
    emit changed();
}

bool VerseCardSheetState::isLightColor(const QColor &color)
{
    const double luminance = ColorMath::relativeLuminance(color);
    // Passes for a luminance above about 0.337, as the square root of 0.15 is about 0.387. A
    // luminance of 0.5 gives 0.3025 and is light; 0.2 gives 0.0625 and is not.
    return (luminance + 0.05) * (luminance + 0.05) > 0.15;
}
