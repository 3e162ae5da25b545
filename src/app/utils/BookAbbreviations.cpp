/*
 * Translates between a book's name in some language and its short code, with the English name as
 * the middle step both ways; the two hashes are filled from canonicalBooks on first use.
 */
#include "utils/BookAbbreviations.h"

#include "utils/BookNameMapping.h"
#include "utils/BookNameTables.h"

const QHash<QString, QString> &englishToAbbreviation()
{
    static const QHash<QString, QString> codes = [] {
        QHash<QString, QString> map;
        for (const CanonicalBook &book : canonicalBooks)
            map.insert(QString::fromUtf16(book.english), QString::fromUtf16(book.code));
        return map;
    }();
    return codes;
}

const QHash<QString, QString> &abbreviationToEnglish()
{
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> map;
        for (const CanonicalBook &book : canonicalBooks)
            map.insert(QString::fromUtf16(book.code), QString::fromUtf16(book.english));
        return map;
    }();
    return names;
}

QString getBookAbbreviation(const QString &name, const QString &language)
{
    // A further book has no code, so its key comes back: "1ኛ መቃብያን" in "am" gives "1MA".
    const QString english = convertBookName(name, language, QStringLiteral("en"));
    return englishToAbbreviation().value(english, english);
}

QString getFullBookName(const QString &code, const QString &language)
{
    // An unknown code is still tried as an English key, so "1MA" in "am" gives "1ኛ መቃብያን".
    return getBookNameInLanguage(abbreviationToEnglish().value(code, code), language);
}
