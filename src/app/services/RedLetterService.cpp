/*
 * Splits a verse into runs marked red or plain whose texts, joined, give the verse back. getSpans
 * prefers the spans that init loaded through a background worker; failing those, isRedLetter
 * decides whether the verse is split at all, and then quotation marks, the mark ፦ or the verse's
 * closing word choose how. The loaded spans live in one static state shared by all callers, so
 * getSpans also works before init has finished, by the rules alone.
 */
#include "services/RedLetterService.h"

#include "platform/AppError.h"
#include "platform/BackgroundWorker.h"
#include "platform/Folders.h"
#include "platform/Json.h"
#include "utils/BookNameMapping.h"
#include "utils/RedLetterData.h"

#include <QFile>
#include <QHash>
#include <QStringList>
#include <algorithm>

namespace {
using SpanMap = QHash<QString, QList<RedLetterSpan>>;

// spans and loading together admit one load at a time. After a failed load neither is set, so a
// later init tries again; a file holding an empty object still counts as loaded.
struct StoredSpans
{
    std::optional<SpanMap> spans; // absent until a load has succeeded
    bool loading = false;
    int loadsStarted = 0;
};

// The worker never touches this state: it hands its map back by value and init stores it.
StoredSpans &stored()
{
    static StoredSpans state;
    return state;
}

// The members of ECMAScript's \s: white space and line terminators, U+FEFF included.
const QString whiteSpaceMembers = QStringLiteral(
    "\\x{09}-\\x{0D}\\x{20}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}");
// The start of a word in any script (in place of ECMAScript's ASCII \b before a tag word).
const QString wordStart = QStringLiteral("(?<![\\p{L}\\p{M}\\p{N}_])");

QRegularExpression ecmaPattern(QString pattern, QRegularExpression::PatternOptions options = {})
{
    // The class form must go first. Otherwise "[\s፥፤]" would become a class nested in a class, and
    // the inner "]" would close it too early.
    pattern.replace(QStringLiteral("[\\s"), QLatin1Char('[') + whiteSpaceMembers); // \s inside a class
    pattern.replace(QStringLiteral("\\s"), QLatin1Char('[') + whiteSpaceMembers + QLatin1Char(']'));
    // The replacement matches only where a word starts, so patterns may use \b in front of a word
    // but not behind one.
    pattern.replace(QStringLiteral("\\b"), wordStart);
    // In PCRE a plain $ also matches before a final line break; \z accepts the very end alone.
    if (pattern.endsWith(QLatin1Char('$')))
        pattern = pattern.chopped(1) + QStringLiteral("\\z");
    QRegularExpression expression(pattern, options);
    Q_ASSERT(expression.isValid());
    return expression;
}

// Looked up as substrings, so a name with a suffix counts too: "ኢየሱስም" contains "ኢየሱስ".
const QStringList jesusNames{"ኢየሱስ", "ጌታ", "የሰው ልጅ"};
const QStringList otherSpeakers{"ጴጥሮስ", "ስምዖን", "ይሁዳ", "ፊሊጶስ", "ቶማስ", "እንዲርያስ", "ኒቆዲሞስ",
                                "ጲላጦስ", "እነርሱ", "ደቀ መዛሙርቱ", "ደቀ መዛሙርት", "ሕዝቡ", "አይሁድ",
                                "ፈሪሳውያን", "ካህናት", "ዲያብሎስ", "ሰይጣን", "ሰዎቹ", "መቶ አለቃው", "ሴቲቱ",
                                "ማርታ", "ማሪያም", "ማርያም", "ዕውሩ", "መልአኩ"};

// The 32 names that introduce a speaker, and each of them with "ም" appended except "ደቀ መዛሙርት".
const QStringList &introducingSubjects()
{
    static const QStringList subjects = [] {
        const QStringList names{"ኢየሱስ", "ጴጥሮስ", "ስምዖን", "ይሁዳ", "ፊሊጶስ", "ቶማስ", "እንዲርያስ", "ኒቆዲሞስ",
                                "ጲላጦስ", "እርሱ", "እነርሱ", "ደቀ መዛሙርቱ", "ደቀ መዛሙርት", "ሕዝቡ", "አይሁድ",
                                "ፈሪሳውያን", "ካህናት", "ዲያብሎስ", "ሰይጣን", "ሰዎቹ", "መቶ አለቃው", "ሴቲቱ",
                                "ማርታ", "ማሪያም", "ማርያም", "ዕውሩ", "መልአኩ", "አንዱ", "ሌላው", "አባቱ",
                                "እናቱ", "መዛሙርቱ"};
        QStringList all = names;
        for (const QString &name : names)
            if (name != QStringLiteral("ደቀ መዛሙርት"))
                all.append(name + QStringLiteral("ም"));
        return all;
    }();
    return subjects;
}

// The smallest position at which any of the names occurs, or -1.
qsizetype firstPosition(const QString &text, const QStringList &names)
{
    qsizetype first = -1;
    for (const QString &name : names) {
        const qsizetype at = text.indexOf(name);
        if (at >= 0 && (first < 0 || at < first))
            first = at;
    }
    return first;
}

void addRun(QList<RedLetterSpan> &runs, const QString &text, bool isRed)
{
    runs.append({text, isRed});
}

// Runs on the worker, so it uses nothing but its path and locals. A member that is no array is
// skipped, but one malformed run throws and gives up the whole file.
SpanMap readSpans(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot read ") + path);
    const std::optional<OJson> json = Json::parse(file.readAll());
    if (!json || !json->is_object())
        throw AppError(QStringLiteral("Red-letter spans are not a JSON object"));
    SpanMap spans;
    for (auto it = json->begin(); it != json->end(); ++it) {
        if (!it.value().is_array())
            continue;
        QList<RedLetterSpan> runs;
        for (const OJson &element : it.value()) {
            const OJson *text = Json::member(element, "text");
            const OJson *isRed = Json::member(element, "isRed");
            if (!text || !text->is_string() || !isRed || !isRed->is_boolean())
                throw AppError(QStringLiteral("A red-letter span of ") + Json::toQ(it.key()) + QStringLiteral(" is malformed"));
            runs.append({Json::toQ(text->get<std::string>()), isRed->get<bool>()});
        }
        spans.insert(Json::toQ(it.key()), runs);
    }
    return spans;
}

// The worker's task, built outside the coroutine (g++ 12 destroys lambda temporaries of a co_await
// operand twice).
QCoro::Task<SpanMap> readSpansOnWorker(QString path)
{
    return BackgroundWorker::run([path] { return readSpans(path); });
}
} // namespace

