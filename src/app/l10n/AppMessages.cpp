/*
 * Merges the message tables of the interface's areas into one hash per language and answers text
 * lookups from it. The row list, the hashes and the set of English-only keys are each built on
 * first use and then kept, so lookups only read them. A text is found by language and key, falling
 * back to English and then to the key itself, and its placeholders are filled last. The instance
 * adds just the current language and the signal that it changed.
 */
#include "l10n/AppMessages.h"
#include "l10n/MessageTables.h"
#include "platform/DebugLog.h"
#include "platform/UserError.h"
#include "platform/SetIfChanged.h"

#include <QLoggingCategory>
#include <QSet>

namespace {
Q_LOGGING_CATEGORY(l10nLog, "veltrane.l10n")
} // namespace

AppMessages &AppMessages::instance()
{
    // Never deleted, so objects destroyed late in shutdown can still use it.
    static AppMessages *messages = new AppMessages; // lives for the whole run
    return *messages;
}

const std::vector<AppMessages::Row> &AppMessages::rows()
{
    // Each area's table, in the order the interface grew.
    static const std::vector<Row> all = [] {
        std::vector<Row> rows;
        const std::span<const Row> tables[] = {
            shellMessages(),   readerMessages(),  versionMessages(), searchMessages(),
            studyMessages(),   recordsMessages(), accountMessages(), profileSyncMessages(),
            studioMessages(),  streakMessages(),  planMessages(),    safetyMessages(),
            assistantMessages(), settingsMessages(), upcomingScreenMessages(), supportMessages(), guidanceMessages(),
            communityMessages(), communityViewMessages(),
        };
        for (const auto table : tables)
            rows.insert(rows.end(), table.begin(), table.end());
        return rows;
    }();
    return all;
}

bool AppMessages::isEnglishByDesign(const QString &key)
{
    // Tests the rows rather than keys(), where the marker has already been replaced by the English
    // text.
    static const QSet<QString> english = [] {
        QSet<QString> keys;
        for (const Row &row : rows())
            if (row.amharic == englishByDesign)
                keys.insert(QString::fromUtf8(row.key));
        return keys;
    }();
    return english.contains(key);
}

const QHash<QString, AppMessages::Table> &AppMessages::keys()
{
    static const QHash<QString, Table> tables = [] {
        Table english;
        Table amharic;
        for (const Row &row : rows()) {
            const QString key = QString::fromUtf8(row.key);
            english.insert(key, QString::fromUtf8(row.english));
            amharic.insert(key, QString::fromUtf8(row.amharic == englishByDesign ? row.english : row.amharic));
        }
        QHash<QString, Table> tables{{QStringLiteral("en"), english}, {QStringLiteral("am"), amharic}};
        // Runs after the two full tables exist. A language code not yet present gets a new table
        // holding just these few keys; its other keys fall back to English in lookup().
        for (const LanguageRow &row : versionLanguageMessages())
            tables[QString::fromUtf8(row.language)].insert(QString::fromUtf8(row.key), QString::fromUtf8(row.text));
        return tables;
    }();
    return tables;
}

QString AppMessages::lookup(const QString &language, const QString &key)
{
    const auto &tables = keys();
    // An unknown language code is skipped, not an error, so its reader gets English.
    for (const QString &code : {language, fallbackLanguage}) {
        const auto table = tables.constFind(code);
        if (table == tables.constEnd())
            continue;
        const auto found = table->constFind(key);
        if (found != table->constEnd())
            return *found;
    }
    qCWarning(l10nLog).noquote() << "No interface text for the key" << key;
    return key;
}

bool AppMessages::hasKey(const QString &key)
{
    return keys().value(fallbackLanguage).contains(key);
}

QString AppMessages::failureText(const std::exception &failure) const
{
    // UserError must be tested before AppError, which it also is; otherwise its logged message
    // would be shown instead of the translated notice.
    if (const auto *shown = dynamic_cast<const UserError *>(&failure)) {
        debugLog(QStringLiteral("Failure shown: ") + shown->message());
        return text(shown->notice());
    }
    if (const auto *told = dynamic_cast<const AppError *>(&failure))
        return told->message();
    debugLog(QStringLiteral("Unexpected failure: ") + errorText(failure));
    return text(QStringLiteral("error_unexpected"));
}

// Picks the key by the number, then fills in "@count": 1 takes the "_one" text, while 0 and 3 take
// "_other".
QString AppMessages::countLookup(const QString &language, const QString &key, qsizetype count)
{
    return fill(lookup(language, key + (count == 1 ? QLatin1String("_one") : QLatin1String("_other"))),
                {{QStringLiteral("count"), QString::number(count)}});
}

// Names match by prefix, without a word boundary: given only day = 3, "@days" becomes "3s". An "@"
// that no name fits is copied as it is.
QString AppMessages::fill(QString text, const Params &params)
{
    // One pass over the template: a value that holds "@name" itself (a question typed by the user)
    // stays as it is. Where two names fit, the longer one wins.
    if (params.isEmpty())
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const Params::value_type *best = nullptr;
        if (text.at(i) == QLatin1Char('@'))
            for (const auto &param : params)
                if (QStringView(text).mid(i + 1).startsWith(param.first)
                    && (!best || param.first.size() > best->first.size()))
                    best = &param;
        if (!best) {
            out += text.at(i);
            continue;
        }
        out += best->second;
        // Skips the name; the loop's own step accounts for the "@". In "Day @day" the "@" is at 4,
        // so i becomes 7 and the next round starts at 8, the end.
        i += best->first.size();
    }
    return out;
}

// The code is not checked here, since lookup() copes with an unknown one. Setting the same
// language again emits nothing.
void AppMessages::setLanguage(const QString &language)
{
    if (setIfChanged(m_language, language))
        emit changed();
}
