#include "utils/EthiopianDate.h"

#include "utils/GeezNumberConverter.h"

#include <QStringList>
#include <algorithm>

namespace {
const QStringList monthNames{"መስከረም", "ጥቅምት", "ኅዳር", "ታኅሣሥ", "ጥር", "የካቲት", "መጋቢት",
                             "ሚያዝያ", "ግንቦት", "ሰኔ", "ሐምሌ", "ነሐሴ", "ጳጉሜ"};
const QStringList weekdayNames{"ሰኞ", "ማክሰኞ", "ረቡዕ", "ሐሙስ", "ዓርብ", "ቅዳሜ", "እሑድ"}; // Monday first

// Remainder that is never negative.
qint64 floorMod(qint64 a, qint64 b)
{
    const qint64 r = a % b;
    return r < 0 ? r + b : r;
}
} // namespace

QString EthiopianDate::monthNameAmharic() const
{
    return monthNames.at(std::clamp(month - 1, 0, 12));
}

QString EthiopianDate::formatAmharic(bool useGeezNumerals) const
{
    auto number = [useGeezNumerals](int n) {
        return useGeezNumerals ? GeezNumberConverter::toGeez(n) : QString::number(n);
    };
    return monthNameAmharic() + QLatin1Char(' ') + number(day) + QStringLiteral(", ") + number(year)
        + QStringLiteral(" ዓ.ም.");
}

QString EthiopianDate::formatFullAmharic(const QDateTime &gregorian, bool useGeezNumerals) const
{
    const int weekday = gregorian.date().dayOfWeek(); // 1 = Monday
    return weekdayNames.at(std::clamp(weekday - 1, 0, 6)) + QStringLiteral(", ") + formatAmharic(useGeezNumerals);
}

EthiopianDate EthiopianDateConverter::fromGregorian(const QDateTime &dateTime)
{
    return fromGregorian(dateTime.date());
}

EthiopianDate EthiopianDateConverter::fromGregorian(const QDate &date)
{
    // Julian day number of the Gregorian day (integer divisions truncate toward zero).
    const qint64 a = (14 - date.month()) / 12;
    const qint64 y = date.year() + 4800 - a;
    const qint64 m = date.month() + 12 * a - 3;
    const qint64 julianDay = date.day() + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
    // Days since the reference day of the Ethiopian era, the day within the four-year cycle and
    // within the Ethiopian year.
    const qint64 k = julianDay - 1723856;
    const qint64 r = floorMod(k, 1461);
    const qint64 n = floorMod(r, 365) + 365 * (r / 1460);
    EthiopianDate result;
    result.year = int(4 * (k / 1461) + r / 365 - r / 1460);
    result.month = int(n / 30 + 1);
    result.day = int(floorMod(n, 30) + 1);
    return result;
}
