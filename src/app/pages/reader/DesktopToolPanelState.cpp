/*
 * Works out the tool panel's size from one kept extent, which serves as width at a side and as
 * height below. setPosition() and drag() change that extent, while sideExtent() and bottomExtent()
 * only fit it to the given window and leave it as it is.
 */
#include "pages/reader/DesktopToolPanelState.h"

#include "platform/SetIfChanged.h"
#include "utils/DesktopLayout.h"

#include <algorithm>

DesktopToolPanelState::DesktopToolPanelState(QObject *parent) : QObject(parent) {}

bool DesktopToolPanelState::useDesktopToolPanels(double windowWidth)
{
    return DesktopLayout::supported() || windowWidth >= 900;
}

void DesktopToolPanelState::setPosition(Position position)
{
    m_position = position;
    // The extent is carried over: 600 at the right becomes 520 below, and stays 520 when moved
    // back.
    m_extent = position == Position::Bottom ? std::clamp(m_extent, 260.0, 520.0) : std::clamp(m_extent, 340.0, 620.0);
    emit changed();
}

double DesktopToolPanelState::sideExtent(double windowWidth) const
{
    return DesktopLayout::panelExtent(m_extent, 0.58 * windowWidth, 320);
}

double DesktopToolPanelState::bottomExtent(double windowHeight) const
{
    return DesktopLayout::panelExtent(m_extent, 0.62 * windowHeight, 240);
}

void DesktopToolPanelState::drag(double delta, double windowWidth, double windowHeight)
{
    const bool below = m_position == Position::Bottom;
    // Moving right widens a left panel but narrows a right one: from 420, a delta of -30 asks for
    // 450 at the right and 390 at the left.
    const double sign = m_position == Position::Left ? 1 : -1;
    const double extent = below ? DesktopLayout::panelExtent(m_extent + delta * sign, 0.68 * windowHeight, 220)
                                : DesktopLayout::panelExtent(m_extent + delta * sign, 0.65 * windowWidth, 320);
    if (setIfChanged(m_extent, extent))
        emit changed();
}
