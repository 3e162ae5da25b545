#pragma once
// The list model of the screens: a list of row values and a table of named roles.
//
//     RowListModel<TagUsage> tags{{
//         {"name", &TagUsage::name},
//         {"countLabel", [](const TagUsage &tag) { return countLabel(tag.count); }},
//     }};
//
// A role reads a member of the row or calls a function of it. A new list replaces the old one by
// row-level signals: rows are matched by their key (rowKey), the changed middle is removed and
// inserted, and kept rows whose values differ (Row::operator==) get dataChanged. A mark in the reader
// therefore touches the rows it changed, not the whole list; a wholly new order, or a reload
// (resetRows), is one reset. A change of the interface language reads every row again, so a role that
// looks up an interface text follows the language.
//
// QML sees `count` besides the roles.

#include "l10n/AppMessages.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QtQml/qqmlregistration.h>
#include <functional>

// What every list model shows QML besides its rows: their number.
class CountedListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit CountedListModel(QObject *parent = nullptr) : QAbstractListModel(parent)
    {
        connect(this, &QAbstractItemModel::rowsInserted, this, &CountedListModel::countChanged);
        connect(this, &QAbstractItemModel::rowsRemoved, this, &CountedListModel::countChanged);
        connect(this, &QAbstractItemModel::modelReset, this, &CountedListModel::countChanged);
        connect(&AppMessages::instance(), &AppMessages::changed, this, [this] { reread(); });
    }
    int count() const { return rowCount(); }

    // The role of this name, or -1.
    int role(const QByteArray &name) const { return roleNames().key(name, -1); }

    // Every row is to be read again for the named roles (all roles when none are named): what they show
    // changed outside the rows.
    void reread(const QList<QByteArray> &names = {})
    {
        if (rowCount() == 0)
            return;
        QList<int> roles;
        for (const QByteArray &name : names)
            roles.append(role(name));
        emit dataChanged(index(0), index(rowCount() - 1), roles);
    }

signals:
    void countChanged();
};

// The key a row is matched by: Row::key(), or the text itself in a list of texts.
template<typename Row>
QString rowKey(const Row &row)
{
    return row.key();
}
inline QString rowKey(const QString &row)
{
    return row;
}

template<typename Row>
class RowListModel : public CountedListModel
{
public:
    // A named role: how a row gives its value (a member pointer or a function of the row).
    struct Role
    {
        QByteArray name;
        std::function<QVariant(const Row &)> value;
    };

    explicit RowListModel(QList<Role> roles, QObject *parent = nullptr)
        : CountedListModel(parent), m_roles(std::move(roles))
    {
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    QHash<int, QByteArray> roleNames() const override
    {
        QHash<int, QByteArray> names;
        for (qsizetype i = 0; i < m_roles.size(); ++i)
            names.insert(firstRole + int(i), m_roles.at(i).name);
        return names;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const qsizetype column = role - firstRole;
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || column < 0
            || column >= m_roles.size())
            return {};
        return m_roles.at(column).value(m_rows.at(index.row()));
    }

    const QList<Row> &rows() const { return m_rows; }

    // A reload: the new list as one reset.
    void resetRows(QList<Row> next)
    {
        beginResetModel();
        m_rows = std::move(next);
        endResetModel();
    }

    // A change: the new list by row-level signals (see above).
    void setRows(QList<Row> next)
    {
        qsizetype front = 0;
        const qsizetype common = std::min(m_rows.size(), next.size());
        while (front < common && rowKey(m_rows.at(front)) == rowKey(next.at(front)))
            ++front;
        qsizetype back = 0;
        while (back < common - front
               && rowKey(m_rows.at(m_rows.size() - 1 - back)) == rowKey(next.at(next.size() - 1 - back)))
            ++back;
        const qsizetype removed = m_rows.size() - front - back;
        const qsizetype inserted = next.size() - front - back;

        // A new order of most rows reads better as one reset than as a long splice.
        if (removed > 0 && inserted > 0 && front + back < m_rows.size() / 2) {
            resetRows(std::move(next));
            return;
        }
        if (removed > 0) {
            beginRemoveRows(QModelIndex(), int(front), int(front + removed - 1));
            m_rows.remove(front, removed);
            endRemoveRows();
        }
        if (inserted > 0) {
            beginInsertRows(QModelIndex(), int(front), int(front + inserted - 1));
            m_rows.insert(front, inserted, Row());
            for (qsizetype i = front; i < front + inserted; ++i)
                m_rows[i] = next.at(i);
            endInsertRows();
        }
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            if (i >= front && i < front + inserted)
                continue;
            if (!(m_rows.at(i) == next.at(i))) {
                m_rows[i] = next.at(i);
                emit dataChanged(index(int(i)), index(int(i)));
            }
        }
    }

private:
    static constexpr int firstRole = Qt::UserRole + 1;

    QList<Role> m_roles;
    QList<Row> m_rows;
};
