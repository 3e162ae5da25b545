#include "InterfaceTextCheck.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace InterfaceTextCheck {
namespace {

// ---- What the check reads, and what it leaves alone ----------------------------------------------
// It reads the QML and C++ of src/app and src/host. Names of calls join their parts with ".":
// "AppMessages.lookup" stands for AppMessages.lookup(...) in QML and AppMessages::lookup(...) in C++.
// The calls that hand over a text or look up a key match by their last parts ("tr" for any page.tr);
// the calls whose literals are not texts match by the whole name, so that a log's "error" does not
// pass AppFeedback::error.

// QML properties (and entries of object literals) whose value a person reads: any literal given to
// them is a text outside the table.
const QSet<QString> textProperties{
    "text",        "title",       "placeholderText", "tip",        "tooltip",       "label",
    "subtitle",    "hint",        "heading",         "note",       "help",          "description",
    "message",     "caption",     "resizeLabel",     "ToolTip.text", "Accessible.name",
    "Accessible.description",
};

// Calls that hand a person a text, with the position of the text among their arguments.
const QHash<QString, int> textCalls{{"showSnackBar", 0}, {"showMessage", 0}, {"openToolPanel", 1}};

// Calls that look a key up, with the position of the key among their arguments.
const QHash<QString, int> lookupCalls{
    {"AppMessages.t", 0},   {"AppMessages.lookup", 1}, {"AppMessages.instance.text", 0},
    {"tr", 0},              {"localized", 0},          {"showNotice", 0},
    {"notAvailable", 0},    {"UserError", 0}, // a failure shown to the reader: its key (the rest is the cause, for the log)
};

// Calls that look up the plural forms of a key (the key with "_one" and with "_other").
const QHash<QString, int> pluralCalls{{"AppMessages.instance.countText", 0}, {"AppMessages.countLookup", 1}};

// Calls whose literals are not interface texts, by their whole names: log lines and the prefixes of
// log lines, failures described for the log, and names for code and machines (fonts, D-Bus, SQL,
// shortcuts).
const QSet<QString> notTextCalls{
    "debugLog", "qDebug",  "qInfo",      "qWarning",         "qCritical",        "qFatal",  "console.log",
    "console.warn", "console.error", "console.info", "logFailure", "Logger", "QML_UNCREATABLE", "Q_CLASSINFO",
    "Q_ASSERT_X", "warnNoMapping", "fail", "runQuery", "deliverWhileAlive", "runPlanCommandLogged",
    "QFont",    "QDBusMessage.createMethodCall", "screenSaverCall", "Statement", "QKeySequence", "Qt.font",
    "std.fprintf", // a command line's output
};

// Methods whose literals are not interface texts on any object, by their last parts: a query, a
// header, an object's name, a font family, a text searched for in another.
const QSet<QString> notTextMethods{"prepare", "exec", "header", "setRawHeader", "setObjectName", "findChild",
                                   "setFamily", "indexOf"};

// A log's own calls: x.info(...), x.warning(...) where x's name ends in "log" or "logger" (log(),
// homePageLog(), Logger(...)); AppFeedback::error is not one.
bool isLogCall(const QString &name)
{
    static const QRegularExpression logCall(QStringLiteral("(?:^|\\.)\\w*(?:[Ll]og|[Ll]ogger)\\.(?:debug|info|warning|error)$"));
    return logCall.match(name).hasMatch();
}

// Statements whose literals are not interface texts: the stream of a log line. A thrown failure is
// read as any other call: what the reader may be shown is a UserError's key.
const QStringList notTextStatements{"qDebug", "qInfo", "qWarning", "qCritical", "static_assert"};

// Files whose thrown failures still carry English messages (the design's own texts, shown as they
// stand, and causes for the log), reviewed one by one; each is to throw UserErrors in its turn. A
// literal in a throw anywhere else is read as any other.
const QSet<QString> englishFailureFiles{
    "src/app/db/StudyDatabase.cpp",           "src/app/models/AudioChapterTiming.cpp",
    "src/app/models/BibleVersion.cpp",        "src/app/pages/plans/CreateReadingPlanPageState.cpp",
    "src/app/pages/reader/HomePageState.cpp", "src/app/pages/today/VerseOfTheDayPageState.cpp",
    "src/app/pages/topics/TopicPassagesState.cpp", "src/app/platform/HomeWidget.cpp",
    "src/app/platform/InstallerLauncher.cpp", "src/app/platform/MediaPlayerBackend.cpp",
    "src/app/platform/Sqlite.cpp",            "src/app/providers/AudioPlayerProvider.cpp",
    "src/app/providers/MainProviderLoading.cpp", "src/app/providers/ReadingPlanProvider.cpp",
    "src/app/services/AudioDownloadService.cpp", "src/app/services/DailyVerseService.cpp",
    "src/app/services/DesktopUpdateService.cpp", "src/app/services/DownloadService.cpp",
    "src/app/services/FetchBooks.cpp",        "src/app/services/FetchVerses.cpp",
    "src/app/services/ProtectedBibleAsset.cpp", "src/app/services/ReportService.cpp",
    "src/app/services/StreakService.cpp",     "src/app/services/StrongsLexicon.cpp",
    "src/app/services/SupportPromptService.cpp", "src/app/services/VersionService.cpp",
    "src/app/services/VersionText.cpp",       "src/app/widgets/support/SupportThankYouState.cpp",
};

// QML properties whose value is not a text: names for code and tests, icons, fonts, files, colours,
// keys and routes.
const QSet<QString> notTextProperties{
    "objectName", "iconName", "icon",  "icon.name", "icon.source", "source", "font.family", "family",
    "color",      "state",    "route", "sequence",  "sequences",   "code",   "key",         "name",
    "id",         "kind",     "tint",  "mode",  "readingFont",
};

// C++ functions whose literals are not interface texts: failures described for the log, the recording
// backend's own messages, the start-up steps' log prefixes, the preference file's problems, script for
// the QML engine, and data (the languages each named in itself, a book's other names).
const QSet<QString> notTextFunctions{
    "describeError",      "refusedAddress",       "runDownload",     "runAfterFirstFrame",
    "PreferenceStore.openDatabase", "PreferenceStore.carryOver", "PreferenceStore.keepAside", "PreferenceStore.waitForFile", "MediaPlayerBackend.takeSource", "makeQmlFunction",
    "languageTable",      "aliasesOf",            "readAsset",
};

// Data that names things in the Bible text, fonts and languages, not interface text: the variables
// whose initializers hold it.
const QSet<QString> dataVariables{
    "headingWords",      // heading words and titles of the Amharic psalms, for reading the text
    "headingPhrases",    // the same
    "psalmTitles",       // the same
    "builtInFontTable",  // font families and files
    "scriptureText",     // a verse the streak's views quote in Amharic in both languages
    "scriptureReference", // its reference
    "families",          // font families
    "languageNames",     // each language named in itself
};

// Files of such data as a whole.
const QHash<QString, QString> dataFiles{
    {"src/app/utils/BookNameTables.h", "book names in four languages"},
    {"src/app/services/RedLetterService.cpp", "the speakers' names that mark Jesus' words in the Amharic text"},
    {"src/app/utils/EthiopianDate.cpp", "the Ethiopian calendar's month and weekday names and era"},
    {"src/app/styles/Palettes.cpp", "the named background and accent colours"},
    {"src/app/styles/ReadingThemePreset.cpp", "the named reading themes"},
    {"src/app/styles/VerseCardStylePreset.cpp", "the named verse-card styles"},
    {"src/host/common/UrlScheme.h", "the registry's names of the link scheme"},
    {"src/host/platform/win32/InstallerStart.cpp",
     "the Windows installer start's messages: the design's English texts, made before any message table is loaded"},
};

// The table itself.
const QString tableFolder = QStringLiteral("src/app/l10n/");

// ---- Reading the sources ------------------------------------------------------------------------

struct Literal
{
    qsizetype start = 0; // the opening quote
    qsizetype end = 0;   // past the closing quote
    int line = 0;
    QString text; // with escapes read
};

bool isEthiopic(QChar c)
{
    return c.unicode() >= 0x1200 && c.unicode() <= 0x139F;
}

QString unescape(QStringView raw)
{
    QString out;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != u'\\' || i + 1 >= raw.size()) {
            out += raw[i];
            continue;
        }
        const QChar next = raw[++i];
        if (next == u'n')
            out += u'\n';
        else if (next == u't')
            out += u'\t';
        else if ((next == u'u' || next == u'x') && i + 1 < raw.size()) {
            qsizetype digits = 0;
            while (digits < (next == u'u' ? 4 : 2) && i + 1 + digits < raw.size()
                   && QStringLiteral("0123456789abcdefABCDEF").contains(raw[i + 1 + digits]))
                ++digits;
            out += QChar(raw.mid(i + 1, digits).toString().toUShort(nullptr, 16));
            i += digits;
        } else
            out += next;
    }
    return out;
}

