#pragma once
// The interface strings in English ("en") and Amharic ("am"), and the translation lookup. A few words
// the reader shows in the language of a Bible version also stand in that version's language ("om",
// "ti", "geez").
//
// A lookup gives the text of the key in the current language; when that language lacks the key,
// the English text; when neither has it, the key itself (screens compare the result with the key to
// notice a missing text). The current language follows the interface-language setting.
//
// In QML the lookup is the singleton AppMessages (l10n/AppMessagesForQml.h):
//     text: AppMessages.t("nav_today")
//     text: AppMessages.t("today_streak_count", { count: 5 })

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
