#pragma once
// Red letters: which verses hold words of Jesus, and which runs of such a verse are red.
//
// A verse's runs come from the stored spans (the asset "assets/red_letter_spans.json", loaded once by
// init) when they exist for its reference and still fit its text; otherwise from its quotation marks
// (“…” or «…»), or for Amharic text from the speech marks "፦" and the words that introduce a speaker.
//
// The expressions are ECMAScript patterns carried over to QRegularExpression (PCRE2): "\s" is written as
// the ECMAScript white-space class, "$" as "\z" (end of the text only). The word boundary "\b" before
// the trailing speech tags is read as "the tag starts a word": no letter, mark, digit or "_" right
// before it, in any script. ECMAScript's ASCII-only "\b" never holds between a blank and an Ethiopic
// letter, so the tag after "ብሎ", "አላቸው" and the others would never be found and the whole speech
// would stay red.

#include "models/RedLetterSpan.h"
#include "models/Verse.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QRegularExpression>
#include <QString>

class RedLetterService
{
public:
    static QString assetName() { return QStringLiteral("assets/red_letter_spans.json"); }

    // Loads the stored spans once; returns at once when they are loaded or a load is in flight. A failed
    // load leaves them absent, silently, and a later call tries again.
    static QCoro::Task<> init();
    static bool isLoaded();

    // Whether the verse, or any verse of its range, holds words of Jesus. The book is named in the
    // given language.
    static bool isRedLetter(const Verse &verse, const QString &language);
    // The runs of the verse's text, in order.
    static QList<RedLetterSpan> getSpans(const Verse &verse, const QString &language);

    static const QRegularExpression &speechVerbRegex();
    static const QRegularExpression &otherTrailingTagsRegex();
    static const QRegularExpression &trailingTagRegex();

    static void resetForTests();
    // Tests: how many loads init has started since the last reset.
    static int loadsStartedForTests();

private:
    static bool isNarratorIntro(const QString &segment, const QString &verseText);
    static bool isJesusSpeaking(const QString &segment, const QString &verseText);
    static void addSpeechWithTagParsing(QList<RedLetterSpan> &runs, const QString &speech);
    static QList<RedLetterSpan> quotationSplit(const QString &text);
    static QList<RedLetterSpan> amharicSpeechSplit(const QString &text);
};