// The string literals of the source, and the source with comments blanked and literals' contents
// replaced by 'x' (same length, same lines), so that brackets can be counted.
struct Tokens
{
    QList<Literal> literals;
    QString masked;
};

Tokens tokenize(const QString &source, bool qml)
{
    Tokens tokens{{}, source};
    QString &masked = tokens.masked;
    int line = 1;
    const qsizetype n = source.size();
    const auto blank = [&masked](qsizetype from, qsizetype to, QChar with) {
        for (qsizetype i = from; i < to; ++i)
            if (masked[i] != u'\n')
                masked[i] = with;
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = source[i];
        if (c == u'\n') {
            ++line;
            ++i;
        } else if (c == u'/' && i + 1 < n && source[i + 1] == u'/') {
            const qsizetype end = source.indexOf(u'\n', i);
            blank(i, end < 0 ? n : end, u' ');
            i = end < 0 ? n : end;
        } else if (c == u'/' && i + 1 < n && source[i + 1] == u'*') {
            qsizetype end = source.indexOf(QStringLiteral("*/"), i + 2);
            end = end < 0 ? n : end + 2;
            line += int(source.mid(i, end - i).count(u'\n'));
            blank(i, end, u' ');
            i = end;
        } else if (!qml && c == u'R' && i + 1 < n && source[i + 1] == u'"'
                   && (i == 0 || !(source[i - 1].isLetterOrNumber() || source[i - 1] == u'_')
                       || source[i - 1] == u'u' || source[i - 1] == u'8' || source[i - 1] == u'L')) {
            const qsizetype open = source.indexOf(u'(', i + 2);
            const QString closing = u')' + source.mid(i + 2, open - i - 2) + u'"';
            qsizetype end = source.indexOf(closing, open);
            end = end < 0 ? n : end + closing.size();
            tokens.literals.append({i + 1, end, line, source.mid(open + 1, end - closing.size() - open - 1)});
            line += int(source.mid(i, end - i).count(u'\n'));
            blank(open + 1, end - closing.size(), u'x');
            i = end;
        } else if (c == u'"' || (qml && (c == u'\'' || c == u'`'))) {
            qsizetype j = i + 1;
            while (j < n && source[j] != c && source[j] != u'\n') {
                if (source[j] == u'\\')
                    ++j;
                ++j;
            }
            const qsizetype end = std::min(j + 1, n);
            tokens.literals.append({i, end, line, unescape(QStringView(source).mid(i + 1, j - i - 1))});
            blank(i + 1, j, u'x');
            i = end;
        } else if (!qml && c == u'\'') {
            // A character literal (a digit separator has a digit before it).
            if (i > 0 && source[i - 1].isDigit()) {
                ++i;
                continue;
            }
            qsizetype j = i + 1;
            while (j < n && source[j] != u'\'' && source[j] != u'\n') {
                if (source[j] == u'\\')
                    ++j;
                ++j;
            }
            blank(i + 1, j, u'x');
            i = j + 1;
        } else {
            ++i;
        }
    }
    return tokens;
}

