// MainProvider: the current position and its saving, split view, scroll controllers, the cross
// references shown in the reader and the search flag.

#include "providers/MainProvider.h"

#include "models/ChapterKey.h"
#include "platform/PreferenceStore.h"

// An index outside the chapter list is ignored without a notification. Otherwise index and verse
// change together and are saved before listeners hear of it, so none of them sees the new chapter
// with the old verse.
void MainProvider::setCurrentIndex(int index)
{
    if (index < 0 || index >= m_chapterKeys.size())
        return;
    m_currentIndex = index;
    // This replaces whatever verse was current, so a caller that wants another verse must call
    // setCurrentVerse afterwards, as NavigationService does.
    m_currentVerse = firstVerseOfChapter(index);
    saveCurrentPosition();
    notify();
}

void MainProvider::setCurrentVerse(const std::optional<Verse> &verse)
{
    m_currentVerse = verse;
    notify();
}

// "lastBook" and "lastChapter" name the chapter in any version (the start finds it again through the
// book-name mapping); "index" is the fallback. No scroll offset is saved here. The store takes the
// values at once, so there is no failure to report.
void MainProvider::saveCurrentPosition()
{
    const QString key = m_chapterKeys.value(m_currentIndex);
    // A key such as "Genesis" has no separate chapter word, and value() gives an empty key for an
    // index out of range. In both cases the position stored earlier is kept.
    if (!key.trimmed().contains(QLatin1Char(' ')))
        return;
    PreferenceStore::instance().setString(QStringLiteral("lastBook"), ChapterKey::bookOf(key));
    PreferenceStore::instance().setInt(QStringLiteral("lastChapter"), ChapterKey::chapterOf(key).value_or(1));
    PreferenceStore::instance().setInt(QStringLiteral("index"), m_currentIndex);
}

void MainProvider::setSplitView(bool on, const std::optional<QString> &secondaryVersion)
{
    m_isSplitView = on;
    // Without a value the earlier secondary version stays, so the split can be switched off and on
    // without naming it again.
    if (secondaryVersion)
        m_secondaryVersion = *secondaryVersion;
    notify();
}

void MainProvider::setVerticalSplit(bool vertical)
{
    m_isVerticalSplit = vertical;
    notify();
}

// Keeps the controllers in order of use, least recent first, and creates one when the chapter has
// none. A later call may delete the returned object, so a caller that holds it across a wait needs
// a guarded pointer.
ScrollController *MainProvider::scrollControllerFor(const QString &versionId, int chapterIndex)
{
    const QPair<int, QString> use(chapterIndex, versionId);
    ScrollController *controller = m_chapterScrollControllers.value(versionId).value(chapterIndex);
    if (controller) {
        m_scrollControllerOrder.removeAll(use);
    } else {
        // With a limit of 3 and the order A, B, C, asking for A gives B, C, A; asking then for D
        // drops B.
        if (m_scrollControllerOrder.size() >= maxScrollControllers) {
            const QPair<int, QString> oldest = m_scrollControllerOrder.takeFirst();
            // take() removes the map entry as well, so a later lookup creates a new controller
            // instead of finding the deleted one.
            if (ScrollController *old = m_chapterScrollControllers[oldest.second].take(oldest.first))
                old->deleteLater();
        }
        controller = new ScrollController(this);
        m_chapterScrollControllers[versionId].insert(chapterIndex, controller);
    }
    m_scrollControllerOrder.append(use);
    return controller;
}

// The provider becomes the parent of the controllers given. Those of the previous list are deleted
// later unless the new list holds them too, so a controller may be passed again.
void MainProvider::setVersionScrollControllers(const QString &versionId, const QList<ScrollController *> &controllers)
{
    for (ScrollController *controller : controllers)
        controller->setParent(this);
    for (ScrollController *old : m_versionScrollControllers.value(versionId))
        if (!controllers.contains(old))
            old->deleteLater();
    m_versionScrollControllers.insert(versionId, controllers);
}

void MainProvider::setCrossReferences(int position, const QList<QVariantMap> &entries)
{
    m_crossReferenceVerse.reset();
    // Asking for the position already shown closes the references. An unset index equals no
    // position, so the first request opens them.
    if (m_crossReferenceIndex == position) {
        m_crossReferenceIndex.reset();
        m_crossReferences.clear();
    } else {
        m_crossReferenceIndex = position;
        m_crossReferences = entries;
    }
    notify();
}

void MainProvider::showCrossReferences(const CrossReferenceVerse &verse, int position, const QList<QVariantMap> &entries)
{
    // Here the verse decides: a second request for it closes the references even if position or
    // entries differ.
    if (m_crossReferenceVerse == verse) {
        m_crossReferenceVerse.reset();
        m_crossReferenceIndex.reset();
        m_crossReferences.clear();
    } else {
        m_crossReferenceVerse = verse;
        m_crossReferenceIndex = position;
        m_crossReferences = entries;
    }
    notify();
}

void MainProvider::clearCrossReferences()
{
    m_crossReferenceVerse.reset();
    m_crossReferenceIndex.reset();
    m_crossReferences.clear();
    notify();
}

void MainProvider::setFuzzySearchEnabled(bool enabled)
{
    m_enableFuzzySearch = enabled;
    PreferenceStore::instance().setBool(QStringLiteral("enableFuzzySearch"), enabled);
    notify();
}
