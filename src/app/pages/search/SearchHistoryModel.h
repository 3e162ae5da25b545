#pragma once
// The search page's recent queries, newest first, at most ten; one row per history chip. Role: text.

#include "utils/RowListModel.h"

#include <QStringList>

class SearchHistoryModel : public RowListModel<QString>
{
public:
    static constexpr int limit = 10;

    explicit SearchHistoryModel(QObject *parent = nullptr);

    const QStringList &entries() const { return rows(); }
    void setEntries(const QStringList &entries); // kept to the first ten
    // Moves an equal entry, or inserts the text, to the front; the eleventh entry drops out.
    void putFirst(const QString &text);
    void remove(const QString &text);
    void clear() { setRows({}); }
};
