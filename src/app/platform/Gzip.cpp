/*
 * Unpacks gzip data with libdeflate, retrying with a larger buffer when needed, and packs it with
 * zlib in a single deflate call. Both directions hold input and output whole in memory and throw
 * AppError on failure.
 */
#include "platform/Gzip.h"

#include "platform/AppError.h"

#include <algorithm>
#include <libdeflate.h>
#include <memory>
#include <zlib.h>

namespace {
constexpr int gzipWindowBits = 16 + MAX_WBITS; // MAX_WBITS with a gzip header and trailer
constexpr qsizetype largestOutput = qsizetype(1) << 30;
} // namespace

namespace Gzip {
QByteArray gunzip(const QByteArray &compressed, qsizetype spareRoom)
{
    const std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> decompressor(
        libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
    if (!decompressor)
        throw AppError(QStringLiteral("gzip: cannot start decompression"));
    // The whole output in one buffer, sized by the trailer's last four bytes (the uncompressed size
    // modulo 2^32); a trailer that says less than the truth makes the buffer grow.
    qsizetype capacity = 0;
    // A 10-byte header and an 8-byte trailer are the least a gzip stream has; shorter input is
    // left for libdeflate to refuse.
    if (compressed.size() >= 18) {
        const auto *tail = reinterpret_cast<const uchar *>(compressed.constData() + compressed.size() - 4);
        // Little-endian: the bytes 00 00 01 00 give 65536.
        capacity = qsizetype(quint32(tail[0]) | quint32(tail[1]) << 8 | quint32(tail[2]) << 16 | quint32(tail[3]) << 24);
    }
    // The trailer is only a hint: a claimed 3 GB starts at 1 GB, and 0 starts at 1024 bytes.
    capacity = std::clamp<qsizetype>(capacity, 1024, largestOutput);
    QByteArray out;
    for (;;) {
        // Reserving first puts the spare room behind the output; the shrinking resize on success
        // keeps that capacity.
        out.reserve(capacity + spareRoom);
        out.resize(capacity);
        size_t written = 0;
        const libdeflate_result result = libdeflate_gzip_decompress(
            decompressor.get(), compressed.constData(), size_t(compressed.size()), out.data(), size_t(capacity), &written);
        if (result == LIBDEFLATE_SUCCESS) {
            out.resize(qsizetype(written));
            return out;
        }
        // Only lack of space earns another round: 600 MB grows to the 1 GB cap, and failing there
        // ends the loop.
        if (result != LIBDEFLATE_INSUFFICIENT_SPACE || capacity >= largestOutput)
            throw AppError(QStringLiteral("gzip: not a complete gzip stream (%1)")
                               .arg(result == LIBDEFLATE_INSUFFICIENT_SPACE ? QStringLiteral("larger than 1 GB")
                                                                          : QStringLiteral("damaged or cut short")));
        capacity = std::min(capacity * 2, largestOutput);
    }
}

QByteArray gzip(const QByteArray &data, int level)
{
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, gzipWindowBits, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw AppError(QStringLiteral("gzip: cannot start compression"));
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    QByteArray out;
    // deflateBound gives the worst-case size, so one Z_FINISH call can complete the stream.
    out.resize(qsizetype(deflateBound(&stream, uLong(data.size()))));
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = deflate(&stream, Z_FINISH);
    // avail_out is the unused tail. The stream is ended before the status check, so the throwing
    // path frees it too.
    out.resize(out.size() - qsizetype(stream.avail_out));
    deflateEnd(&stream);
    if (status != Z_STREAM_END)
        throw AppError(QStringLiteral("gzip: compression failed"));
    return out;
}
} // namespace Gzip
