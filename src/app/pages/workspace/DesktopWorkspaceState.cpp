/*
 * Switches between seven destinations by index and marks each one's page as built on its first
 * selection or request. All changes go out through the one changed signal, so a view rereads the
 * properties together.
 */
#include "pages/workspace/DesktopWorkspaceState.h"

#include <QTimer>

DesktopWorkspaceState::DesktopWorkspaceState(QObject *parent)
    : QObject(parent), m_searchRequests(new SearchRequests(this))
{
}

void DesktopWorkspaceState::setInitialIndex(int index)
{
    // The first valid value wins: after it, or after a select that moved, later writes are
    // ignored. The page itself is not marked as built here.
    if (m_initialTaken || index < 0 || index >= destinationCount)
        return;
    m_initialTaken = true;
    m_index = index;
    emit changed();
}

QVariantList DesktopWorkspaceState::builtPages() const
{
    QVariantList list;
    for (bool built : m_built)
        list.append(built);
    return list;
}

void DesktopWorkspaceState::select(int index)
{
    if (index == m_index || index < 0 || index >= destinationCount)
        return;
    m_initialTaken = true;
    m_index = index;
    m_navigationVisible = true;
    page(index);
    emit changed();
}

void DesktopWorkspaceState::page(int index)
{
    if (index < 0 || index >= destinationCount || m_built.at(index))
        return;
    m_built[index] = true;
    emit changed();
}

void DesktopWorkspaceState::navigationVisibility(int slot, bool visible)
{
    if (slot != m_index || visible == m_navigationVisible)
        return;
    // Destinations report while they are being built: the change lands a step later.
    QTimer::singleShot(0, this, [this, slot, visible] {
        // Checked again because a select made in the meantime may have changed the destination or
        // shown the navigation.
        if (slot != m_index || visible == m_navigationVisible)
            return;
        m_navigationVisible = visible;
        emit changed();
    });
}

void DesktopWorkspaceState::searchAction()
{
    select(1);
    page(1);
    // Posted, so a reader page created in response to changed can connect before the counter
    // moves.
    QTimer::singleShot(0, this, [this] { m_searchRequests->increment(); });
}
