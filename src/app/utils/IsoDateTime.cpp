#include "utils/IsoDateTime.h"

#include <QHash>
#include <QRegularExpression>

namespace {
// A local date and time as a moment. Working out the local offset the standard way (mktime) reads the
// system's time zone anew each time, and a hundred thousand stored dates took seconds; so the offset
// of each local hour, once worked out, is kept for the next time of that hour, and used when it gives
// back the same date and time (it does not at a change of the clocks, nor after the zone changed).
QDateTime localMoment(const QDate &date, const QTime &time)
{
    thread_local QHash<qint64, int> offsetByHour; // local hour since the Julian epoch -> seconds from UTC
    const qint64 hour = date.toJulianDay() * 24 + time.hour();
    if (const auto known = offsetByHour.constFind(hour); known != offsetByHour.constEnd()) {
        const qint64 wallMs = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
        const QDateTime moment = QDateTime::fromMSecsSinceEpoch(wallMs - qint64(*known) * 1000, Qt::LocalTime);
        if (moment.date() == date && moment.time() == time)
            return moment;
    }
    const QDateTime moment(date, time, Qt::LocalTime);
    if (moment.isValid())
        offsetByHour.insert(hour, moment.offsetFromUtc());
    return moment;
}
// The digits of text[from, from + count) as a number; -1 when one is not a digit.
int digitsAt(const QString &text, qsizetype from, int count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The form the program writes, "yyyy-MM-ddTHH:mm:ss.zzz" (any number of fraction digits, or none, and
// "Z" at the end or nothing), read without the general pattern: the records hold a hundred thousand.
// Nothing for any other form.
std::optional<std::pair<QDate, QTime>> readWrittenForm(const QString &text, bool *utc)
{
    qsizetype end = text.size();
    *utc = end > 0 && (text[end - 1] == QLatin1Char('Z') || text[end - 1] == QLatin1Char('z'));
    if (*utc)
        --end;
    if (end < 19 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-') || text[10] != QLatin1Char('T')
        || text[13] != QLatin1Char(':') || text[16] != QLatin1Char(':'))
        return std::nullopt;
    const int year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2), day = digitsAt(text, 8, 2);
    const int hour = digitsAt(text, 11, 2), minute = digitsAt(text, 14, 2), second = digitsAt(text, 17, 2);
    int milliseconds = 0;
    if (end > 19) { // a fraction: its first three digits are the milliseconds
        if (text[19] != QLatin1Char('.') || end == 20)
            return std::nullopt;
        for (qsizetype i = 20; i < end; ++i)
            if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
                return std::nullopt;
        const int digits = int(std::min<qsizetype>(3, end - 20));
        milliseconds = digitsAt(text, 20, digits);
        for (int i = digits; i < 3; ++i)
            milliseconds *= 10;
    }
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    return std::pair(QDate(year, month, day), QTime(hour, minute, second, milliseconds));
}
} // namespace

namespace IsoDateTime {
QString localText(const QDateTime &moment)
{
    return moment.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString localTextMicros(qint64 microsSinceEpoch)
{
    const qint64 millis = microsSinceEpoch >= 0 ? microsSinceEpoch / 1000 : -((-microsSinceEpoch + 999) / 1000);
    const qint64 extra = microsSinceEpoch - millis * 1000;
    QString text = localText(QDateTime::fromMSecsSinceEpoch(millis));
    if (extra != 0)
        text += QStringLiteral("%1").arg(extra, 3, 10, QLatin1Char('0'));
    return text;
}

std::optional<QDateTime> parse(const QString &text)
{
    bool utc = false;
    if (const auto written = readWrittenForm(text, &utc)) {
        const auto &[date, time] = *written;
        if (!date.isValid() || !time.isValid())
            return std::nullopt;
        return utc ? QDateTime(date, time, Qt::UTC).toLocalTime() : localMoment(date, time);
    }
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([0-9]{4})-([0-9]{2})-([0-9]{2}))"
        R"((?:[T ]([0-9]{2})(?::([0-9]{2})(?::([0-9]{2})(?:[.,]([0-9]+))?)?)?)?)"
        R"(([Zz]|[+-][0-9]{2}(?::?[0-9]{2})?)?$)"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QString fraction = m.captured(7).left(6).leftJustified(6, QLatin1Char('0'));
    const int milliseconds = fraction.left(3).toInt();
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), milliseconds);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;

    const QString zone = m.captured(8);
    if (zone.isEmpty())
        return localMoment(date, time);
    int offsetSeconds = 0;
    if (zone.compare(QLatin1String("Z"), Qt::CaseInsensitive) != 0) {
        const QString digits = zone.mid(1).remove(QLatin1Char(':'));
        offsetSeconds = (digits.left(2).toInt() * 60 + digits.mid(2).toInt()) * 60;
        if (zone.startsWith(QLatin1Char('-')))
            offsetSeconds = -offsetSeconds;
    }
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toLocalTime();
}
} // namespace IsoDateTime
