#pragma once
// How the built-in Amharic text is stored: every byte of the UTF-8 text is replaced through a fixed
// permutation of the 256 byte values, b -> (167·b + 91) mod 256, and the result is gzip-compressed.
// Restoring runs the steps backwards (the inverse multiplier of 167 modulo 256 is 23).
//
// This only keeps the text from being read or searched as plain text among the installed files. It is
// obfuscation, not protection: the scheme is right here. A byte permutation keeps the text's
// redundancy, so the stored file is as small as a plain gzip of the text.
//
// Used by the application and by the data step (tools/data), so it depends on nothing but Qt Core.

#include <QByteArray>

namespace TextScramble {
QByteArray scramble(QByteArray bytes);
QByteArray unscramble(QByteArray bytes);
} // namespace TextScramble
