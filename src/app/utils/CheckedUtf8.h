#pragma once
// Decoding UTF-8 that has been checked already (the JSON parser checks every byte of a version text)
// to a QString of exactly its length. Qt's decoder checks each sequence again and keeps room for one
// UTF-16 unit per byte (three times an Ethiopic text); this one does neither, and on x86-64 with
// SSSE3 decodes eight bytes at a time. Bytes that are not valid UTF-8 give unspecified text, never a
// read or write outside the buffers.

#include <QString>
#include <string_view>

namespace CheckedUtf8 {
QString toQString(std::string_view utf8);
// The one-sequence-at-a-time decoder alone (what runs without SSSE3), for tests.
QString toQStringPlain(std::string_view utf8);
} // namespace CheckedUtf8
