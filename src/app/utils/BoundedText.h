#pragma once
// Long texts from downloaded files (commentary quotations, Strong's definitions and verse texts),
// bounded where they are read, so that no single text can hold up the window while it is laid out.
// Laying out text costs little for ordinary prose but grows steeply with a run of characters that
// offers no place to break a line: a megabyte without a space takes minutes.
//
// A bounded text keeps at most maxLength characters, and no run without a space longer than
// maxUnbrokenRun; each cut ends with "…". Ordinary texts (the longest quotation of the commentary
// file is under 60,000 characters, no word of it near a thousand) pass unchanged.

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace BoundedText {

inline constexpr qsizetype maxLength = 100'000;
inline constexpr qsizetype maxUnbrokenRun = 1'000;

QString bounded(const QString &text);
// The same for UTF-8 text: nothing when it is within its bounds (the usual case, decided without a
// copy), else the bounded text.
std::optional<std::string> boundedUtf8(std::string_view text);

} // namespace BoundedText
