#include "services/FetchBooks.h"

#include "platform/AppError.h"
#include "platform/BackgroundWorker.h"
#include "platform/DebugLog.h"
#include "services/FetchVerses.h"
#include "services/ProtectedBibleAsset.h"
#include "services/VersionText.h"

#include <QFile>

QList<Book> FetchBooks::parseBooks(const QByteArray &json, const QString &versionId)
{
    std::optional<QList<Book>> books = VersionText::parseBookList(json);
    if (!books)
        throw AppError(QStringLiteral("Unsupported JSON format for books in ") + versionId);
    return *books;
}

namespace {
// Builds the worker's task outside the coroutine. g++ 12 destroys some temporaries of a co_await
// operand twice (a lambda closure, a braced aggregate), which releases the copies they hold once too
// often; a plain call with named arguments is safe.
QCoro::Task<QList<Book>> parseBooksOnWorker(QByteArray json, QString versionId)
{
    return BackgroundWorker::run([json, versionId] { return FetchBooks::parseBooks(json, versionId); });
}
} // namespace

QCoro::Task<QList<Book>> FetchBooks::load(QString versionId)
{
    debugLog(QStringLiteral("Fetching books for ") + versionId);
    try {
        // A downloaded file is read as it is now, past the raw-text cache of FetchVerses.
        QByteArray json;
        if (FetchVerses::isBuiltIn(versionId)) {
            json = FetchVerses::loadRawJson(versionId);
        } else {
            const std::optional<QString> path = FetchVerses::versionFilePath(versionId);
            if (!path)
                throw AppError(QStringLiteral("Invalid version id: ") + versionId);
            if (!QFile::exists(*path)) {
                debugLog(QStringLiteral("Books: ") + versionId + QStringLiteral(" not downloaded yet"));
                co_return QList<Book>();
            }
            json = FetchVerses::readVersionFile(*path);
        }
        co_return co_await parseBooksOnWorker(json, versionId);
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Error fetching books for ") + versionId + QStringLiteral(": ") + errorText(e));
    }
    co_return QList<Book>();
}
