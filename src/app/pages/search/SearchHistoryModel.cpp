/*
 * Edits a copy of the entries and hands the whole list back to the base model; removing before
 * prepending keeps a repeated query to one row within the limit.
 */
#include "pages/search/SearchHistoryModel.h"

SearchHistoryModel::SearchHistoryModel(QObject *parent)
    : RowListModel({{"text", [](const QString &entry) { return entry; }}}, parent)
{
}

void SearchHistoryModel::setEntries(const QStringList &entries)
{
    resetRows(entries.mid(0, limit));
}

void SearchHistoryModel::putFirst(const QString &text)
{
    QStringList next = entries();
    next.removeAll(text);
    next.prepend(text);
    setRows(next.mid(0, limit));
}

void SearchHistoryModel::remove(const QString &text)
{
    QStringList next = entries();
    next.removeAll(text);
    setRows(next);
}
