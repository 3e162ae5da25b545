/*
 * Turns the reader's verse selection into ready values for a toolbar view. Selection and mark
 * changes in the provider both lead to refresh(), which recomputes the values through
 * SelectionToolbar's rules and emits changed() if one of them differs. The palette helpers are
 * static and need no provider.
 */
#include "widgets/reader/SelectionToolbarState.h"

#include "platform/ProvidedInstance.h"
#include "providers/MainProvider.h"
#include "services/BookmarkManager.h"
#include "widgets/reader/SelectionToolbar.h"

SelectionToolbarState::SelectionToolbarState(QObject *parent) : QObject(parent)
{
    setMainProvider(ProvidedInstance<MainProvider>::get());
}

void SelectionToolbarState::setMainProvider(MainProvider *provider)
{
    // m_provider is a QPointer, so it reads null once the provider is destroyed and nothing is
    // disconnected from a dead object.
    if (m_provider) {
        disconnect(m_provider, nullptr, this, nullptr);
        disconnect(&m_provider->marks(), nullptr, this, nullptr);
    }
    m_provider = provider;
    if (provider) {
        connect(provider, &MainProvider::selectionChanged, this, &SelectionToolbarState::refresh);
        connect(&provider->marks(), &MarkStore::marksChanged, this, &SelectionToolbarState::refresh);
    }
    // Also runs for a null provider, which resets the values to hidden, empty and -1.
    refresh();
}

QVariantList SelectionToolbarState::markerColors()
{
    QVariantList colours;
    for (const QRgb colour : BookmarkManager::markerColors())
        colours << QColor::fromRgba(colour);
    return colours;
}

QString SelectionToolbarState::swatchLabel(int position)
{
    return SelectionToolbar::swatchLabel(position);
}

bool SelectionToolbarState::swatchReadsDark(int position)
{
    const QList<QRgb> &colours = BookmarkManager::markerColors();
    return position >= 0 && position < colours.size() && SelectionToolbar::readsDark(colours.at(position));
}

void SelectionToolbarState::refresh()
{
    const QList<Verse> selection = m_provider ? m_provider->selectedVerses() : QList<Verse>();
    // A null provider gives an empty selection, so the && stops before m_provider is dereferenced.
    const bool shown = !selection.isEmpty() && !m_provider->isNavigationHighlight();
    QString reference;
    QString count;
    int swatch = -1;
    bool canRemove = false;
    if (shown) {
        reference = SelectionToolbar::referenceText(selection);
        count = SelectionToolbar::countText(selection.size());
        swatch = SelectionToolbar::selectedSwatch(selection, m_provider->marks().verseColors()).value_or(-1);
        canRemove = SelectionToolbar::canRemoveHighlight(selection, m_provider->marks().verseColors());
    }
    // All properties share one notify signal, so it is held back unless at least one value moved.
    if (shown == m_shown && reference == m_referenceText && count == m_countText && swatch == m_selectedSwatch
        && canRemove == m_canRemoveHighlight)
        return;
    m_shown = shown;
    m_referenceText = reference;
    m_countText = count;
    m_selectedSwatch = swatch;
    m_canRemoveHighlight = canRemove;
    emit changed();
}
