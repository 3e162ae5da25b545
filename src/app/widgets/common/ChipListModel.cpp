/*
 * Answers a view's role requests from a chip's fields; the display role also gives the name, and a
 * role not listed gives an invalid QVariant.
 */
#include "widgets/common/ChipListModel.h"

QHash<int, QByteArray> ChipListModel::roleNames() const
{
    return {{NameRole, "name"}, {KindRole, "kind"}, {SelectedRole, "selected"}};
}

QVariant ChipListModel::dataFor(const Chip &chip, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return chip.name;
    case KindRole:
        return chip.kind;
    case SelectedRole:
        return chip.selected;
    default:
        return {};
    }
}