// A call around a position: its name (parts joined by ".", argument lists dropped) and the position
// of the argument that holds the position.
struct Call
{
    QString name;
    int argument = 0;
};

bool nameMatches(const QString &name, const QString &listed)
{
    return name == listed || name.endsWith(u'.' + listed);
}

// The name before the opening bracket at `open`: "a::b().c" gives "a.b.c".
QString callName(const QString &masked, qsizetype open)
{
    if (open > 0 && masked[open - 1] == u'>') { // template arguments: name<A, B<C>>(...)
        int depth = 0;
        for (qsizetype j = open - 1; j >= 0; --j) {
            if (masked[j] == u'>')
                ++depth;
            else if (masked[j] == u'<' && --depth == 0) {
                open = j;
                break;
            }
        }
    }
    qsizetype i = open;
    while (i > 0) {
        const QChar c = masked[i - 1];
        if (c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u':') {
            --i;
        } else if (c == u'>' && i >= 2 && masked[i - 2] == u'-') {
            i -= 2;
        } else if (c == u')') { // an argument list inside the name: instance()
            int depth = 0;
            qsizetype j = i - 1;
            for (; j >= 0; --j) {
                if (masked[j] == u')')
                    ++depth;
                else if (masked[j] == u'(' && --depth == 0)
                    break;
            }
            if (j <= 0 || !(masked[j - 1].isLetterOrNumber() || masked[j - 1] == u'_'))
                break;
            i = j;
        } else {
            break;
        }
    }
    QString name = masked.mid(i, open - i);
    static const QRegularExpression arguments(QStringLiteral("\\([^()]*\\)"));
    for (qsizetype before = -1; before != name.size();) { // inner lists first: Logger(QStringLiteral(x)).warning
        before = name.size();
        name.remove(arguments);
    }
    name.replace(QStringLiteral("::"), QStringLiteral(".")).replace(QStringLiteral("->"), QStringLiteral("."));
    return name;
}

