#pragma once
// The interface strings in English ("en") and Amharic ("am"), and the translation lookup. A few words
// the reader shows in the language of a Bible version also stand in that version's language ("om",
// "ti", "geez").
//
// A lookup gives the text of the key in the current language; when that language lacks the key,
// the English text; when neither has it, the key itself, with a warning of the category
// "veltrane.l10n" (a fault: the views' tests fail on it). Code that may ask for a key the table need
// not have asks hasKey first. The current language follows the interface-language setting.
//
// In QML the lookup is the singleton AppMessages (l10n/AppMessagesForQml.h):
//     text: AppMessages.t("nav_today")
//     text: AppMessages.t("today_streak_count", { count: 5 })

#include "platform/UserNotices.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <span>
#include <utility>
#include <vector>

class AppMessages : public QObject
{
    Q_OBJECT

public:
    using Table = QHash<QString, QString>;
    using Params = QList<std::pair<QString, QString>>;

    struct Row
    {
        const char *key;
        const char *english;
        const char *amharic;
    };
    // A key's text in one more language (l10n/MessageTables.h).
    struct LanguageRow
    {
        const char *key;
        const char *language;
        const char *text;
    };

    // The Amharic text of a row whose text the design gives in English alone (l10n/MessageTables.h).
    static constexpr const char *englishByDesign = nullptr;

    static inline const QString fallbackLanguage = QStringLiteral("en");

    // The one lookup of the process.
    static AppMessages &instance();

    // Language code -> (key -> text): "en" and "am" with every key, the version languages with theirs.
    static const QHash<QString, Table> &keys();
    // Every row of every table, table by table (l10n/MessageTables.h).
    static const std::vector<Row> &rows();
    // Whether the table has the key (in English, and so in every language).
    static bool hasKey(const QString &key);
    // Whether the key's text is English in both languages by design.
    static bool isEnglishByDesign(const QString &key);
    // The text of key in language, with the fallbacks above; with parameters filled in (fill).
    static QString lookup(const QString &language, const QString &key);
    static QString lookup(const QString &language, const QString &key, const Params &params)
    {
        return fill(lookup(language, key), params);
    }
    // Replaces "@name" by each parameter's value, parameter by parameter in the order given.
    static QString fill(QString text, const Params &params);

    QString language() const { return m_language; }
    void setLanguage(const QString &language);

    QString text(const QString &key) const { return lookup(m_language, key); }
    QString text(const QString &key, const Params &params) const { return fill(text(key), params); }
    QString text(const UserNotice &notice) const { return text(notice.key, notice.params); }

    // What the reader is shown for a failure: a UserError in the current language (its key, values and
    // cause logged); the message of any other AppError as it stands (the texts the design gives, or the
    // interface-language texts of the community's failures); for any other failure the text of
    // "error_unexpected", its cause logged.
    QString failureText(const std::exception &failure) const;

    // The plural form the design gives for a number: the text of key + "_one" when count is 1, else of
    // key + "_other", with "@count" replaced by the number ("1 verse", "3 verses").
    static QString countLookup(const QString &language, const QString &key, qsizetype count);
    QString countText(const QString &key, qsizetype count) const { return countLookup(m_language, key, count); }

signals:
    void changed();

private:
    AppMessages() = default;

    QString m_language = fallbackLanguage;
};
