#pragma once
// The "Customize Card" sheet of the card studio and its colour picker: every change of the design goes
// through change(): the design before it joins the undo history (at most 30 steps), the change is
// applied to the studio page and the style is stored. The sheet also keeps one saved style
// ("verse_card_saved_design", a design snapshot as JSON text) and can reset the design.
//
// The colour picker changes the colour live without an undo step or a write; "Select" stores it, any
// other way of closing puts the design back as it was when the picker opened. Closing it adds one undo
// step when the design changed.

#include "platform/Json.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class VerseOfTheDayPageState;
struct VerseCardDesign;
Q_MOC_INCLUDE("pages/today/VerseOfTheDayPageState.h")

class VerseCardSheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(VerseOfTheDayPageState *pageState READ pageState WRITE setPageState NOTIFY changed)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY changed)
    Q_PROPERTY(bool hasSavedDesign READ hasSavedDesign NOTIFY changed)
    // The preset tiles and the card sizes: [{name, icon, colors, isLight}], [{name, label, icon}].
    Q_PROPERTY(QVariantList presets READ presets CONSTANT)
    Q_PROPERTY(QVariantList sizes READ sizes CONSTANT)
    Q_PROPERTY(QVariantList basicColors READ basicColors CONSTANT)

public:
    static constexpr int maxUndoSteps = 30;

    explicit VerseCardSheetState(QObject *parent = nullptr);

    VerseOfTheDayPageState *pageState() const;
    void setPageState(VerseOfTheDayPageState *state);
    bool canUndo() const { return !m_undoHistory.isEmpty(); }
    bool hasSavedDesign() const { return m_savedDesign.has_value(); }
    int undoSteps() const { return int(m_undoHistory.size()); }
    static QVariantList presets();
    static QVariantList sizes();
    static QVariantList basicColors();

    // The sheet opens: an empty history, the saved style read again.
    Q_INVOKABLE void open();

    Q_INVOKABLE void choosePreset(int index);
    Q_INVOKABLE void chooseSize(int index);
    Q_INVOKABLE void setAlignLeft(bool left);
    Q_INVOKABLE void setTextScale(double scale);
    Q_INVOKABLE void setShowHeading(bool on);
    Q_INVOKABLE void setUseGradient(bool on);
    Q_INVOKABLE void setEmbossedText(bool on);
    Q_INVOKABLE void setStrokeBorder(bool on);
    Q_INVOKABLE void undo();
    Q_INVOKABLE void applySaved();
    Q_INVOKABLE void resetStyle();
    // Stores the design as the saved style and says so.
    Q_INVOKABLE void saveStyle();

    // The colour picker: opens (keeps the revert point), follows the colour live, and closes.
    Q_INVOKABLE void beginColorPick();
    Q_INVOKABLE void pickColor(const QColor &color);
    Q_INVOKABLE void endColorPick(bool selected);
    // Whether the colour picker shows the colour as light (its icon and label then dark).
    Q_INVOKABLE static bool isLightColor(const QColor &color);

signals:
    void changed();

private:
    void change(const std::function<void(VerseCardDesign &)> &action);
    void readSavedDesign();

    QPointer<VerseOfTheDayPageState> m_page;
    QList<OJson> m_undoHistory;
    std::optional<OJson> m_savedDesign;
    std::optional<OJson> m_pickerRevertPoint;
};