// The calls around a position, innermost first, up to the statement or block that holds it.
QList<Call> enclosingCalls(const QString &masked, qsizetype at)
{
    static const QSet<QString> transparent{"QStringLiteral", "QLatin1String", "QLatin1StringView", "QString",
                                           "QString.fromUtf8", "QString.fromLatin1", "QByteArrayLiteral",
                                           "QStringView", "u8", "QByteArray"};
    QList<Call> calls;
    int depth = 0;
    int commas = 0;
    for (qsizetype i = at - 1; i >= 0 && at - i < 4000; --i) {
        const QChar c = masked[i];
        if (c == u')' || c == u']' || c == u'}') {
            ++depth;
        } else if (c == u'(' || c == u'[' || c == u'{') {
            if (depth > 0) {
                --depth;
                continue;
            }
            if (c != u'(')
                return calls; // an object, an array or a block: the calls end here
            const QString name = callName(masked, i);
            if (!name.isEmpty() && !transparent.contains(name))
                calls.append({name, commas});
            commas = 0;
        } else if (depth == 0 && c == u',') {
            ++commas;
        } else if (depth == 0 && c == u';') {
            return calls;
        }
    }
    return calls;
}

// The C++ statement before a position: from the last ";", "{" or "}" outside brackets.
QString statementBefore(const QString &masked, qsizetype at)
{
    int depth = 0;
    qsizetype i = at - 1;
    for (; i >= 0; --i) {
        const QChar c = masked[i];
        if (c == u')' || c == u']')
            ++depth;
        else if ((c == u'(' || c == u'[') && depth > 0)
            --depth;
        else if (depth == 0 && (c == u';' || c == u'{' || c == u'}'))
            break;
        else if (c == u'\n' && i + 1 < masked.size() && masked[i + 1] == u'#')
            break;
    }
    return masked.mid(i + 1, at - i - 1).trimmed();
}

