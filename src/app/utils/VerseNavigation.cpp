/*
 * Keeps one list of verse rows for the whole process, finds the live row of a verse inside a given
 * list view and scrolls it into place. A scroll first tries a row that is already registered;
 * failing that it jumps to the verse's index, waits one frame for the row to be built and
 * registered, and searches again. Apart from this, ReadingScrollIntent sums scroll deltas into
 * decisions to show or hide.
 */
#include "utils/VerseNavigation.h"

#include "utils/FrameScheduler.h"
#include "utils/ScrollController.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <cmath>

namespace {
struct RegisteredRow
{
    QString key;
    QPointer<QQuickItem> row;
};

QList<RegisteredRow> &registeredRows()
{
    static QList<RegisteredRow> rows; // in registration order: lookups take the first match
    return rows;
}

// The weak pointer turns null by itself when the navigator is destroyed.
QPointer<QQuickItem> &rootNavigator()
{
    static QPointer<QQuickItem> navigator;
    return navigator;
}

// An item counts as its own ancestor, because the walk starts at the item itself.
bool isAncestor(const QQuickItem *ancestor, const QQuickItem *item)
{
    for (const QQuickItem *parent = item; parent; parent = parent->parentItem())
        if (parent == ancestor)
            return true;
    return false;
}

// The window's popup layer, where sheets and dialogs live while open.
QQuickItem *popupLayer(const QQuickItem *item)
{
    if (!item->window())
        return nullptr;
    const QList<QQuickItem *> children = item->window()->contentItem()->childItems();
    for (QQuickItem *child : children)
        if (qstrcmp(child->metaObject()->className(), "QQuickOverlay") == 0)
            return child;
    return nullptr;
}

// One visible direct child is enough for the layer to count as open.
bool popupOpen(const QQuickItem *layer)
{
    const QList<QQuickItem *> children = layer->childItems();
    return std::any_of(children.begin(), children.end(), [](const QQuickItem *child) { return child->isVisible(); });
}

// The end of a range is part of the suffix: verses 14-15 end in "-14-15", so a search for plain 14
// does not match that row.
QString verseSuffix(const Verse &verse)
{
    QString suffix = QStringLiteral("-%1-%2-%3").arg(verse.book()).arg(verse.chapter()).arg(verse.verse());
    if (verse.verseEnd())
        suffix += QLatin1Char('-') + QString::number(*verse.verseEnd());
    return suffix;
}

// Animates the row to the alignment; false when the row is not there.
QCoro::Task<bool> revealRow(const Verse &rowVerse, const QPointer<ScrollController> &controller, const QString &paneId,
                            double alignment)
{
    QQuickItem *row = controller ? VerseNavigationUtil::findVerseRow(rowVerse, controller, paneId) : nullptr;
    QQuickItem *view = controller ? controller->viewItem() : nullptr;
    if (!row || !view)
        co_return false;
    const double rowTop = row->mapToItem(view, QPointF(0, 0)).y();
    // The free space above the row. With a viewport of 800, a row of 100 and alignment 0.3 this is
    // 210; a row now 500 below the view's top at offset 1000 then needs offset 1290.
    const double wanted = (controller->viewportExtent() - row->height()) * alignment;
    controller->animateTo(controller->offset() + rowTop - wanted, 360);
    // As long as the duration given to animateTo(), so the caller resumes once that time has
    // passed.
    co_await FrameScheduler::delay(360);
    co_return true;
}
} // namespace

QString VerseNavigationUtil::verseKey(const Verse &verse, const QString &instanceId, const QString &paneId)
{
    return instanceId + QLatin1Char('-') + paneId + verseSuffix(verse);
}

void VerseNavigationUtil::registerRow(const QString &key, QQuickItem *row)
{
    QList<RegisteredRow> &rows = registeredRows();
    for (RegisteredRow &entry : rows) {
        if (entry.key != key)
            continue;
        // A dead entry is filled again in place, so the key keeps its position in the lookup order
        // and the list gets no second entry for it.
        if (!entry.row)
            entry.row = row;
        return;
    }
    rows.append({key, row});
}

