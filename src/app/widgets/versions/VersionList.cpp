/*
 * Turns a flat list of versions into what a version sheet shows, keeping no state between calls.
 * VersionSheetState::refresh() hands the full list to languageChips() and filtered(), then the
 * filtered list to sections(), so the order settled by the filter carries over into each section.
 * Covers are computed from the id alone.
 */
#include "l10n/AppMessages.h"
#include "widgets/versions/VersionList.h"

#include <cmath>

namespace VersionList {

const QList<Language> &languageTable()
{
    static const QList<Language> table = {
        {QStringLiteral("am"), QStringLiteral("አማርኛ")},
        {QStringLiteral("om"), QStringLiteral("Afaan Oromoo")},
        {QStringLiteral("ti"), QStringLiteral("ትግርኛ")},
        {QStringLiteral("en"), QStringLiteral("English")},
        {QStringLiteral("gez"), QStringLiteral("ግዕዝ")},
    };
    return table;
}

QString languageDisplayName(const QString &code)
{
    for (const Language &language : languageTable()) {
        if (language.code == code)
            return language.label;
    }
    return {};
}

QList<Chip> languageChips(const QList<BibleVersion> &versions, const QString &selectedLanguage)
{
    // Versions in a language outside the table get no chip; the first chip, whose empty code lifts
    // the language filter, still lists them.
    QList<Chip> chips{{allLanguagesLabel(), QString(), selectedLanguage.isEmpty()}};
    for (const Language &language : languageTable()) {
        const bool present = std::any_of(versions.begin(), versions.end(), [&language](const BibleVersion &version) {
            return version.language == language.code;
        });
        if (present)
            chips.append({language.label, language.code, language.code == selectedLanguage});
    }
    return chips;
}

namespace {
bool matchesQuery(const BibleVersion &version, const QString &query, bool lowerCaseCode)
{
    const QString needle = query.toLower();
    // The needle is lower case, so with lowerCaseCode off a code stored as "EN" is not matched by
    // "en"; the other fields may still match.
    const QString code = lowerCaseCode ? version.language.toLower() : version.language;
    return version.name.toLower().contains(needle) || version.description.toLower().contains(needle)
        || version.id.toLower().contains(needle) || code.contains(needle)
        || languageDisplayName(version.language).toLower().contains(needle);
}
} // namespace

QList<BibleVersion> filtered(const QList<BibleVersion> &versions, const Filter &filter)
{
    // Two lists joined at the end put "am" first without a sort, so the given order survives in
    // both groups.
    QList<BibleVersion> amharic;
    QList<BibleVersion> others;
    for (const BibleVersion &version : versions) {
        if (!filter.excludedId.isEmpty() && version.id == filter.excludedId)
            continue;
        if (!filter.language.isEmpty() && version.language != filter.language)
            continue;
        if (!filter.query.isEmpty() && !matchesQuery(version, filter.query, filter.lowerCaseCode))
            continue;
        (version.language == QLatin1String("am") ? amharic : others).append(version);
    }
    return amharic + others;
}

QString allLanguagesLabel()
{
    return AppMessages::instance().text(QStringLiteral("version_all_languages"));
}

QString sectionLabel(Section section)
{
    switch (section) {
    case Section::MyBibles:
        return AppMessages::instance().text(QStringLiteral("version_section_mine"));
    case Section::Suggested:
        return AppMessages::instance().text(QStringLiteral("version_section_suggested"));
    case Section::Available:
        return AppMessages::instance().text(QStringLiteral("version_section_available"));
    }
    return {};
}

QList<SectionRows> sections(const QList<BibleVersion> &versions, const QHash<QString, bool> &ready)
{
    // The loop addresses the sections by position, so this order must match the indexes 0 to 2,
    // and empty sections can go only afterwards. Readiness is tested first: a suggested version
    // that is ready lands in MyBibles. An id missing from `ready` counts as not ready.
    QList<SectionRows> result{{Section::MyBibles, {}}, {Section::Suggested, {}}, {Section::Available, {}}};
    for (const BibleVersion &version : versions) {
        if (ready.value(version.id))
            result[0].versions.append(version);
        else if (version.suggested)
            result[1].versions.append(version);
        else
            result[2].versions.append(version);
    }
    result.removeIf([](const SectionRows &rows) { return rows.versions.isEmpty(); });
    return result;
}

QColor coverColor(const QString &id)
{
    // The mask keeps the hash within 31 bits. "AMH" (65, 77, 72) runs through 65, 2092 and 64924;
    // 64924 % 360 = 124, so the hue is 124/360.
    quint32 hash = 0;
    for (const QChar unit : id)
        hash = (hash * 31 + unit.unicode()) & 0x7FFFFFFF;
    return QColor::fromHslF(float(hash % 360) / 360.0f, 0.52f, 0.45f);
}

QString coverLabel(const QString &id)
{
    // "KJV1611" becomes "KJV"; an id made only of digits, such as "1611", keeps them so that the
    // cover is not blank.
    QString letters = id;
    letters.removeIf([](QChar c) { return c >= u'0' && c <= u'9'; });
    if (letters.isEmpty())
        letters = id;
    return letters.left(4).toUpper();
}

QString progressText(double fraction)
{
    if (fraction < 0)
        return AppMessages::instance().text(QStringLiteral("download_connecting"));
    // 0.374 gives 37, and 0.996 already rounds up to 100.
    return AppMessages::instance().text(QStringLiteral("version_downloading_percent"), {{QStringLiteral("percent"), QString::number(std::lround(fraction * 100))}});
}

} // namespace VersionList