// Matches a lead-in whose last word is one of these verbs, with or without ፦ after it, as in
// "ኢየሱስም መልሶ፦". Callers trim the segment first, since white space after ፦ would defeat the end
// anchor.
const QRegularExpression &RedLetterService::speechVerbRegex()
{
    static const QRegularExpression expression = ecmaPattern(QStringLiteral(
        "(?:መልሶ|መልሰው|አላቸው|አለው|አለችው|አለች|አላችሁ|አሉ|አሉት|አለ|መለሰ|መለሰለት|መለሰላቸው|መለሱ|መለሱለት|"
        "መለሱላቸው|ተናገረ|ተናገራቸው|ተናገራቸውና|ጠየቀ|ጠየቃቸው|ጠየቁት|ብሎ|ብለው|ሲል|እያለ|እያሉ|ዳሰሰውና|"
        "ዳሰሳቸውና|ጠርቶ|ጠራቸውና|አየና|አያትና|ያዘውና|መጥታ|ሰምቶ|ቀርቦ|ቀርበው|ቀርበውና|ወድቆ|ተመልክቶ|ልኮ|ወስዶ|"
        "አገኘና|ሰገደለትና|ተገረሙና|ተባባሉ።|ተባባሉ)\\s*፦?$"));
    return expression;
}

// Tests a whole trimmed verse for a closing tag that gives the speech to others. Tags such as አለው
// and መለሰ are absent here and appear only in trailingTagRegex.
const QRegularExpression &RedLetterService::otherTrailingTagsRegex()
{
    static const QRegularExpression expression
        = ecmaPattern(QStringLiteral("(?:አሉት|አሉ|መለሱለት|መለሱ|ተባባሉ።|ተባባሉ)[።፤፥?!]*$"));
    return expression;
}

