// Static files: GET or HEAD of any path not claimed by another area serves the file at the same
// relative path under the files folder (release assets, audio chapters, installers), with
// Content-Type, ETag and Last-Modified.

#include "core/ServerContext.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

// The path as a relative path under the files folder, or nothing when it could leave the folder:
// "." or ".." segments (also when they came percent-encoded), empty segments, backslashes, NUL.
std::optional<QString> relativeFilePath(const QString &path)
{
    if (!path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\')) || path.contains(QChar(0)))
        return std::nullopt;
    const QStringList segments = path.mid(1).split(QLatin1Char('/'));
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString &segment = segments[i];
        const bool last = i == segments.size() - 1;
        if ((segment.isEmpty() && !last) || segment == QLatin1String(".") || segment == QLatin1String(".."))
            return std::nullopt;
    }
    return path.mid(1);
}

QByteArray contentTypeFor(const QString &fileName)
{
    static const QHash<QString, QByteArray> types = {
        {QStringLiteral("json"), "application/json; charset=utf-8"},
        {QStringLiteral("txt"), "text/plain; charset=utf-8"},
        {QStringLiteral("html"), "text/html; charset=utf-8"},
        {QStringLiteral("mp3"), "audio/mpeg"},
        {QStringLiteral("png"), "image/png"},
        {QStringLiteral("jpg"), "image/jpeg"},
        {QStringLiteral("jpeg"), "image/jpeg"},
        {QStringLiteral("sqlite"), "application/vnd.sqlite3"},
        {QStringLiteral("gz"), "application/gzip"},
        {QStringLiteral("zip"), "application/zip"},
        {QStringLiteral("exe"), "application/vnd.microsoft.portable-executable"},
    };
    return types.value(QFileInfo(fileName).suffix().toLower(), "application/octet-stream");
}

QByteArray httpDate(const QDateTime &time)
{
    return QLocale::c().toString(time.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toLatin1();
}

// Changes whenever the size or the modification time (to the millisecond) changes.
QByteArray entityTag(const QFileInfo &info)
{
    return '"' + QByteArray::number(info.size(), 16) + '-'
        + QByteArray::number(info.lastModified().toMSecsSinceEpoch(), 16) + '"';
}

Response serveFile(const QString &filesDir, const Request &request)
{
    const std::optional<QString> relative = relativeFilePath(request.path);
    if (!relative)
        return Response::error(400, QStringLiteral("bad path"));
    const QFileInfo info(QDir(filesDir).filePath(*relative));
    if (relative->isEmpty() || !info.isFile() || !info.isReadable())
        return Response::error(404, QStringLiteral("not found"));
    Response response;
    response.bodyFile = info.filePath();
    response.bodyFileSize = info.size();
    response.headers = {{"Content-Type", contentTypeFor(info.fileName())},
                        {"ETag", entityTag(info)},
                        {"Last-Modified", httpDate(info.lastModified())}};
    return response;
}

const EndpointArea staticFilesArea("static files", [](ServerContext &server) {
    const QString filesDir = server.filesDir;
    server.api.add("GET", QStringLiteral("/*"), [filesDir](const Request &request) { return serveFile(filesDir, request); });
});

} // namespace
