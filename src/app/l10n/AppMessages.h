#pragma once
// The interface strings in English ("en") and Amharic ("am"), and the translation lookup.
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

    // The Amharic text of a row whose text the design gives in English alone (l10n/MessageTables.h).
    static constexpr const char *englishByDesign = nullptr;

    static inline const QString fallbackLanguage = QStringLiteral("en");

    // The one lookup of the process.
    static AppMessages &instance();

    // Language code -> (key -> text), for "en" and "am".
    static const QHash<QString, Table> &keys();
    // Every row of every table, table by table (l10n/MessageTables.h).
    static const std::vector<Row> &rows();
    // Whether the key's text is English in both languages by design.
    static bool isEnglishByDesign(const QString &key);
    // The text of key in language, with the fallbacks above.
    static QString lookup(const QString &language, const QString &key);
    // Replaces "@name" by each parameter's value, parameter by parameter in the order given.
    static QString fill(QString text, const Params &params);

    QString language() const { return m_language; }
    void setLanguage(const QString &language);

    QString text(const QString &key) const { return lookup(m_language, key); }
    QString text(const QString &key, const Params &params) const { return fill(text(key), params); }

signals:
    void changed();

private:
    AppMessages() = default;

    QString m_language = fallbackLanguage;
};
