// MainProvider: the verse selection, and the marks and tags given to it.

#include "providers/MainProvider.h"

#include "services/BookmarkManager.h"

// ---- selection ----

void MainProvider::toggleVerse(bool fromNavigation, const Verse &verse)
{
    // The flag covers the whole selection and the latest toggle sets it, so a toggle by the user
    // ends the navigation highlight.
    m_isNavigationHighlight = fromNavigation;
    if (!m_selectedVerses.removeOne(verse))
        m_selectedVerses.append(verse);
    // NavigationService compares this number to learn whether the selection has changed since its
    // own jump.
    ++m_selectionRevision;
    notify();
}

void MainProvider::clearSelectedVerses()
{
    m_selectedVerses.clear();
    m_isNavigationHighlight = false;
    ++m_selectionRevision;
    notify();
}

void MainProvider::markSelectedVerses(QRgb colour)
{
    // The loop runs over its own copy, so a change to m_selectedVerses during the marking cannot
    // disturb it.
    const QList<Verse> selection = m_selectedVerses;
    for (const Verse &verse : selection)
        marks().markVerse(BookmarkManager::verseKey(verse), colour);
    clearSelectedVerses();
}

void MainProvider::unmarkSelectedVerses()
{
    const QList<Verse> selection = m_selectedVerses;
    for (const Verse &verse : selection)
        marks().unmarkVerse(BookmarkManager::verseKey(verse));
    clearSelectedVerses();
}

void MainProvider::tagSelectedVerses(const QStringList &tags)
{
    const QList<Verse> selection = m_selectedVerses;
    // Returns before the clearing, so with nothing selected the revision stays and no notification
    // is sent, unlike marking and unmarking.
    if (selection.isEmpty())
        return;
    for (const Verse &verse : selection)
        marks().setVerseTags(BookmarkManager::verseKey(verse), tags);
    clearSelectedVerses();
}