// The QML binding (or object-literal entry) a position belongs to: "text" for `text: a ? "b" : "c"`,
// "label" for `{ label: "Missed" }`, "ToolTip.text", "tip" for `property string tip: ...`.
QString bindingName(const QString &masked, qsizetype at)
{
    static const QRegularExpression binding(
        QStringLiteral("(?:^|[{,;]|\\bproperty\\s+[\\w<>.]+)\\s*([A-Za-z_][\\w.]*)\\s*$"));
    int depth = 0;
    for (qsizetype i = at - 1; i >= 0 && at - i < 4000; --i) {
        const QChar c = masked[i];
        if (c == u')' || c == u']' || c == u'}') {
            ++depth;
        } else if (c == u'(' || c == u'[' || c == u'{') {
            if (depth == 0 && c != u'(')
                return {}; // a literal in an array or a block
            if (depth > 0)
                --depth;
        } else if (depth == 0 && c == u':' && (i + 1 >= masked.size() || masked[i + 1] != u':')
                   && (i == 0 || masked[i - 1] != u':')) {
            const qsizetype lineStart = masked.lastIndexOf(u'\n', i) + 1;
            const auto match = binding.match(masked.mid(lineStart, i - lineStart));
            if (match.hasMatch())
                return match.captured(1);
        }
    }
    return {};
}

// The C++ function whose body holds a position ("Class.function"), or "" outside functions.
QString enclosingFunction(const QString &masked, qsizetype at)
{
    static const QRegularExpression head(QStringLiteral("([A-Za-z_][\\w:]*)\\s*\\([^()]*(?:\\([^()]*\\)[^()]*)*\\)"
                                                        "\\s*(?:const|override|noexcept|final|mutable|\\s)*(?:->\\s*[\\w:<>, ]+)?\\s*$"));
    QString name;
    int depth = 0;
    for (qsizetype i = at - 1; i >= 0; --i) {
        const QChar c = masked[i];
        if (c == u'}') {
            ++depth;
        } else if (c == u'{') {
            if (depth > 0) {
                --depth;
                continue;
            }
            const qsizetype from = std::max<qsizetype>(0, i - 300);
            const auto match = head.match(masked.mid(from, i - from));
            if (match.hasMatch()) // a function, or a lambda inside one: the outermost counts
                name = match.captured(1).replace(QStringLiteral("::"), QStringLiteral("."));
        }
    }
    return name;
}

// Whether the literal is compared: `kind === "verse"`, `x == u"am"`.
bool isCompared(const QString &masked, const Literal &literal)
{
    static const QRegularExpression before(QStringLiteral("(===|!==|==|!=)\\s*(u|QLatin1String\\(|QStringLiteral\\()?$"));
    static const QRegularExpression after(QStringLiteral("^\\)?\\s*(===|!==|==|!=)"));
    return before.match(masked.mid(std::max<qsizetype>(0, literal.start - 40), std::min<qsizetype>(40, literal.start)))
               .hasMatch()
        || after.match(masked.mid(literal.end, 20)).hasMatch();
}

// The variable whose initializer holds the position: "headingWords" in `const QStringList headingWords{...}`.
bool inDataVariable(const QString &masked, qsizetype at)
{
    static const QRegularExpression declaration(QStringLiteral("(\\w+)\\s*(\\[\\w*\\])?\\s*=?\\s*$"));
    int depth = 0;
    for (qsizetype i = at - 1; i >= 0; --i) {
        const QChar c = masked[i];
        if (c == u')' || c == u']' || c == u'}') {
            ++depth;
        } else if (c == u'(' || c == u'[' || c == u'{') {
            if (depth > 0) {
                --depth;
                continue;
            }
            const auto match = declaration.match(masked.mid(std::max<qsizetype>(0, i - 80), std::min<qsizetype>(80, i)));
            if (match.hasMatch() && dataVariables.contains(match.captured(1)))
                return true;
            if (c == u'{' && masked.mid(std::max<qsizetype>(0, i - 80), std::min<qsizetype>(80, i)).trimmed().endsWith(u')'))
                return false; // a function body
        } else if (depth == 0 && c == u';') {
            return false;
        }
    }
    return false;
}

