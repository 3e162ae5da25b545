#pragma once
// The built-in Amharic version text, stored as the asset "assets/bibles/amh.bin" in the form that
// utils/TextScramble.h describes, restored once per run and then kept in memory.

#include <QByteArray>
#include <QString>

class ProtectedBibleAsset
{
public:
    static QString assetName() { return QStringLiteral("assets/bibles/amh.bin"); }

    // The version text of a built-in version ("AMH", in any case); throws AppError for any other id.
    static QByteArray loadBundledJson(const QString &versionId);
    // The Amharic version text (UTF-8 JSON). The first call reads the asset, gunzips it, unscrambles
    // it and checks it is UTF-8; later calls return the kept text. Throws AppError when the asset is
    // missing or damaged (and tries again on the next call).
    static QByteArray loadAmhJson();

    static void resetForTests();
};
