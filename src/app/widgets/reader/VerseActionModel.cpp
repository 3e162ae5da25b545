#include "widgets/reader/VerseActionModel.h"

#include "services/VerseToolbarService.h"
#include "widgets/reader/SelectionToolbar.h"

VerseActionModel::VerseActionModel(QObject *parent) : QAbstractListModel(parent)
{
    connect(&VerseToolbarService::instance(), &VerseToolbarService::changed, this, &VerseActionModel::refresh);
    refresh();
}

void VerseActionModel::setKind(Kind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    emit kindChanged();
    refresh();
}

void VerseActionModel::setIds(const QStringList &ids)
{
    if (ids == m_fixedIds)
        return;
    m_fixedIds = ids;
    emit kindChanged();
    refresh();
}

void VerseActionModel::setLanguage(const QString &language)
{
    if (language == m_language)
        return;
    m_language = language;
    emit kindChanged();
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {LabelRole});
}

QStringList VerseActionModel::currentIds() const
{
    const VerseToolbarService &service = VerseToolbarService::instance();
    switch (m_kind) {
    case Rail: {
        QStringList ids;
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

// A new list of ids resets the rows; the same list with another front order changes their values.
void VerseActionModel::refresh()
{
    const QStringList ids = currentIds();
    const QStringList front = VerseToolbarService::instance().frontActionIds();
    if (ids != m_rows) {
        const bool countChanges = ids.size() != m_rows.size();
        beginResetModel();
        m_rows = ids;
        m_front = front;
        endResetModel();
        if (countChanges)
            emit countChanged();
    } else if (front != m_front) {
        m_front = front;
        if (!m_rows.isEmpty())
            emit dataChanged(index(0), index(int(m_rows.size()) - 1), {InFrontRole, PositionRole});
    }
}

int VerseActionModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant VerseActionModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QString &id = m_rows.at(index.row());
    const std::optional<VerseActionDefinition> action = VerseToolbarService::getAction(id);
    switch (role) {
    case ActionIdRole: return id;
    case IconRole: return action ? action->icon : QString();
    case LabelRole: return action ? SelectionToolbar::actionLabel(id, m_language) : QString();
    case CategoryRole:
        return action && !action->category.isEmpty() ? action->category.left(1).toUpper() + action->category.mid(1) : QString();
    case InFrontRole: return m_front.contains(id);
    case KnownRole: return action.has_value();
    case PositionRole: return index.row() + 1;
    default: return {};
    }
}

QHash<int, QByteArray> VerseActionModel::roleNames() const
{
    return {{ActionIdRole, "actionId"}, {IconRole, "iconName"},     {LabelRole, "label"},       {CategoryRole, "category"},
            {InFrontRole, "inFront"},   {KnownRole, "known"},   {PositionRole, "position"}};
}
