/*
 * Turns a version id into the text of the one version that ships as an asset. loadBundledJson
 * picks the loader and loadAmhJson restores the bytes, returning them only after the UTF-8 check
 * passes.
 */
#include "services/ProtectedBibleAsset.h"

#include "platform/AppError.h"
#include "platform/Folders.h"
#include "platform/Gzip.h"
#include "services/VersionText.h"
#include "utils/TextScramble.h"

#include <QFile>

QByteArray ProtectedBibleAsset::loadBundledJson(const QString &versionId)
{
    if (versionId.compare(QLatin1String("AMH"), Qt::CaseInsensitive) == 0)
        return loadAmhJson();
    throw AppError(QStringLiteral("No built-in text for version: ") + versionId);
}

QByteArray ProtectedBibleAsset::loadAmhJson()
{
    const QString path = Folders::assetPath(assetName());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Built-in Bible text missing: %1 (%2)").arg(path, file.errorString()));
    // Gzip is the outer layer: unscramble needs the bytes that gunzip yields, so the two calls
    // cannot change places.
    QByteArray text = TextScramble::unscramble(Gzip::gunzip(file.readAll(), VersionText::parsePadding));
    if (!VersionText::isValidUtf8(text))
        throw AppError(QStringLiteral("Built-in Bible text is not valid UTF-8: ") + path);
    return text;
}
