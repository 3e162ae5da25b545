#pragma once
// Integers written as Ge'ez (Ethiopic) numerals: chapter numbers, verse numbers and Ethiopian years.

#include <QString>

class GeezNumberConverter
{
public:
    // 0 gives "0"; a negative number "-" and the numeral of its absolute value. From 100 on a number is
    // a count of hundreds and a remainder (1000 = "፲፻"); from 10000 on, a count of ten-thousands "፼"
    // and a remainder, in the same manner (12345 = "፼፳፫፻፵፭", 20000 = "፪፼").
    static QString toGeez(qint64 number);

private:
    static QString convertToGeezPositive(quint64 number);
    static QString convertToGeezSimple(int number);       // 1 to 99
    static QString convertToGeezComplex(quint64 number);  // 100 and more
};
