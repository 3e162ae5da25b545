#pragma once
// The built-in Amharic version text, stored as the asset "assets/bibles/amh.bin" in the form that
// utils/TextScramble.h describes, restored on every read (FetchVerses keeps the restored text while it
// is being read).

#include <QByteArray>
#include <QString>

class ProtectedBibleAsset
{
public:
    static QString assetName() { return QStringLiteral("assets/bibles/amh.bin"); }

    // The version text of a built-in version ("AMH", in any case); throws AppError for any other id.
    static QByteArray loadBundledJson(const QString &versionId);
    // The Amharic version text (UTF-8 JSON): the asset read, gunzipped, unscrambled and checked to be
    // UTF-8. Throws AppError when the asset is missing or damaged.
    static QByteArray loadAmhJson();
};
