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
