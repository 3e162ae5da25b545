#pragma once
// The filter chips of a row or a wrap (tags, folders): name, kind ("tag", "folder" or "") and whether
// the chip is selected. Roles: name, kind, selected.

#include "utils/RowListModel.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

struct Chip
{
    QString name;
    QString kind;
    bool selected = false;

    QString key() const { return kind + QLatin1Char('/') + name; }
    friend bool operator==(const Chip &, const Chip &) = default;
};

class ChipListModel : public RowListModel<Chip>
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { NameRole = Qt::UserRole + 1, KindRole, SelectedRole };

    using RowListModel<Chip>::RowListModel;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant dataFor(const Chip &chip, int role) const override;
};
