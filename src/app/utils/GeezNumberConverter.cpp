/*
 * Writes an integer as a numeral by splitting it at 10000 and at 100. toGeez() takes off the sign,
 * and the helpers then call one another on counts and remainders until each part is below 100 and
 * can be looked up digit by digit.
 */
#include "utils/GeezNumberConverter.h"

namespace {
const QString hundred = QStringLiteral("፻");
const QString tenThousand = QStringLiteral("፼");
const QString units[] = {QString(), QStringLiteral("፩"), QStringLiteral("፪"), QStringLiteral("፫"),
                         QStringLiteral("፬"), QStringLiteral("፭"), QStringLiteral("፮"), QStringLiteral("፯"),
                         QStringLiteral("፰"), QStringLiteral("፱")};
const QString tens[] = {QString(), QStringLiteral("፲"), QStringLiteral("፳"), QStringLiteral("፴"),
                        QStringLiteral("፵"), QStringLiteral("፶"), QStringLiteral("፷"), QStringLiteral("፸"),
                        QStringLiteral("፹"), QStringLiteral("፺")};
} // namespace

QString GeezNumberConverter::toGeez(qint64 number)
{
    if (number == 0)
        return QStringLiteral("0");
    // Unsigned subtraction yields the absolute value even for the smallest qint64, whose signed
    // negation would overflow.
    if (number < 0)
        return QLatin1Char('-') + convertToGeezPositive(0 - quint64(number));
    return convertToGeezPositive(quint64(number));
}

QString GeezNumberConverter::convertToGeezPositive(quint64 number)
{
    return number < 100 ? convertToGeezSimple(int(number)) : convertToGeezComplex(number);
}

QString GeezNumberConverter::convertToGeezSimple(int number)
{
    // The number must be below 100 to stay inside the tables; 47 joins tens[4] and units[7].
    return tens[number / 10] + units[number % 10];
}

QString GeezNumberConverter::convertToGeezComplex(quint64 number)
{
    // A count before a mark, the count of 1 left out (100 is "፻", not "፩፻").
    auto countBefore = [](quint64 count, const QString &mark) {
        return count == 1 ? mark : convertToGeezPositive(count) + mark;
    };
    if (number >= 10000) {
        // For 1234567 the count is 123 ("፻፳፫") and the rest 4567 ("፵፭፻፷፯"), giving "፻፳፫፼፵፭፻፷፯".
        const quint64 rest = number % 10000;
        return countBefore(number / 10000, tenThousand) + (rest > 0 ? convertToGeezPositive(rest) : QString());
    }
    const int rest = int(number % 100);
    return countBefore(number / 100, hundred) + (rest > 0 ? convertToGeezSimple(rest) : QString());
}
