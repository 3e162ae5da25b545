/*
 * Keeps a process-wide table from tour key to the control that holds it. Each TourKeyAttachment
 * decides in update() whether its control should be in the table, and runs that again when the
 * tour starts or stops, the control's window changes or its key changes. It then calls attach or
 * detach, which emit attachmentsChanged when the table changes.
 */
#include "widgets/tour/TourKeys.h"
#include "platform/SetIfChanged.h"

#include <QQuickWindow>

namespace {
struct TourKeyRegistry
{
    bool active = false;
    QHash<QString, QPointer<QQuickItem>> items;
};

TourKeyRegistry &tourKeyRegistry()
{
    static TourKeyRegistry registry;
    return registry;
}
} // namespace

const QStringList &TourKeys::names()
{
    static const QStringList list{
        QStringLiteral("appBar"),           QStringLiteral("bookChapterPill"),   QStringLiteral("versionChip"),
        QStringLiteral("searchButton"),     QStringLiteral("splitViewButton"),   QStringLiteral("historyButton"),
        QStringLiteral("readingArea"),      QStringLiteral("selectionToolbar"),  QStringLiteral("chapterNavigation"),
        QStringLiteral("audioPill"),        QStringLiteral("bottomNav"),
    };
    return list;
}

bool TourKeys::active()
{
    return tourKeyRegistry().active;
}

void TourKeys::setActive(bool active)
{
    if (active == tourKeyRegistry().active)
        return;
    // Set before the signal, because the attachments' update() reads active() while the signal is
    // being delivered.
    tourKeyRegistry().active = active;
    emit notifier().activeChanged();
}

QQuickItem *TourKeys::item(const QString &name)
{
    return tourKeyRegistry().items.value(name).data();
}

int TourKeys::attachedCount()
{
    int count = 0;
    // Entries whose control has died can remain in the table as null pointers, so its size would
    // count too many.
    for (const QPointer<QQuickItem> &item : std::as_const(tourKeyRegistry().items))
        count += item ? 1 : 0;
    return count;
}

void TourKeys::attach(const QString &name, QQuickItem *item)
{
    // Names outside names() are ignored, so a new key has to be added to that list before a
    // control can register under it.
    if (!names().contains(name) || !item)
        return;
    QPointer<QQuickItem> &slot = tourKeyRegistry().items[name];
    if (setIfChanged(slot, item))
        emit notifier().attachmentsChanged();
}

void TourKeys::detach(const QString &name, QQuickItem *item)
{
    auto &items = tourKeyRegistry().items;
    const auto found = items.find(name);
    // A null entry may be removed by anyone, a live one only by its holder. This matters when a
    // control is destroyed: its attachment is deleted as a child, when weak pointers to the
    // control already read null. A newer control that took over the key keeps it.
    if (found == items.end() || (found.value() && found.value() != item))
        return;
    items.erase(found);
    emit notifier().attachmentsChanged();
}

TourKeys &TourKeys::notifier()
{
    static TourKeys *instance = new TourKeys; // lives for the process: attachments outlive no static
    return *instance;
}

TourKeyAttachment *TourKeys::qmlAttachedProperties(QObject *object)
{
    return new TourKeyAttachment(object);
}

// On an object that is not a QQuickItem m_item stays null, and update() then never registers it.
TourKeyAttachment::TourKeyAttachment(QObject *parent) : QObject(parent), m_item(qobject_cast<QQuickItem *>(parent))
{
    connect(&TourKeys::notifier(), &TourKeys::activeChanged, this, &TourKeyAttachment::update);
    if (m_item)
        connect(m_item, &QQuickItem::windowChanged, this, &TourKeyAttachment::update);
}

TourKeyAttachment::~TourKeyAttachment()
{
    if (m_attached)
        TourKeys::detach(m_attachedKey, m_item);
}

void TourKeyAttachment::setKey(const QString &key)
{
    if (!setIfChanged(m_key, key))
        return;
    emit keyChanged();
    update();
}

void TourKeyAttachment::update()
{
    const bool wanted = TourKeys::active() && m_item && m_item->window() && !m_key.isEmpty();
    const bool was = m_attached;
    // A changed key needs a detach under m_attachedKey first, since m_key already holds the new
    // one. Going from "audioPill" to "appBar" passes through both blocks, and m_attached ends as
    // it began, so attachedChanged is not emitted.
    if (m_attached && (!wanted || m_attachedKey != m_key)) {
        TourKeys::detach(m_attachedKey, m_item);
        m_attached = false;
    }
    if (wanted && !m_attached) {
        TourKeys::attach(m_key, m_item);
        m_attachedKey = m_key;
        m_attached = true;
    }
    if (m_attached != was)
        emit attachedChanged();
}
