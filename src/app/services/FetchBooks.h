#pragma once
// The book list of a version, parsed on a background worker and kept in MainProvider.

#include "models/Book.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

class MainProvider;

class FetchBooks
{
public:
    // Sets the version's book list in the provider: the kept list, else one parsed from the version
    // text. A version not downloaded, or any failure, sets an empty list. Never throws.
    static QCoro::Task<> execute(MainProvider *provider, QString versionId);
    // The parse on the worker; throws "Unsupported JSON format for books in <id>" for a text whose top
    // level is not an object.
    static QList<Book> parseBooks(const QByteArray &json, const QString &versionId);
};