// Whether a QML literal stands where a view keeps words to show: an entry of an array, a role of a
// ListElement, or the value of a property the file declares ("property string title: ...").
bool inQmlData(const QString &masked, qsizetype at)
{
    static const QRegularExpression declared(QStringLiteral("(?:^|[{;])\\s*(readonly\\s+)?property\\s+[\\w<>.]+\\s+\\w+\\s*:"));
    const qsizetype lineStart = masked.lastIndexOf(u'\n', at - 1) + 1;
    if (declared.match(masked.mid(lineStart, at - lineStart)).hasMatch())
        return true;
    int depth = 0;
    for (qsizetype i = at - 1; i >= 0 && at - i < 4000; --i) {
        const QChar c = masked[i];
        if (c == u')' || c == u']' || c == u'}') {
            ++depth;
        } else if (c == u'(' || c == u'[' || c == u'{') {
            if (depth > 0) {
                --depth;
                continue;
            }
            if (c == u'[')
                return !notTextProperties.contains(bindingName(masked, i));
            return c == u'{' && masked.left(i).trimmed().endsWith(QLatin1String("ListElement"));
        }
    }
    return false;
}

// A single word a view may show as a label: "Morning", "Save".
bool isSingleWord(const QString &text)
{
    static const QRegularExpression word(QStringLiteral("^[A-Z][a-z]+$"));
    return word.match(text).hasMatch();
}

// Whether a literal holds letters a person reads: not a colour ("#FF6B6B").
bool hasLetter(const QString &text)
{
    static const QRegularExpression colour(QStringLiteral("^#[0-9A-Fa-f]{3,8}$"));
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); }) && !colour.match(text).hasMatch();
}

} // namespace

QString Finding::toString() const
{
    return QStringLiteral("%1:%2: \"%3\" (%4)").arg(file).arg(line).arg(literal, why);
}

bool readsAsText(const QString &literal)
{
    if (std::any_of(literal.begin(), literal.end(), isEthiopic))
        return true;
    // A sentence or a title: a capital, small letters, and words after it or closing punctuation. Font
    // families and names of code ("Content-Type", "NavigationService") are single words.
    static const QRegularExpression sentence(
        QStringLiteral("^\\s*[A-Z][a-z'’]*(?:[^\\n]*[ ][A-Za-z(]|[^\\n]*[.!?…:]\\s*$| $)"));
    // A piece of a sentence glued to a value: " verses copied", "Answered ".
    static const QRegularExpression piece(QStringLiteral("^ [A-Za-z]*[a-z]"));
    static const QRegularExpression notForPeople(
        QStringLiteral("^\\s*(SELECT|INSERT|UPDATE|DELETE|CREATE|PRAGMA|WITH|DROP|ALTER|BEGIN|COMMIT|ATTACH)\\b|"
                       "\\b(FROM|WHERE|ORDER BY|GROUP BY|JOIN|VALUES)\\b|^[a-z]+://|^qrc:|^image://|^Bearer |"
                       "^M-?[0-9]|"          // the path of a drawing
                       "^[dMyhHmsAap ,:/.'-]+$")); // a date or time format
    return (sentence.match(literal).hasMatch() || piece.match(literal).hasMatch()) && !notForPeople.match(literal).hasMatch();
}

