#pragma once
// Short book codes ("Gen", "1Sam", "Ps"): the book part of a study verse key (Gen.1.1).

#include <QHash>
#include <QString>

// 66 entries each; each map is the exact inverse of the other.
const QHash<QString, QString> &englishToAbbreviation();
const QHash<QString, QString> &abbreviationToEnglish();

// The code of a book named in a language, or the book's English name when it has no code.
QString getBookAbbreviation(const QString &name, const QString &language = QStringLiteral("en"));
// The language's name of the book with that code; a code without a book is passed on unchanged.
QString getFullBookName(const QString &code, const QString &language);
