// The interface strings: both languages complete, the lookup's fallbacks, parameters by name, and
// the QML lookup following the current language.

#include "TestSupport.h"
#include "l10n/AppMessages.h"
#include "l10n/MessageTables.h"
#include "models/community/CommunityRecords.h"
#include "platform/UserError.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QtTest/QtTest>

#include <algorithm>

namespace {
QStringList placeholders(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("@[a-z]+"));
    QStringList names;
    for (const auto &match : pattern.globalMatch(text))
        names.append(match.captured());
    names.sort();
    return names;
}

bool hasEthiopic(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x1200 && c.unicode() <= 0x139F)
            return true;
    return false;
}

// Whether a text has words of its own, not counting its placeholders.
bool hasWords(QString text)
{
    static const QRegularExpression placeholder(QStringLiteral("@[a-z]+"));
    text.remove(placeholder);
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
}

// The words of an English text, as a reader tells two texts apart: case, quotes and the marks around
// the words left out ("Sign out?" says what "Sign out" says).
QString wordsOf(const QString &text)
{
    QString words;
    for (const QChar c : text.toLower())
        if (c.isLetterOrNumber() || c == u'@' || c.isSpace())
            words += c;
    return words.simplified();
}
} // namespace

class TestAppMessages : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { AppMessages::instance().setLanguage(QStringLiteral("en")); }

    void everyKeyHasTextInBothLanguages()
    {
        const auto &tables = AppMessages::keys();
        const auto english = tables.value(QStringLiteral("en"));
        const auto amharic = tables.value(QStringLiteral("am"));
        // The words in the other languages of Bible versions are words of the table.
        for (const AppMessages::LanguageRow &row : versionLanguageMessages())
            QVERIFY2(english.contains(QString::fromUtf8(row.key)), row.key);
        // A key occurs in one row of one table only: a second row would silently win the lookup.
        QSet<QString> seen;
        for (const auto &row : AppMessages::rows()) {
            const QString key = QString::fromUtf8(row.key);
            QVERIFY2(!seen.contains(key), row.key);
            seen.insert(key);
        }
        QCOMPARE(english.size(), seen.size());
        QCOMPARE(amharic.size(), seen.size());
        static const QRegularExpression keyShape(QStringLiteral("^[a-z]+(_[a-z]+)*$"));
        for (auto it = english.cbegin(); it != english.cend(); ++it) {
            const QString &key = it.key();
            QVERIFY2(keyShape.match(key).hasMatch(), qPrintable(key));
            QVERIFY2(amharic.contains(key), qPrintable(key));
            const QString am = amharic.value(key);
            QVERIFY2(!it.value().trimmed().isEmpty() && !am.trimmed().isEmpty(), qPrintable(key));
            // Every Amharic text is written in Ethiopic, except the name of English itself, the texts the
            // design gives in one form for both languages (English, or a few fixed Amharic lines) and
            // marks without words (a dash stands for a missing count).
            const bool oneForm = AppMessages::isEnglishByDesign(key);
            if (key != QLatin1String("language_english") && !oneForm && hasWords(it.value()))
                QVERIFY2(hasEthiopic(am), qPrintable(key + QLatin1String(": ") + am));
            // English texts are not in Ethiopic, except a name the design writes in Ethiopic in both.
            if (!oneForm && it.value() != am)
                QVERIFY2(!hasEthiopic(it.value()), qPrintable(key));
            // The design's Amharic "nothing matches" line of the followers sheet leaves the query out.
            if (key != QLatin1String("community_sheet_no_match"))
                QCOMPARE(placeholders(am), placeholders(it.value()));
        }
    }

    // The Amharic interface never shows in English what it says in Amharic elsewhere: a text the
    // design gives in one form for both languages has no Amharic in another row (the same words, in
    // any case and with any marks around them); and the Latin-script words of the Amharic texts are
    // the reviewed ones below. A row that breaks either is named with the row that says it in Amharic,
    // or with its Latin word.
    void amharicShowsNoEnglishItHasWordsFor()
    {
        // Texts in one form that stay so although their words are Amharic in another row, and why.
        static const QSet<QString> keptInOneForm{
            "studio_card_heading", // the card's heading follows the script of its verse, not the interface
            "strongs_verse_copied", // says it in both languages at once
            "reading_streak",       // the streak page's title: the page is in English whole
        };
        // Areas whose texts the design gives in English in both languages: most of the community's
        // views, the assistant chat, which speaks its own response language, not the interface's, and
        // the streak and reading-plans pages.
        static const QStringList englishAreas{"community_", "ai_", "plan_", "streak_"};
        const auto inEnglishArea = [](const QString &key) {
            return std::any_of(englishAreas.cbegin(), englishAreas.cend(),
                               [&key](const QString &prefix) { return key.startsWith(prefix); });
        };
        // The Latin-script words an Amharic text may carry: the product, units and file types, the
        // lexicon's name and the design's own words in its Amharic texts.
        static const QSet<QString> latinWords{"Veltrane", "KB", "MB", "MiB", "JPG", "PNG", "jpg", "jpeg", "png",
                                              "Strong's", "Greek", "Hebrew", "Roots", "Last", "synced"};
        const auto english = AppMessages::keys().value(QStringLiteral("en"));
        const auto amharic = AppMessages::keys().value(QStringLiteral("am"));
        QHash<QString, QString> saidInAmharic; // the words of an English text -> a key that has them in Amharic
        for (auto it = english.cbegin(); it != english.cend(); ++it)
            if (!AppMessages::isEnglishByDesign(it.key()) && hasEthiopic(amharic.value(it.key())) && !hasEthiopic(it.value()))
                saidInAmharic.insert(wordsOf(it.value()), it.key());
        static const QRegularExpression latinWord(QStringLiteral("[A-Za-z]+('[A-Za-z]+)?"));
        static const QRegularExpression placeholder(QStringLiteral("@[a-z]+"));
        QStringList found;
        for (auto it = english.cbegin(); it != english.cend(); ++it) {
            const QString &key = it.key();
            if (AppMessages::isEnglishByDesign(key)) {
                const QString other = saidInAmharic.value(wordsOf(it.value()));
                if (!other.isEmpty() && !keptInOneForm.contains(key) && !inEnglishArea(key) && !hasEthiopic(it.value()))
                    found << key + QStringLiteral(": \"") + it.value() + QStringLiteral("\" is Amharic in ") + other;
                continue;
            }
            for (const auto &match : latinWord.globalMatch(QString(amharic.value(key)).remove(placeholder)))
                if (!latinWords.contains(match.captured()))
                    found << key + QStringLiteral(": ") + match.captured() + QStringLiteral(" in ") + amharic.value(key);
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
        // The reviewed lists name what is there.
        for (const QString &key : keptInOneForm)
            QVERIFY2(AppMessages::isEnglishByDesign(key), qPrintable(key));
    }

    void lookupGivesTheCurrentLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en nav") << "en" << "nav_today" << "Daily";
        QTest::newRow("en desc") << "en" << "keep_screen_on_desc" << "Prevent display from sleeping while reading";
        QTest::newRow("en curly quote") << "en" << "today_plan_read" << "Start today’s reading";
        QTest::newRow("en arrow") << "en" << "done_tour_desc"
                                  << "You can replay this tutorial anytime from Study → How to Use the App. Happy reading!";
        QTest::newRow("en product") << "en" << "welcome_tour_title" << "Welcome to the Veltrane";
        QTest::newRow("am nav") << "am" << "nav_today" << "ዛሬ";
        QTest::newRow("am bible") << "am" << "nav_bible" << "መጽሐፍ ቅዱስ";
        QTest::newRow("am marked") << "am" << "marked_verses" << "ምልክት የተደረገባቸው ጥቅሶች";
        QTest::newRow("am english") << "am" << "language_english_name" << "English";
        QTest::newRow("am amharic") << "am" << "language_amharic_name" << "አማርኛ";
        QTest::newRow("am product") << "am" << "welcome_tour_title" << "ወደ Veltrane እንኳን በደህና መጡ";
        QTest::newRow("am prayers") << "am" << "today_prayer_count" << "የሚጸለዩ ጸሎቶች፦ @count";
        QTest::newRow("am action") << "am" << "action_brought_to_front" << "@action ወደ ፊት ተወስዷል";
        QTest::newRow("am dark mode") << "am" << "dark_mode" << "ጨለማ ገጽታ";
        // An unknown language falls back to English; an unknown key comes back as itself, with a warning.
        QTest::newRow("unknown language") << "fr" << "nav_library" << "Library";
        QTest::newRow("empty language") << "" << "settings" << "Settings";
        QTest::newRow("unknown key am") << "am" << "no_such_key" << "no_such_key";
        QTest::newRow("unknown key en") << "en" << "no_such_key" << "no_such_key";
        QTest::newRow("empty key") << "am" << "" << "";
    }

    void lookupGivesTheCurrentLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        if (!AppMessages::hasKey(key)) {
            const QRegularExpression warning(QStringLiteral("^No interface text for the key ") + QRegularExpression::escape(key) + u'$');
            QTest::ignoreMessage(QtWarningMsg, warning); // the lookup's
            QTest::ignoreMessage(QtWarningMsg, warning); // the current language's
        }
        QCOMPARE(AppMessages::lookup(language, key), expected);
        AppMessages::instance().setLanguage(language);
        QCOMPARE(AppMessages::instance().text(key), expected);
    }

    // The reader's words in the language of a Bible version: Amharic, Tigrinya, Afaan Oromo and Ge'ez
    // have the few the design gives; any other language reads English.
    void versionLanguageWords_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("count"); // -1: not a count
        QTest::addColumn<QString>("expected");
        QTest::newRow("chapter am") << "am" << "reader_chapter" << -1 << "ምዕራፍ 3";
        QTest::newRow("chapter ti") << "ti" << "reader_chapter" << -1 << "ምዕራፍ 3";
        QTest::newRow("chapter om") << "om" << "reader_chapter" << -1 << "boqonnaa 3";
        QTest::newRow("chapter en") << "en" << "reader_chapter" << -1 << "Chapter 3";
        QTest::newRow("chapter geez") << "geez" << "reader_chapter" << -1 << "Chapter 3";
        QTest::newRow("chapter other") << "fr" << "reader_chapter" << -1 << "Chapter 3";
        QTest::newRow("search geez") << "geez" << "reader_search" << -1 << "ፍለጋ";
        QTest::newRow("search am") << "am" << "reader_search" << -1 << "ፍለጋ";
        QTest::newRow("search ti") << "ti" << "reader_search" << -1 << "Search";
        QTest::newRow("split view om") << "om" << "reader_split_view" << -1 << "Split view";
        QTest::newRow("one cross reference en") << "en" << "reader_cross_references" << 1 << "1 cross reference";
        QTest::newRow("cross references en") << "en" << "reader_cross_references" << 8 << "8 cross references";
        QTest::newRow("no cross references en") << "en" << "reader_cross_references" << 0 << "0 cross references";
        QTest::newRow("one cross reference am") << "am" << "reader_cross_references" << 1 << "1 ተዛማጅ ጥቅስ";
        QTest::newRow("cross references am") << "am" << "reader_cross_references" << 8 << "8 ተዛማጅ ጥቅስዎች";
        QTest::newRow("one cross reference om") << "om" << "reader_cross_references" << 1 << "wabii 1";
        QTest::newRow("cross references om") << "om" << "reader_cross_references" << 8 << "wabii 8";
    }
    void versionLanguageWords()
    {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(int, count);
        QFETCH(QString, expected);
        if (count < 0)
            QCOMPARE(AppMessages::lookup(language, key, {{QStringLiteral("number"), QStringLiteral("3")}}), expected);
        else
            QCOMPARE(AppMessages::countLookup(language, key, count), expected);
    }

    void parametersAreReplacedByName_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("params"); // name, value, name, value ...
        QTest::addColumn<QString>("expected");
        QTest::newRow("en streak") << "en" << "today_streak_count" << QStringList{"count", "5"} << "5 days";
        QTest::newRow("am streak") << "am" << "today_streak_count" << QStringList{"count", "5"} << "5 ቀናት";
        QTest::newRow("en progress") << "en" << "today_session_progress" << QStringList{"done", "2", "total", "4"}
                                     << "2 of 4 steps complete";
        // Amharic names the total first: replacement by name handles both orders.
        QTest::newRow("am progress") << "am" << "today_session_progress" << QStringList{"done", "2", "total", "4"}
                                     << "ከ 4 ደረጃዎች 2 ተጠናቀዋል";
        QTest::newRow("am plan day") << "am" << "today_plan_day" << QStringList{"day", "3", "total", "30"}
                                     << "ቀን 3 ከ 30";
        QTest::newRow("percent") << "en" << "today_plan_progress" << QStringList{"percent", "40"} << "40% complete";
        QTest::newRow("unused parameter") << "en" << "nav_today" << QStringList{"count", "1"} << "Daily";
        QTest::newRow("missing parameter stays") << "en" << "today_streak_count" << QStringList{} << "@count days";
        // One pass over the template: a value that carries a placeholder (a question typed by the user)
        // is shown as it stands.
        QTest::newRow("value with a placeholder") << "en" << "today_session_progress"
                                                  << QStringList{"done", "@total", "total", "9"} << "@total of 9 steps complete";
        QTest::newRow("copied question and answer") << "en" << "ai_history_copy_text"
                                                    << QStringList{"reference", "John 3:16", "question", "Why @answer?",
                                                                   "answer", "Love"}
                                                    << "John 3:16\n\nQuestion: Why @answer?\n\nAnswer: Love";
    }

    void parametersAreReplacedByName()
    {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QStringList, params);
        QFETCH(QString, expected);
        AppMessages::Params list;
        for (int i = 0; i + 1 < params.size(); i += 2)
            list.append({params[i], params[i + 1]});
        AppMessages::instance().setLanguage(language);
        QCOMPARE(AppMessages::instance().text(key, list), expected);
    }

    // A failure is shown in the language current when it is shown, whatever it was when it was thrown;
    // its cause stays out of the text. Another service failure keeps its message; one from below the
    // services (a library's) is said in general words.
    void failuresAreShownInTheCurrentLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("failure"); // "user", "format", "app" or "other"
        QTest::addColumn<QString>("expected");
        QTest::newRow("en user error") << "en" << "user" << "Nothing was synced: your data takes 3 MiB, and the account server takes at most 2 MiB. Your data on this computer is unchanged.";
        QTest::newRow("am user error") << "am" << "user" << QString::fromUtf8("ምንም አልተመሳሰለም፤ መረጃዎ 3 MiB ይይዛል፤ የመለያ አገልጋዩ የሚቀበለው ቢበዛ 2 MiB ነው። በዚህ ኮምፒውተር ላይ ያለው መረጃዎ አልተለወጠም።");
        QTest::newRow("en unreadable community row") << "en" << "format" << "Could not read the community's reply. Please try again later.";
        QTest::newRow("am unreadable community row") << "am" << "format" << QString::fromUtf8("የማኅበረሰቡን ምላሽ ማንበብ አልተቻለም። እባክዎ ቆይተው እንደገና ይሞክሩ።");
        QTest::newRow("service failure") << "am" << "app" << "Unsupported backup format version.";
        QTest::newRow("en other failure") << "en" << "other" << "Something went wrong. Please try again.";
        QTest::newRow("am other failure") << "am" << "other" << QString::fromUtf8("ያልተጠበቀ ችግር ተፈጥሯል። እባክዎ እንደገና ይሞክሩ።");
    }
    void failuresAreShownInTheCurrentLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, failure);
        QFETCH(QString, expected);
        const UserError user({"sync_snapshot_too_large", {{"size", "3"}, {"limit", "2"}}}, "the cause, for the log");
        const CommunityFormatError format("community row: \"id\" is not text");
        const AppError app("Unsupported backup format version.");
        const std::runtime_error other("basic_string::_M_create");
        const std::exception &thrown = failure == "user" ? static_cast<const std::exception &>(user)
            : failure == "format"                        ? format
            : failure == "app"                           ? app
                                                         : other;
        AppMessages::instance().setLanguage(language);
        const QString shown = AppMessages::instance().failureText(thrown);
        QCOMPARE(shown, expected);
        QVERIFY(!shown.contains("cause") && !shown.contains("community row") && !shown.contains("basic_string"));
    }

    void qmlBindingsFollowTheLanguage()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQml
            import Veltrane
            QtObject {
                property string title: AppMessages.t("nav_today")
                property string streak: AppMessages.t("today_streak_count", { count: 5 })
                property string progress: AppMessages.t("today_session_progress", { done: 2, total: 4 })
                // Through a function of the view, and in a language the view chooses.
                property string viaFunction: label("nav_today")
                property string english: AppMessages.lookup("en", "nav_today")
                function label(key) { return AppMessages.t(key) }
            })",
                          QUrl(QStringLiteral("qrc:/tst_appmessages.qml")));
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("title").toString(), QStringLiteral("Daily"));
        QCOMPARE(object->property("streak").toString(), QStringLiteral("5 days"));

        QSignalSpy spy(&AppMessages::instance(), &AppMessages::changed);
        AppMessages::instance().setLanguage(QStringLiteral("am"));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(object->property("title").toString(), QStringLiteral("ዛሬ"));
        QCOMPARE(object->property("streak").toString(), QStringLiteral("5 ቀናት"));
        QCOMPARE(object->property("progress").toString(), QStringLiteral("ከ 4 ደረጃዎች 2 ተጠናቀዋል"));
        QCOMPARE(object->property("viaFunction").toString(), QStringLiteral("ዛሬ"));
        QCOMPARE(object->property("english").toString(), QStringLiteral("Daily"));

        // The same language again changes nothing.
        AppMessages::instance().setLanguage(QStringLiteral("am"));
        QCOMPARE(spy.size(), 1);
    }

    void theEngineDoesNotOwnTheLookup()
    {
        QPointer<AppMessages> messages(&AppMessages::instance());
        {
            QQmlEngine engine;
            QQmlComponent component(&engine);
            component.setData("import QtQml\nimport Veltrane\nQtObject { property string l: AppMessages.language }",
                              QUrl(QStringLiteral("qrc:/owner.qml")));
            std::unique_ptr<QObject> object(component.create());
            QVERIFY2(object, qPrintable(component.errorString()));
        }
        QVERIFY(messages);
    }
};

VELTRANE_TEST_MAIN(TestAppMessages)
#include "tst_appmessages.moc"