Report scanSource(const QString &path, const QString &source, const QSet<QString> &tableKeys)
{
    Report report;
    if (path.startsWith(tableFolder))
        return report;
    const bool qml = path.endsWith(QLatin1String(".qml"));
    const Tokens tokens = tokenize(source, qml);
    const bool dataFile = dataFiles.contains(path);
    for (const Literal &literal : tokens.literals) {
        const QString &text = literal.text;
        if (tableKeys.contains(text))
            report.namedKeys.insert(text);
        if (dataFile)
            continue;
        const QList<Call> calls = enclosingCalls(tokens.masked, literal.start);
        if (!calls.isEmpty()) {
            const Call &call = calls.first();
            for (auto plural = pluralCalls.cbegin(); plural != pluralCalls.cend(); ++plural) {
                if (!nameMatches(call.name, plural.key()))
                    continue;
                if (call.argument == plural.value()) {
                    for (const QString &form : {text + QLatin1String("_one"), text + QLatin1String("_other")}) {
                        if (tableKeys.contains(form))
                            report.namedKeys.insert(form);
                        else
                            report.missingKeys.append({path, literal.line, form, QStringLiteral("looked up by ") + call.name});
                    }
                }
                goto next;
            }
            for (auto lookup = lookupCalls.cbegin(); lookup != lookupCalls.cend(); ++lookup) {
                if (!nameMatches(call.name, lookup.key()))
                    continue;
                // The key, or the language and parameters of a lookup.
                if (call.argument == lookup.value() && !tableKeys.contains(text))
                    report.missingKeys.append({path, literal.line, text, QStringLiteral("looked up by ") + call.name});
                goto next;
            }
        }
        if (tableKeys.contains(text) || !hasLetter(text))
            continue;
        for (const Call &call : calls)
            if (notTextCalls.contains(call.name) || isLogCall(call.name)
                || notTextMethods.contains(call.name.section(u'.', -1)))
                goto next;
        if (!qml) {
            const QString function = enclosingFunction(tokens.masked, literal.start);
            for (const QString &listed : notTextFunctions)
                if (nameMatches(function, listed))
                    goto next;
            const QString statement = statementBefore(tokens.masked, literal.start);
            static const QRegularExpression thrown(QStringLiteral("(?:^|[\\s);])throw\\b"));
            if (englishFailureFiles.contains(path) && thrown.match(statement).hasMatch())
                goto next;
            for (const QString &word : notTextStatements) {
                static QHash<QString, QRegularExpression> patterns;
                auto pattern = patterns.find(word);
                if (pattern == patterns.end())
                    pattern = patterns.insert(word, QRegularExpression(QStringLiteral("(?:^|[\\s);])") + word + QStringLiteral("\\b")));
                if (pattern->match(statement).hasMatch())
                    goto next;
            }
        }
        if (isCompared(tokens.masked, literal) || inDataVariable(tokens.masked, literal.start))
            continue;
        {
            const QString binding = qml ? bindingName(tokens.masked, literal.start) : QString();
            if (!binding.isEmpty() && notTextProperties.contains(binding))
                continue;
            QString why;
            if (!binding.isEmpty() && textProperties.contains(binding))
                why = QStringLiteral("given to ") + binding;
            for (auto call = calls.cbegin(); why.isEmpty() && call != calls.cend(); ++call) {
                for (auto listed = textCalls.cbegin(); listed != textCalls.cend(); ++listed) {
                    // The argument, or a part of the expression that makes it ("x" + count, f("x")).
                    if (nameMatches(call->name, listed.key()) && call->argument == listed.value()) {
                        why = QStringLiteral("given to ") + call->name;
                        break;
                    }
                }
            }
            if (why.isEmpty() && readsAsText(text))
                why = QStringLiteral("reads as text");
            if (why.isEmpty() && qml && calls.isEmpty() && isSingleWord(text) && inQmlData(tokens.masked, literal.start))
                why = QStringLiteral("a word kept for a view");
            if (!why.isEmpty())
                report.literals.append({path, literal.line, text, why});
        }
    next:;
    }
    return report;
}

Report scan(const QString &root, const QSet<QString> &tableKeys)
{
    Report report;
    QStringList paths;
    for (const QString folder : {QStringLiteral("/src/app"), QStringLiteral("/src/host")}) {
        QDirIterator files(root + folder, {QStringLiteral("*.qml"), QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            paths.append(files.next());
    }
    paths.sort();
    const QDir base(root);
    for (const QString &path : std::as_const(paths)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const Report one = scanSource(base.relativeFilePath(path), QString::fromUtf8(file.readAll()), tableKeys);
        report.literals += one.literals;
        report.missingKeys += one.missingKeys;
        report.namedKeys += one.namedKeys;
    }
    return report;
}

} // namespace InterfaceTextCheck
