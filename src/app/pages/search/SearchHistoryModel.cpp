#include "pages/search/SearchHistoryModel.h"

int SearchHistoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant SearchHistoryModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || role != TextRole)
        return {};
    return m_entries.at(index.row());
}

void SearchHistoryModel::setEntries(const QStringList &entries)
{
    beginResetModel();
    m_entries = entries.mid(0, limit);
    endResetModel();
    emit countChanged();
}

void SearchHistoryModel::putFirst(const QString &text)
{
    const int existing = int(m_entries.indexOf(text));
    if (existing == 0)
        return;
    if (existing > 0) {
        beginMoveRows({}, existing, existing, {}, 0);
        m_entries.move(existing, 0);
        endMoveRows();
        return;
    }
    beginInsertRows({}, 0, 0);
    m_entries.prepend(text);
    endInsertRows();
    if (m_entries.size() > limit) {
        beginRemoveRows({}, limit, int(m_entries.size()) - 1);
        m_entries.resize(limit);
        endRemoveRows();
    }
    emit countChanged();
}

void SearchHistoryModel::remove(const QString &text)
{
    const int row = int(m_entries.indexOf(text));
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    m_entries.removeAt(row);
    endRemoveRows();
    emit countChanged();
}

void SearchHistoryModel::clear()
{
    if (m_entries.isEmpty())
        return;
    beginResetModel();
    m_entries.clear();
    endResetModel();
    emit countChanged();
}
