/*
 * Keeps a list of verse action rows for QML and rebuilds it when the toolbar service, the kind or
 * the fixed ids change. currentIds() picks the ids for the kind, refresh() turns them into rows,
 * and setRows() hands them to the base model. Icon, label and category are not stored in the rows:
 * the role functions look them up by id when read.
 */
#include "widgets/reader/VerseActionModel.h"

#include "platform/SetIfChanged.h"
#include "services/VerseToolbarService.h"
#include "widgets/reader/SelectionToolbar.h"

VerseActionModel::VerseActionModel(QObject *parent)
    : RowListModel(
          {
              {"actionId", &VerseActionRow::id},
              {"iconName",
               [](const VerseActionRow &row) {
                   const std::optional<VerseActionDefinition> action = VerseToolbarService::getAction(row.id);
                   return action ? action->icon : QString();
               }},
              {"label",
               [this](const VerseActionRow &row) {
                   // The label depends on m_language as well as on the row, hence the captured
                   // this.
                   return VerseToolbarService::getAction(row.id) ? SelectionToolbar::actionLabel(row.id, m_language)
                                                                 : QString();
               }},
              {"category",
               [](const VerseActionRow &row) {
                   const std::optional<VerseActionDefinition> action = VerseToolbarService::getAction(row.id);
                   return action ? action->categoryLabel() : QString();
               }},
              {"inFront", &VerseActionRow::inFront},
              {"known", [](const VerseActionRow &row) { return VerseToolbarService::getAction(row.id).has_value(); }},
              {"position", &VerseActionRow::position},
          },
          parent)
{
    connect(&VerseToolbarService::instance(), &VerseToolbarService::changed, this, &VerseActionModel::refresh);
    refresh();
}

void VerseActionModel::setKind(Kind kind)
{
    if (!setIfChanged(m_kind, kind))
        return;
    emit kindChanged();
    refresh();
}

void VerseActionModel::setIds(const QStringList &ids)
{
    if (!setIfChanged(m_fixedIds, ids))
        return;
    // ids shares its notify signal with kind and language.
    emit kindChanged();
    refresh();
}

void VerseActionModel::setLanguage(const QString &language)
{
    if (!setIfChanged(m_language, language))
        return;
    emit kindChanged();
    // The rows hold no language, so they stay as they are and just the label role is read again.
    reread({"label"});
}

QStringList VerseActionModel::currentIds() const
{
    const VerseToolbarService &service = VerseToolbarService::instance();
    switch (m_kind) {
    case Rail: {
        QStringList ids;
        // Ids that name no action are dropped here, while Front passes them on.
        for (const QString &id : service.railActionIds())
            if (VerseToolbarService::getAction(id))
                ids << id;
        return ids;
    }
    case Front: return service.frontActionIds();
    case More: {
        QStringList ids;
        for (const VerseActionDefinition &action : service.getMoreActions())
            ids << action.id;
        return ids;
    }
    case Fixed: return m_fixedIds;
    }
    return {};
}

void VerseActionModel::refresh()
{
    const QStringList front = VerseToolbarService::instance().frontActionIds();
    QList<VerseActionRow> next;
    // The position is taken before the append, so the first id gets 1 and the third gets 3.
    for (const QString &id : currentIds())
        next.append({id, front.contains(id), int(next.size()) + 1});
    setRows(std::move(next));
}
