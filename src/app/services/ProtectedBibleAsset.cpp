#include "services/ProtectedBibleAsset.h"

#include "platform/AppError.h"
#include "platform/Folders.h"
#include "platform/Gzip.h"
#include "services/VersionText.h"
#include "utils/TextScramble.h"

#include <QFile>
#include <QMutex>

namespace {
struct Memo
{
    QMutex mutex;
    QByteArray text;
};

Memo &memo()
{
    static Memo m;
    return m;
}
} // namespace

QByteArray ProtectedBibleAsset::loadBundledJson(const QString &versionId)
{
    if (versionId.compare(QLatin1String("AMH"), Qt::CaseInsensitive) == 0)
        return loadAmhJson();
    throw AppError(QStringLiteral("No built-in text for version: ") + versionId);
}

QByteArray ProtectedBibleAsset::loadAmhJson()
{
    Memo &m = memo();
    QMutexLocker lock(&m.mutex);
    if (!m.text.isNull())
        return m.text;
    const QString path = Folders::assetPath(assetName());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Built-in Bible text missing: %1 (%2)").arg(path, file.errorString()));
    QByteArray text = TextScramble::unscramble(Gzip::gunzip(file.readAll(), VersionText::parsePadding));
    if (!VersionText::isValidUtf8(text))
        throw AppError(QStringLiteral("Built-in Bible text is not valid UTF-8: ") + path);
    m.text = std::move(text);
    return m.text;
}

void ProtectedBibleAsset::resetForTests()
{
    Memo &m = memo();
    QMutexLocker lock(&m.mutex);
    m.text = QByteArray();
}
