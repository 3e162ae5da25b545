/*
 * Turns a book name, language and chapter number into the address of a recording. Each address
 * begins with canonicalBookIndex, which converts the name to English and takes its position in
 * BOOK_ORDER. That position then selects an entry of bookCodes or, increased by one, becomes a
 * folder number, so the two lists must keep the same order. The only changeable state is the
 * no-data limit, one value for the whole process.
 */
#include "services/AudioSources.h"

#include "config/ServerAddresses.h"
#include "utils/BookNameMapping.h"

#include <array>

namespace {
// Position is meaning here: index 0 gives GEN, 18 gives PSA and 65 gives REV. An entry moved or
// inserted would shift the recordings of the books after it.
constexpr std::array<const char *, 66> bookCodes = {
    "GEN", "EXO", "LEV", "NUM", "DEU", "JOS", "JDG", "RUT", "1SA", "2SA", "1KI", "2KI", "1CH", "2CH",
    "EZR", "NEH", "EST", "JOB", "PSA", "PRO", "ECC", "SNG", "ISA", "JER", "LAM", "EZK", "DAN", "HOS",
    "JOL", "AMO", "OBA", "JON", "MIC", "NAM", "HAB", "ZEP", "HAG", "ZEC", "MAL", "MAT", "MRK", "LUK",
    "JHN", "ACT", "ROM", "1CO", "2CO", "GAL", "EPH", "PHP", "COL", "1TH", "2TH", "1TI", "2TI", "TIT",
    "PHM", "HEB", "JAS", "1PE", "2PE", "1JN", "2JN", "3JN", "JUD", "REV"};

constexpr std::chrono::milliseconds defaultNoDataLimit{30000};
std::chrono::milliseconds noDataLimit = defaultNoDataLimit;

// "<release-asset base>/releases/download/<folder>/GEN_001.mp3"
std::optional<QUrl> releaseAssetAudioUrl(const char *folder, const QString &bookName, const QString &language,
                                         int chapter)
{
    const int index = canonicalBookIndex(bookName, language);
    if (index < 0 || chapter < 1)
        return std::nullopt;
    // The chapter is padded to three digits: index 18 with chapter 7 ends in PSA_007.mp3, with
    // chapter 119 in PSA_119.mp3.
    return QUrl(ServerAddresses::releaseAssetBase() + QStringLiteral("/releases/download/") + QLatin1String(folder)
                + QLatin1Char('/') + audioBookCode(index) + QLatin1Char('_')
                + QStringLiteral("%1").arg(chapter, 3, 10, QLatin1Char('0')) + QStringLiteral(".mp3"));
}
} // namespace

QString audioVersionName(AudioVersion version)
{
    return version == AudioVersion::youversion ? QStringLiteral("youversion") : QStringLiteral("wordproject");
}

std::optional<AudioVersion> audioVersionFromName(const QString &name)
{
    if (name == QLatin1String("youversion"))
        return AudioVersion::youversion;
    if (name == QLatin1String("wordproject"))
        return AudioVersion::wordproject;
    return std::nullopt;
}

std::optional<AudioVersion> audioVersionForBible(const QString &versionId, const QString &language)
{
    if (versionId.toUpper() == QLatin1String("NASV"))
        return AudioVersion::youversion;
    if (language == QLatin1String("am"))
        return AudioVersion::wordproject;
    return std::nullopt;
}

int canonicalBookIndex(const QString &bookName, const QString &language)
{
    const QString name = bookName.trimmed();
    QString english;
    // These spellings are settled before convertBookName is asked, so both variants of each name
    // reach the same index whatever the mapping contains.
    if (name == QStringLiteral("መጽሐፈ ነሀምያ") || name == QStringLiteral("መጽሐፈ ነህምያ"))
        english = QStringLiteral("Nehemiah");
    else if (name == QStringLiteral("መጽሐፈ መሳፍንት") || name == QStringLiteral("መጽሐፈ መሣፍንት"))
        english = QStringLiteral("Judges");
    else
        english = convertBookName(name, language, QStringLiteral("en"));
    // A converted name that is not in BOOK_ORDER gives -1, which the address functions test as
    // index < 0.
    return int(BOOK_ORDER.indexOf(english));
}

QString audioBookCode(int canonicalIndex)
{
    if (canonicalIndex < 0 || canonicalIndex >= int(bookCodes.size()))
        return {};
    return QLatin1String(bookCodes[size_t(canonicalIndex)]);
}

std::optional<QUrl> audioUrlFor(AudioVersion version, const QString &bookName, const QString &language, int chapter)
{
    if (version == AudioVersion::youversion)
        return releaseAssetAudioUrl("audio-v1", bookName, language, chapter);
    const int index = canonicalBookIndex(bookName, language);
    if (index < 0 || chapter < 1)
        return std::nullopt;
    // This source counts books from 1 and does not pad: Genesis 3 ends in 1/3.mp3, Revelation 22
    // in 66/22.mp3.
    return QUrl(ServerAddresses::outsideAudioBase() + QStringLiteral("/bibles/app/audio/17/%1/%2.mp3").arg(index + 1).arg(chapter));
}

std::optional<QUrl> audioFallbackUrlFor(AudioVersion version, const QString &bookName, const QString &language,
                                        int chapter)
{
    if (version != AudioVersion::youversion)
        return std::nullopt;
    return releaseAssetAudioUrl("audio-v1-patch", bookName, language, chapter);
}

std::chrono::milliseconds audioNoDataLimit()
{
    return noDataLimit;
}

void setAudioNoDataLimitForTests(std::chrono::milliseconds limit)
{
    // A negative limit restores the default just as zero does.
    noDataLimit = limit.count() > 0 ? limit : defaultNoDataLimit;
}
