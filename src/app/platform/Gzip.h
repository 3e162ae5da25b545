#pragma once
// gzip streams (RFC 1952): read with libdeflate in one pass, written with zlib. qUncompress reads only
// zlib's own format, not gzip.

#include <QByteArray>

namespace Gzip {
// The uncompressed bytes of a whole gzip stream; throws AppError for anything that is not one. The
// buffer keeps spareRoom bytes of capacity after them (a parser that reads past the end can then read
// them where they lie).
QByteArray gunzip(const QByteArray &compressed, qsizetype spareRoom = 0);
QByteArray gzip(const QByteArray &data, int level = 9);
} // namespace Gzip
