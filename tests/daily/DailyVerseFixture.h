#pragma once
// The daily-verse fixtures: the reading-state fixture (manifest AMH "am", KJV "en", ORO "om"), with
// version texts built from the reference table, so that every verse of the day can be found: each
// verse's text is "<language> <book> <chapter>:<verse>", under the book names of the language.

#include "../readingstate/ReadingStateFixture.h"
#include "platform/Json.h"
#include "services/DailyVerseService.h"
#include "utils/BookNameMapping.h"

namespace dailyverse {

// A version text holding every reference of the table whose book `keep` accepts.
inline QByteArray textWithReferences(const QString &language, const std::function<bool(const QString &)> &keep = {})
{
    OJson books = OJson::object();
    for (const DailyVerseRef &ref : DailyVerseService::references()) {
        if (keep && !keep(ref.book))
            continue;
        const std::string book = Json::toStd(getBookNameInLanguage(ref.book, language));
        books[book][std::to_string(ref.chapter)][std::to_string(ref.verse)]
            = Json::toStd(language + QLatin1Char(' ') + ref.toString());
    }
    return Json::dump(books);
}

// The built-in text with every reference in Amharic.
inline void installAmharic(readingstate::Fixture &fixture, const QByteArray &json = textWithReferences(QStringLiteral("am")))
{
    FetchVerses::resetForTests();
    fixture.assets().write(ProtectedBibleAsset::assetName(), Gzip::gzip(TextScramble::scramble(json)));
}

inline QList<BibleVersion> manifestVersions()
{
    return {{QStringLiteral("AMH"), {}, {}, QStringLiteral("am"), QStringLiteral("amh.json"), {}},
            {QStringLiteral("KJV"), {}, {}, QStringLiteral("en"), QStringLiteral("kjv.json"), {}}};
}

} // namespace dailyverse