QQuickItem *VerseNavigationUtil::findVerseRow(const Verse &verse, const ScrollController *controller, const QString &paneId)
{
    const QQuickItem *view = controller ? controller->viewItem() : nullptr;
    if (!view)
        return nullptr;
    // The instance id is left out, so a row matches whichever chapter view instance registered it;
    // the ancestor check below ties it to this list.
    const QString suffix = QLatin1Char('-') + paneId + verseSuffix(verse);
    for (const RegisteredRow &entry : std::as_const(registeredRows())) {
        if (entry.row && entry.key.endsWith(suffix) && isAncestor(view, entry.row) && isInCurrentRoute(entry.row))
            return entry.row;
    }
    return nullptr;
}

void VerseNavigationUtil::pruneStaleKeys()
{
    registeredRows().removeIf([](const RegisteredRow &entry) { return entry.row.isNull(); });
}

int VerseNavigationUtil::registeredCountForTests()
{
    return int(registeredRows().size());
}

bool VerseNavigationUtil::isInCurrentRoute(const QQuickItem *item)
{
    if (!item)
        return false;
    // The popup layer is tested before the routes, since an item inside it is current whatever
    // route lies underneath.
    const QQuickItem *layer = popupLayer(item);
    if (layer && isAncestor(layer, item))
        return true; // inside an open sheet or dialog: the top of the window
    const QQuickItem *route = item;
    // The route is the nearest item, starting with the item itself, that has a routeName property.
    while (route && route->metaObject()->indexOfProperty("routeName") < 0)
        route = route->parentItem();
    if (!route)
        return !(layer && popupOpen(layer));
    // A route without a navigator, or one that is not its navigator's current item, is covered or
    // leaving, so its rows do not count.
    const auto *navigator = qvariant_cast<QQuickItem *>(route->property("navigator"));
    if (!navigator || qvariant_cast<QQuickItem *>(navigator->property("currentItem")) != route)
        return false;
    return !(layer && popupOpen(layer));
}

QCoro::Task<bool> VerseNavigationUtil::scrollToVerse(QList<Verse> verses, QPointer<ScrollController> controller,
                                                     Verse target, double alignment, std::function<bool()> isCurrent,
                                                     QString paneId)
{
    // Capturing by reference holds across the waits, because the by-value parameter lives in the
    // coroutine's frame until it ends.
    const auto abandoned = [&isCurrent] { return isCurrent && !isCurrent(); };
    if (abandoned())
        co_return false;
    // Only the verse number is compared, so the list must hold the verses of the target's own
    // chapter. The index found here is also the position used for the jump.
    const auto found = std::find_if(verses.cbegin(), verses.cend(),
                                    [&target](const Verse &verse) { return verse.verse() == target.verse(); });
    if (found == verses.cend())
        co_return false;
    const Verse row = *found; // the row that carries the number, also a "14-15" row for 14
    if (co_await revealRow(row, controller, paneId, alignment))
        co_return true;
    // Checked again after each wait: meanwhile the controller may have been destroyed or detached,
    // or the caller may have moved on.
    if (abandoned() || !controller || !controller->isAttached())
        co_return false;
    // The list builds the row where it lands, so one jump replaces a search over estimated offsets.
    controller->positionAtVerse(int(found - verses.cbegin()));
    co_await FrameScheduler::nextFrame();
    if (abandoned() || !controller || !controller->isAttached())
        co_return false;
    co_return co_await revealRow(row, controller, paneId, alignment);
}

QQuickItem *VerseNavigationUtil::navigatorKey()
{
    return rootNavigator();
}

void VerseNavigationUtil::setNavigatorKey(QQuickItem *navigator)
{
    rootNavigator() = navigator;
}

ReadingScrollIntent::Decision ReadingScrollIntent::update(double delta, double offset)
{
    if (!std::isfinite(delta) || !std::isfinite(offset))
        return Decision::None;
    // Near the top the answer is Show even while scrolling down, and the sum starts again from
    // zero.
    if (offset <= 24) {
        reset();
        return Decision::Show;
    }
    if (delta == 0)
        return Decision::None;
    // A change of direction drops what was gathered: after +40, a delta of -10 leaves -10, not 30.
    if (std::signbit(m_accumulated) != std::signbit(delta))
        m_accumulated = 0;
    m_accumulated += delta;
    if (m_accumulated <= -32) {
        reset();
        return Decision::Show;
    }
    // Hiding takes more travel than showing (48 against 32) and an offset above 70. Deltas of 20,
    // 20 and 20 reach 60 and hide on the third. Below that offset the sum is kept, so hiding can
    // follow as soon as 70 is passed.
    if (offset > 70 && m_accumulated >= 48) {
        reset();
        return Decision::Hide;
    }
    return Decision::None;
}
