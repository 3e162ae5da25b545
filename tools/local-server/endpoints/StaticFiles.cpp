// Static files: GET or HEAD of any path not claimed by another area serves the file at the same
// relative path under the files folder (release assets, audio chapters, installers), with
// Content-Type, ETag and Last-Modified. A single byte range ("Range: bytes=a-b", "a-" or "-n") is
// answered with 206 and that part, as a media player seeking in a stream asks; an If-Range that no
// longer names the file, several ranges or a malformed header get the whole file.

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

struct ByteRange
{
    qint64 first = 0;
    qint64 last = 0; // inclusive
};

// The one range a Range header asks for within a file of the given size: nothing when the header is
// absent, malformed or asks for several ranges (the whole file is sent then); a range whose first
// byte lies beyond the end is returned as it is, for a 416.
std::optional<ByteRange> requestedRange(const QByteArray &header, qint64 size)
{
    const QByteArray value = header.trimmed();
    if (!value.startsWith("bytes=") || value.contains(','))
        return std::nullopt;
    const QByteArray bounds = value.mid(6).trimmed();
    const qsizetype dash = bounds.indexOf('-');
    if (dash < 0)
        return std::nullopt;
    const QByteArray from = bounds.left(dash).trimmed();
    const QByteArray to = bounds.mid(dash + 1).trimmed();
    bool ok = false;
    if (from.isEmpty()) { // the last n bytes
        const qint64 count = to.toLongLong(&ok);
        if (!ok || count <= 0)
            return std::nullopt;
        return ByteRange{std::max<qint64>(0, size - count), size - 1};
    }
    ByteRange range;
    range.first = from.toLongLong(&ok);
    if (!ok || range.first < 0)
        return std::nullopt;
    range.last = size - 1;
    if (!to.isEmpty()) {
        range.last = to.toLongLong(&ok);
        if (!ok || range.last < range.first)
            return std::nullopt;
        range.last = std::min(range.last, size - 1);
    }
    return range;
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
    const QByteArray etag = entityTag(info);
    const QByteArray modified = httpDate(info.lastModified());
    response.headers = {{"Content-Type", contentTypeFor(info.fileName())},
                        {"ETag", etag},
                        {"Last-Modified", modified},
                        {"Accept-Ranges", "bytes"}};

    const QByteArray ifRange = request.header("If-Range").trimmed();
    if (!ifRange.isEmpty() && ifRange != etag && ifRange != modified)
        return response;
    const std::optional<ByteRange> range = requestedRange(request.header("Range"), info.size());
    if (!range)
        return response;
    const QByteArray total = QByteArray::number(info.size());
    if (range->first >= info.size()) {
        Response refused = Response::error(416, QStringLiteral("range not satisfiable"));
        refused.setHeader("Content-Range", "bytes */" + total);
        return refused;
    }
    response.status = 206;
    response.bodyFileOffset = range->first;
    response.bodyFileSize = range->last - range->first + 1;
    response.setHeader("Content-Range",
                       "bytes " + QByteArray::number(range->first) + '-' + QByteArray::number(range->last) + '/' + total);
    return response;
}

const EndpointArea staticFilesArea("static files", [](ServerContext &server) {
    const QString filesDir = server.filesDir;
    server.api.add("GET", QStringLiteral("/*"), [filesDir](const Request &request) { return serveFile(filesDir, request); });
});

} // namespace
