/*
 * Keeps the order of the quick-action rail as a list of ids that refer to a fixed table of
 * actions. bringToFront, sendToMore, reorder and resetToDefaults each hand a complete new list to
 * saveFrontActionIds, which sets it, signals and stores it, in that order. loadOrder goes the
 * other way, from the store to the list, and drops ids the table lacks. The rail and the More list
 * are worked out from the table and m_frontOrder at each call, so there is no second list to keep
 * in step.
 */
#include "services/VerseToolbarService.h"

#include "l10n/AppMessages.h"
#include "platform/PreferenceStore.h"

#include <QJSEngine>
#include <memory>

namespace {
std::unique_ptr<VerseToolbarService> &sharedInstance()
{
    // A function-local static, so that instance() can fill it on first use and resetForTests() can
    // empty it again; the object is owned here.
    static std::unique_ptr<VerseToolbarService> service;
    return service;
}
} // namespace

QString VerseActionDefinition::label() const
{
    return AppMessages::instance().text(labelKey);
}

QString VerseActionDefinition::categoryLabel() const
{
    static const QHash<QString, QString> keys{{QStringLiteral("general"), QStringLiteral("verse_action_category_general")},
                                              {QStringLiteral("study"), QStringLiteral("verse_action_category_study")},
                                              {QStringLiteral("share"), QStringLiteral("verse_action_category_share")}};
    // A category outside the map gives an empty label, not an error.
    const auto key = keys.constFind(category);
    return key == keys.constEnd() ? QString() : AppMessages::instance().text(*key);
}

QVariantMap VerseActionDefinition::toMap() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("label"), label()},
            {QStringLiteral("category"), category}};
}

const QList<VerseActionDefinition> &VerseToolbarService::allActions()
{
    // Each row fills id, icon, labelKey and category in the order the struct declares them. The
    // row order is also the order getMoreActions returns.
    static const QList<VerseActionDefinition> actions{
        {"copy", "content_copy", "verse_action_copy", "general"},
        {"note", "edit_note", "verse_action_note", "general"},
        {"share", "share", "verse_action_share", "general"},
        {"more", "more_horiz", "verse_action_more", "general"},
        {"commentary", "menu_book", "verse_action_commentary", "study"},
        {"strongs", "translate", "verse_action_strongs", "study"},
        {"study_room", "school", "verse_action_study_room", "study"},
        {"compare", "compare_arrows", "verse_action_compare", "study"},
        {"ask_ai", "auto_awesome", "verse_action_ask", "study"},
        {"memorize", "auto_stories", "verse_action_memorize", "share"},
        {"image", "image", "verse_action_image", "share"},
        {"tag", "label", "verse_action_tag", "share"},
        {"community", "groups", "verse_action_community", "share"},
        {"widget", "widgets", "verse_action_widget", "share"},
        {"report", "flag", "verse_action_report", "general"},
    };
    return actions;
}

const QStringList &VerseToolbarService::defaultFrontOrder()
{
    static const QStringList order{"copy", "note", "share", "more", "commentary", "strongs",
                                   "study_room", "compare", "ask_ai", "memorize", "image", "tag"};
    return order;
}

VerseToolbarService::VerseToolbarService(PreferenceStore &store, QObject *parent)
    : QObject(parent), m_store(store), m_frontOrder(defaultFrontOrder())
{
    // m_frontOrder already holds the default order here, so loadOrder has something to leave in
    // place when nothing usable is stored.
    loadOrder();
}

VerseToolbarService &VerseToolbarService::instance()
{
    std::unique_ptr<VerseToolbarService> &service = sharedInstance();
    if (!service)
        service = std::make_unique<VerseToolbarService>(PreferenceStore::instance());
    return *service;
}

VerseToolbarService *VerseToolbarService::create(QQmlEngine *, QJSEngine *)
{
    VerseToolbarService *service = &instance();
    // Without this the QML engine would take ownership of the singleton and delete it, although
    // the unique_ptr in sharedInstance() deletes it too.
    QJSEngine::setObjectOwnership(service, QJSEngine::CppOwnership);
    return service;
}

void VerseToolbarService::resetForTests()
{
    sharedInstance().reset();
}

std::optional<VerseActionDefinition> VerseToolbarService::getAction(const QString &id)
{
    for (const VerseActionDefinition &action : allActions())
        if (action.id == id)
            return action;
    return std::nullopt;
}

QVariantMap VerseToolbarService::action(const QString &id)
{
    const std::optional<VerseActionDefinition> definition = getAction(id);
    return definition ? definition->toMap() : QVariantMap();
}

QList<VerseActionDefinition> VerseToolbarService::getMoreActions() const
{
    QList<VerseActionDefinition> actions;
    // "more" is skipped even when the front order lacks it, because railActionIds then appends it
    // to the rail.
    for (const VerseActionDefinition &action : allActions())
        if (action.id != moreId() && !m_frontOrder.contains(action.id))
            actions.append(action);
    return actions;
}

QStringList VerseToolbarService::railActionIds() const
{
    QStringList ids = m_frontOrder;
    // The addition goes to the copy alone: m_frontOrder and the store stay without "more", and
    // isFrontAction("more") stays false.
    if (!ids.contains(moreId()))
        ids.append(moreId());
    return ids;
}

void VerseToolbarService::loadOrder()
{
    const std::optional<QStringList> stored = m_store.getStringList(QLatin1String(storeKey));
    QStringList known;
    // A stored list of copy, xyz, copy, note becomes copy, note: the unknown id and the repeat are
    // dropped.
    for (const QString &id : stored.value_or(QStringList()))
        if (getAction(id) && !known.contains(id))
            known.append(id);
    // An empty result leaves the current order as it is, so the rail is not emptied by a missing
    // list or by one whose ids are all unknown.
    if (!known.isEmpty())
        m_frontOrder = known;
    emit changed();
}

void VerseToolbarService::saveFrontActionIds(const QStringList &ids)
{
    // The ids are taken as given, without the filter of loadOrder, so a caller passes ids it has
    // already checked.
    m_frontOrder = ids;
    emit changed();
    m_store.setStringList(QLatin1String(storeKey), ids);
}

void VerseToolbarService::bringToFront(const QString &id)
{
    if (!getAction(id))
        return;
    QStringList order = m_frontOrder;
    order.removeOne(id);
    // Looked up after the removal, since taking out an id that stood before "more" shifts it by
    // one. In the default order "widget" goes in at index 3, right before "more". Bringing "more"
    // itself to the front finds none left and puts it at the end.
    const qsizetype more = order.indexOf(moreId());
    order.insert(more < 0 ? order.size() : more, id);
    saveFrontActionIds(order);
}

void VerseToolbarService::sendToMore(const QString &id)
{
    if (id == moreId() || !m_frontOrder.contains(id))
        return;
    QStringList order = m_frontOrder;
    order.removeOne(id);
    saveFrontActionIds(order);
}

void VerseToolbarService::reorder(int oldIndex, int newIndex)
{
    const int length = int(m_frontOrder.size());
    if (oldIndex < 0 || oldIndex >= length)
        return;
    // Removing the dragged item moves those behind it down by one, so a target behind it is
    // lowered. With 12 ids, dragging index 0 to the very end gives newIndex 12, which becomes 11,
    // the last valid index; this is why the range check comes after it.
    if (newIndex > oldIndex)
        --newIndex;
    if (newIndex < 0 || newIndex >= length)
        return;
    QStringList order = m_frontOrder;
    order.move(oldIndex, newIndex);
    saveFrontActionIds(order);
}

void VerseToolbarService::resetToDefaults()
{
    saveFrontActionIds(defaultFrontOrder());
}
