#pragma once
// The filter chips of a row or a wrap (tags, folders): name, kind ("tag", "folder" or "") and whether
// the chip is selected. Roles: name, kind, selected.

#include "utils/RowListModel.h"

#include <QString>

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
public:
    explicit ChipListModel(QObject *parent = nullptr)
        : RowListModel({{"name", &Chip::name}, {"kind", &Chip::kind}, {"selected", &Chip::selected}}, parent)
    {
    }
};
