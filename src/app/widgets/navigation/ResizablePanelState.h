#pragma once
// The state and layout of a resizable desktop side panel (DesktopResizablePanel.qml): the chosen width,
// the collapse to a compact rail, the handle's hover and drag, and the widths laid out from the room
// that panel and content share. Nothing is stored: a new panel starts at its default width.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class ResizablePanelState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Fixed by the creator.
    Q_PROPERTY(double defaultWidth READ defaultWidth WRITE setDefaultWidth NOTIFY changed)
    Q_PROPERTY(double minWidth MEMBER m_minWidth NOTIFY changed)
    Q_PROPERTY(double maxWidth MEMBER m_maxWidth NOTIFY changed)
    Q_PROPERTY(double minContentWidth MEMBER m_minContentWidth NOTIFY changed)
    Q_PROPERTY(bool hasCompactPanel MEMBER m_hasCompactPanel NOTIFY changed)
    Q_PROPERTY(bool visible MEMBER m_visible NOTIFY changed)
    // The width panel and content share.
    Q_PROPERTY(double availableWidth MEMBER m_availableWidth NOTIFY changed)
    // State.
    Q_PROPERTY(double width READ width NOTIFY changed)
    Q_PROPERTY(bool collapsed READ collapsed WRITE setCollapsed NOTIFY changed)
    Q_PROPERTY(bool hovering MEMBER m_hovering NOTIFY changed)
    Q_PROPERTY(bool dragging MEMBER m_dragging NOTIFY changed)
    // Layout.
    Q_PROPERTY(double maxAllowed READ maxAllowed NOTIFY changed)
    Q_PROPERTY(double extent READ extent NOTIFY changed)
    Q_PROPERTY(double panelBoxWidth READ panelBoxWidth NOTIFY changed)
    Q_PROPERTY(bool showsCompactRail READ showsCompactRail NOTIFY changed)
    Q_PROPERTY(bool handleShown READ handleShown NOTIFY changed)
    Q_PROPERTY(QString valueText READ valueText NOTIFY changed)
    Q_PROPERTY(QString increasedValueText READ increasedValueText NOTIFY changed)
    Q_PROPERTY(QString decreasedValueText READ decreasedValueText NOTIFY changed)

public:
    static constexpr double handleWidth = 8;
    static constexpr double compactWidth = 72;
    static constexpr double accessibilityStep = 24;

    explicit ResizablePanelState(QObject *parent = nullptr);

    double defaultWidth() const { return m_defaultWidth; }
    // The first default becomes the width; a later default does not change a width already taken.
    void setDefaultWidth(double width);
    double width() const { return m_width; }
    bool collapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);

    // availableWidth - minContentWidth - 8, clamped to 0 .. maxWidth.
    double maxAllowed() const;
    // The rendered panel width: the chosen width within minWidth .. maxAllowed (below minWidth only
    // when maxAllowed is).
    double extent() const;
    double panelBoxWidth() const;
    bool showsCompactRail() const { return m_collapsed && m_hasCompactPanel; }
    bool handleShown() const { return m_visible && !showsCompactRail(); }
    QString valueText() const { return pixelsText(extent()); }
    QString increasedValueText() const { return pixelsText(clampedExtent(accessibilityStep)); }
    QString decreasedValueText() const { return pixelsText(clampedExtent(-accessibilityStep)); }

    // Sets the width to the rendered extent moved by delta, clamped as extent() clamps.
    Q_INVOKABLE void resizeBy(double delta);
    // A drag of the handle by dx: towards the content always narrows the panel.
    Q_INVOKABLE void dragBy(double dx, bool panelAtEnd) { resizeBy(panelAtEnd ? -dx : dx); }
    Q_INVOKABLE void resetWidth();
    Q_INVOKABLE void toggleCollapsed() { setCollapsed(!m_collapsed); }

signals:
    void changed();

private:
    double clampedExtent(double delta) const;
    static QString pixelsText(double width);

    double m_defaultWidth = 256;
    bool m_widthTaken = false;
    double m_minWidth = 180;
    double m_maxWidth = 340;
    double m_minContentWidth = 640;
    bool m_hasCompactPanel = false;
    bool m_visible = true;
    double m_availableWidth = 0;
    double m_width = 256;
    bool m_collapsed = false;
    bool m_hovering = false;
    bool m_dragging = false;
};
