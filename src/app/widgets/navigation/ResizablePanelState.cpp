/*
 * Derives the panel's layout from stored widths on demand, so a narrower window shrinks the
 * rendered panel without losing the chosen width. Resizing starts from the rendered extent and
 * stores the clamped result. The methods here that change state emit the one signal shared by all
 * properties.
 */
#include "widgets/navigation/ResizablePanelState.h"

#include "l10n/AppMessages.h"
#include "utils/DesktopLayout.h"

#include <algorithm>
#include <cmath>

ResizablePanelState::ResizablePanelState(QObject *parent) : QObject(parent) {}

void ResizablePanelState::setDefaultWidth(double width)
{
    m_defaultWidth = width;
    if (!m_widthTaken) {
        m_widthTaken = true;
        m_width = width;
    }
    emit changed();
}

void ResizablePanelState::setCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    emit changed();
}

double ResizablePanelState::maxAllowed() const
{
    // With 900 available, 640 for content and 8 for the handle, 252 remains; with 600 the result
    // is 0. The inner max keeps the clamp bounds in order.
    return std::clamp(m_availableWidth - m_minContentWidth - handleWidth, 0.0, std::max(m_maxWidth, 0.0));
}

double ResizablePanelState::extent() const
{
    return DesktopLayout::panelExtent(m_width, maxAllowed(), m_minWidth);
}

double ResizablePanelState::panelBoxWidth() const
{
    if (showsCompactRail())
        return compactWidth;
    // A hidden panel reports its default width, whatever width was chosen.
    if (!m_visible)
        return m_defaultWidth;
    return extent();
}

double ResizablePanelState::clampedExtent(double delta) const
{
    return DesktopLayout::panelExtent(extent() + delta, maxAllowed(), m_minWidth);
}

void ResizablePanelState::resizeBy(double delta)
{
    m_width = clampedExtent(delta);
    emit changed();
}

void ResizablePanelState::resetWidth()
{
    m_width = m_defaultWidth;
    emit changed();
}

QString ResizablePanelState::pixelsText(double width)
{
    return AppMessages::instance().text(QStringLiteral("sidebar_width_pixels"), {{QStringLiteral("count"), QString::number(qint64(std::llround(width)))}});
}
