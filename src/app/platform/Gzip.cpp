#include "platform/Gzip.h"

#include "platform/AppError.h"

#include <algorithm>
#include <zlib.h>

namespace {
constexpr int gzipWindowBits = 16 + MAX_WBITS; // MAX_WBITS with a gzip header and trailer
constexpr qsizetype chunkSize = 256 * 1024;
} // namespace

namespace Gzip {
QByteArray gunzip(const QByteArray &compressed)
{
    z_stream stream{};
    if (inflateInit2(&stream, gzipWindowBits) != Z_OK)
        throw AppError(QStringLiteral("gzip: cannot start decompression"));
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    QByteArray out;
    // The trailer's last four bytes hold the uncompressed size (modulo 2^32): one allocation up front.
    if (compressed.size() >= 18) {
        const auto *tail = reinterpret_cast<const uchar *>(compressed.constData() + compressed.size() - 4);
        const quint32 expected = quint32(tail[0]) | quint32(tail[1]) << 8 | quint32(tail[2]) << 16 | quint32(tail[3]) << 24;
        out.reserve(qsizetype(std::min<quint32>(expected, 1u << 30)) + chunkSize);
    }
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        const qsizetype used = out.size();
        out.resize(used + chunkSize);
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + used);
        stream.avail_out = uInt(chunkSize);
        status = inflate(&stream, Z_NO_FLUSH);
        out.resize(used + chunkSize - qsizetype(stream.avail_out));
        if (status == Z_STREAM_END)
            break;
        if (status != Z_OK || (stream.avail_in == 0 && stream.avail_out != 0)) {
            const QString reason = stream.msg ? QString::fromUtf8(stream.msg) : QStringLiteral("the data ends early");
            inflateEnd(&stream);
            throw AppError(QStringLiteral("gzip: not a complete gzip stream (%1)").arg(reason));
        }
    }
    inflateEnd(&stream);
    return out;
}

QByteArray gzip(const QByteArray &data, int level)
{
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, gzipWindowBits, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw AppError(QStringLiteral("gzip: cannot start compression"));
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    QByteArray out;
    out.resize(qsizetype(deflateBound(&stream, uLong(data.size()))));
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(out.size() - qsizetype(stream.avail_out));
    deflateEnd(&stream);
    if (status != Z_STREAM_END)
        throw AppError(QStringLiteral("gzip: compression failed"));
    return out;
}
} // namespace Gzip
