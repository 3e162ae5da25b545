#pragma once
// Dates of the Ethiopian calendar: the conversion from a Gregorian day and the Amharic date line.

#include <QDate>
#include <QDateTime>
#include <QString>

struct EthiopianDate
{
    int year = 0;   // Ethiopian era
    int month = 1;  // 1 to 13; month 13 has 5 days, 6 in a leap year
    int day = 1;    // 1 to 30

    // The Amharic month name; months out of range are held within 1 to 13.
    QString monthNameAmharic() const;
    // "<month> <day>, <year> ዓ.ም.", day and year in Ge'ez numerals when asked.
    QString formatAmharic(bool useGeezNumerals) const;
    // "<weekday of the Gregorian value>, " and formatAmharic.
    QString formatFullAmharic(const QDateTime &gregorian, bool useGeezNumerals) const;

    friend bool operator==(const EthiopianDate &, const EthiopianDate &) = default;
};

class EthiopianDateConverter
{
public:
    // The Ethiopian date of the calendar day that the value's own date fields name (a local time
    // converts by its local day; the time of day is ignored).
    static EthiopianDate fromGregorian(const QDateTime &dateTime);
    static EthiopianDate fromGregorian(const QDate &date);
};