// Group 1 is the speech and group 2 the tag up to the end, with one separator before it. Group 1
// is lazy, so the tag starts as early as it can and "ብሎ መለሰ" is taken whole, not just "መለሰ". "ሂድ፥
// አለው።" splits into "ሂድ፥" and " አለው።".
const QRegularExpression &RedLetterService::trailingTagRegex()
{
    static const QRegularExpression expression = ecmaPattern(
        QStringLiteral("^(.*?)([\\s፥፤]?\\b(?:ብሎ\\s+መለሰለት|ብሎ\\s+መለሰላቸው|ብሎ\\s+መለሰ|ብለው\\s+መለሱለት|"
                       "ብለው\\s+መለሱላቸው|ብለው\\s+መለሱ|ሲል\\s+መለሰላቸው|ሲል\\s+መለሰ|ብሎ\\s+ጠየቃቸው|ብሎ\\s+ጠየቀው|"
                       "ብሎ\\s+ጠየቀ|ሲል\\s+ጠየቃቸው|ሲል\\s+ጠየቀ|ባላቸው\\s+ጊዜ|ባለው\\s+ጊዜ|አላቸው|አለው|አለችው|አለች|"
                       "አላችሁ|አሉ|አሏቸው|አሉት|አለ|መለሰለት|መለሰላቸው|መለሰ|መለሱለት|መለሱላቸው|መለሱ|ጠየቃቸው|ጠየቀው|"
                       "ጠየቀ|ተናገራቸው|ተናገረ|ተባባሉ።|ተባባሉ)(?:[።፤፥?!]*))$"),
        QRegularExpression::DotMatchesEverythingOption);
    return expression;
}

QCoro::Task<> RedLetterService::init()
{
    StoredSpans &state = stored();
    if (state.spans || state.loading)
        co_return;
    // Set before the first suspension, so a second call made meanwhile returns at once, without
    // waiting for the spans.
    state.loading = true;
    ++state.loadsStarted;
    const QString path = Folders::assetPath(assetName());
    try {
        SpanMap spans = co_await readSpansOnWorker(path);
        state.spans = std::move(spans);
    } catch (const std::exception &) {
        // The spans stay absent: every verse is then split by the rules.
    }
    // Reached after success and failure alike; left set, it would block every later load.
    state.loading = false;
}

bool RedLetterService::isLoaded()
{
    return stored().spans.has_value();
}

void RedLetterService::resetForTests()
{
    stored() = StoredSpans();
}

// Counts failed loads too, but not the calls init turned away.
int RedLetterService::loadsStartedForTests()
{
    return stored().loadsStarted;
}

bool RedLetterService::isRedLetter(const Verse &verse, const QString &language)
{
    const QString book = convertBookName(verse.book(), language, QStringLiteral("en"));
    if (RedLetterData::contains(book, verse.chapter(), verse.verse()))
        return true;
    // A verse range is red if any verse in it is listed, the end included: for 3 to 5 with only 5
    // listed, the loop reaches 5 and returns true.
    if (const std::optional<int> end = verse.verseEnd()) {
        for (int number = verse.verse(); number <= *end; ++number)
            if (RedLetterData::contains(book, verse.chapter(), number))
                return true;
    }
    return false;
}

QList<RedLetterSpan> RedLetterService::getSpans(const Verse &verse, const QString &language)
{
    const QString &text = verse.text();
    const QString key = RedLetterData::key(convertBookName(verse.book(), language, QStringLiteral("en")),
                                           verse.chapter(), verse.verse());
    if (const std::optional<SpanMap> &spans = stored().spans) {
        const auto it = spans->constFind(key);
        if (it != spans->constEnd()) {
            QString joined;
            for (const RedLetterSpan &run : *it)
                joined += run.text;
            // Stored runs fit one exact wording. A version that words the verse differently fails
            // this comparison and is split by the rules instead.
            if (joined == text)
                return *it;
        }
    }
    if (!isRedLetter(verse, language))
        return {{text, false}};
    // Quotation marks win over ፦: a verse with both is split by its quotation marks alone.
    if (text.contains(QStringLiteral("“")) || text.contains(QStringLiteral("«")))
        return quotationSplit(text);
    if (text.contains(QStringLiteral("፦"))) {
        QList<RedLetterSpan> runs = amharicSpeechSplit(text);
        if (!runs.isEmpty())
            return runs;
    }
    // With no mark to split at, the verse is one run, red unless its closing tag gives it to other
    // speakers.
    return {{text, !otherTrailingTagsRegex().match(text.trimmed()).hasMatch()}};
}

