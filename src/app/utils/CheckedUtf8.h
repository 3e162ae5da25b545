#pragma once
// Decoding UTF-8 that has been checked already (the JSON parser checks every byte of a version text)
// to a QString of exactly its length. Qt's decoder checks each sequence again and keeps room for one
// UTF-16 unit per byte (three times an Ethiopic text); this one does neither, and on x86-64 with
// AVX2 decodes sixteen bytes at a time. Bytes that are not valid UTF-8 give unspecified text, never a
// read or write outside the buffers.

#include <QString>
#include <string_view>

namespace CheckedUtf8 {
// readableAfter: how many bytes after the text may be read (not decoded); 18 or more spares copying
// its last bytes.
QString toQString(std::string_view utf8, qsizetype readableAfter = 0);
// The one-sequence-at-a-time decoder alone (what runs without AVX2), for tests.
QString toQStringPlain(std::string_view utf8);
} // namespace CheckedUtf8
