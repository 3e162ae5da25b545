#pragma once
// A list model over a list of row values, for the lists of the screens. A new list replaces the old one
// by row-level signals: rows are matched by their key (Row::key()), the changed middle is removed and
// inserted, and kept rows whose values differ (Row::operator==) get dataChanged. A mark in the reader
// therefore touches the rows it changed, not the whole list; a wholly new order is one reset.
//
// A subclass names its roles and answers data for one row. QML reads `count` as well.

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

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
    }
    int count() const { return rowCount(); }

signals:
    void countChanged();
};

template<typename Row>
class RowListModel : public CountedListModel
{
public:
    using CountedListModel::CountedListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        return dataFor(m_rows.at(index.row()), role);
    }

    const QList<Row> &rows() const { return m_rows; }

    void setRows(QList<Row> next)
    {
        qsizetype front = 0;
        const qsizetype common = std::min(m_rows.size(), next.size());
        while (front < common && m_rows.at(front).key() == next.at(front).key())
            ++front;
        qsizetype back = 0;
        while (back < common - front
               && m_rows.at(m_rows.size() - 1 - back).key() == next.at(next.size() - 1 - back).key())
            ++back;
        const qsizetype removed = m_rows.size() - front - back;
        const qsizetype inserted = next.size() - front - back;

        // A new order of most rows reads better as one reset than as a long splice.
        if (removed > 0 && inserted > 0 && front + back < m_rows.size() / 2) {
            beginResetModel();
            m_rows = std::move(next);
            endResetModel();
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

protected:
    virtual QVariant dataFor(const Row &row, int role) const = 0;

private:
    QList<Row> m_rows;
};
