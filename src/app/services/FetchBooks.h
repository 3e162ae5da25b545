#pragma once
// The book list of a version, parsed on a background worker (MainProvider::fetchBooks keeps it).

#include "models/Book.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

class FetchBooks
{
public:
    // The version's book list parsed from its text (a downloaded file as it is now). A version not
    // downloaded, or any failure, gives an empty list. Never throws.
    static QCoro::Task<QList<Book>> load(QString versionId);
    // The parse on the worker; throws "Unsupported JSON format for books in <id>" for a text whose top
    // level is not an object.
    static QList<Book> parseBooks(const QByteArray &json, const QString &versionId);
};
