#pragma once
// Local date and time as the user's records store it: ISO-8601 text without a zone,
// "2024-05-01T08:30:00.250", and the lenient read of such a text.

#include <QDateTime>
#include <QString>
#include <optional>

namespace IsoDateTime {
// "yyyy-MM-ddTHH:mm:ss.zzz" of the local time (QDateTime carries no microseconds, so the three digits
// of milliseconds are all there is).
QString localText(const QDateTime &moment);
// The same for a moment in microseconds since the epoch, with three more digits when the microseconds
// past the millisecond are not zero: "2025-03-09T15:04:05.123456", "2025-03-09T15:04:05.120".
QString localTextMicros(qint64 microsSinceEpoch);
// A date ("2024-05-01"), optionally with a time after "T" or a blank (minutes and seconds optional,
// a fraction of any length of which the first six digits count) and a zone ("Z" or an offset such as
// "+03:00"). Without a zone the time is local; with one it is converted to local time. QDateTime
// keeps milliseconds, so microseconds are dropped. Nothing for any other text.
std::optional<QDateTime> parse(const QString &text);
} // namespace IsoDateTime
