#pragma once
// The built-in Strong's lexicon, the asset "assets/strongs_lexicon.json": normalised id ("H430") ->
// entry ("lemma", "translit", "pron", "derivation", "strongs_def", "kjv_def", all text). It is read
// and decoded once, on a background worker, by the first entry call; every caller awaits that one load,
// and a load that failed stays failed for the run (each entry call then fails with its error).

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantMap>

class StrongsLexicon
{
public:
    static QString assetName() { return QStringLiteral("assets/strongs_lexicon.json"); }
    static QString noticeAssetName() { return QStringLiteral("assets/strongs_lexicon_NOTICE.txt"); }

    // Trimmed and upper-cased, "H0430" -> "H430", "g25 " -> "G25"; an id of another form is given back
    // unchanged (not trimmed).
    static QString normalize(const QString &id);
    // A copy of the entry of the normalised id; an empty map when there is none. Throws AppError when
    // the lexicon could not be loaded.
    static QCoro::Task<QVariantMap> entry(QString id);
    // The sources of the lexicon and their terms; empty when the notice cannot be read.
    static QString noticeText();

    static void resetForTests();
};
