#pragma once
// The search page's recent queries, newest first, at most ten; one row per history chip.

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class SearchHistoryModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the search page's state")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    static constexpr int limit = 10;
    enum Role { TextRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override { return {{TextRole, "text"}}; }

    int count() const { return int(m_entries.size()); }
    const QStringList &entries() const { return m_entries; }
    void setEntries(const QStringList &entries); // kept to the first ten
    // Moves an equal entry, or inserts the text, to the front; the eleventh entry drops out.
    void putFirst(const QString &text);
    void remove(const QString &text);
    void clear();

signals:
    void countChanged();

private:
    QStringList m_entries;
};