// Red runs keep their quotation marks. In "He said “Go” and left" the match covers 8 to 12, so 0
// to 8 is plain, “Go” red and the rest from 12 plain.
QList<RedLetterSpan> RedLetterService::quotationSplit(const QString &text)
{
    static const QRegularExpression quotation(QStringLiteral("([“«][^”»]+[”»])"));
    QList<RedLetterSpan> runs;
    qsizetype position = 0;
    for (const QRegularExpressionMatch &match : quotation.globalMatch(text)) {
        if (match.capturedStart() > position)
            addRun(runs, text.mid(position, match.capturedStart() - position), false);
        addRun(runs, match.captured(), true);
        position = match.capturedEnd();
    }
    if (position < text.size())
        addRun(runs, text.mid(position), false);
    return runs;
}

QList<RedLetterSpan> RedLetterService::amharicSpeechSplit(const QString &text)
{
    static const QRegularExpression speechSegment(QStringLiteral("([^፦]+፦)"));
    struct Segment
    {
        qsizetype start;
        qsizetype end;
        QString text;
    };
    QList<Segment> introductions;
    // Each segment ends with its ፦. One that is refused here is not lost: it stays inside the
    // speech of the introduction before it, or in the plain text ahead of the first.
    for (const QRegularExpressionMatch &match : speechSegment.globalMatch(text))
        if (isNarratorIntro(match.captured(), text))
            introductions.append({match.capturedStart(), match.capturedEnd(), match.captured()});

    QList<RedLetterSpan> runs;
    qsizetype position = 0;
    for (qsizetype i = 0; i < introductions.size(); ++i) {
        const Segment &intro = introductions.at(i);
        // Only the first pass can find a gap, because position later equals the next
        // introduction's start.
        if (intro.start > position)
            addRun(runs, text.mid(position, intro.start - position), false);
        addRun(runs, intro.text, false);
        const qsizetype speechEnd = i + 1 < introductions.size() ? introductions.at(i + 1).start : text.size();
        const QString speech = text.mid(intro.end, speechEnd - intro.end);
        position = speechEnd;
        if (isJesusSpeaking(intro.text, text))
            addSpeechWithTagParsing(runs, speech);
        else
            addRun(runs, speech, false);
    }
    if (position < text.size())
        addRun(runs, text.mid(position), position == 0); // no introduction at all: the whole text is red
    return runs;
}

bool RedLetterService::isNarratorIntro(const QString &segment, const QString &verseText)
{
    // The refusal comes before the verb and name checks, so words that cite a writing stay part of
    // the speech even when the segment also names a speaker.
    const QString trimmed = segment.trimmed();
    if (trimmed.endsWith(QStringLiteral("መጽሐፍ፦")) || trimmed.endsWith(QStringLiteral("ጽሑፍ፦")))
        return false;
    if (speechVerbRegex().match(trimmed).hasMatch())
        return true;
    const QStringList &subjects = introducingSubjects();
    if (std::any_of(subjects.begin(), subjects.end(), [&trimmed](const QString &s) { return trimmed.contains(s); }))
        return true;
    // Last resort: a closing tag on the whole verse makes the segment an introduction though it
    // has no known verb or name.
    return otherTrailingTagsRegex().match(verseText.trimmed()).hasMatch();
}

bool RedLetterService::isJesusSpeaking(const QString &segment, const QString &verseText)
{
    if (otherTrailingTagsRegex().match(verseText.trimmed()).hasMatch())
        return false;
    const QString trimmed = segment.trimmed();
    const qsizetype jesus = firstPosition(trimmed, jesusNames);
    const qsizetype other = firstPosition(trimmed, otherSpeakers);
    // The name that comes first is taken as the speaker. In "ኢየሱስም ለጴጥሮስ እንዲህ አለው፦" the positions
    // are 0 and 7, so the speech is red. A lead-in with no name from either list counts as red
    // too.
    return other < 0 || (jesus >= 0 && jesus < other);
}

void RedLetterService::addSpeechWithTagParsing(QList<RedLetterSpan> &runs, const QString &speech)
{
    const QRegularExpressionMatch match = trailingTagRegex().match(speech);
    if (!match.hasMatch()) {
        addRun(runs, speech, true);
        return;
    }
    // A speech that is nothing but a tag leaves group 1 empty, and no empty red run is added.
    if (!match.captured(1).isEmpty())
        addRun(runs, match.captured(1), true);
    if (!match.captured(2).isEmpty())
        addRun(runs, match.captured(2), false);
}
