// Ge'ez numerals and Ethiopian dates against the worked examples.

#include "TestMain.h"
#include "utils/EthiopianDate.h"
#include "utils/GeezNumberConverter.h"

#include <QtTest/QtTest>

// Compares the Ge'ez numeral converter and the Ethiopian date converter with fixed tables and with
// scans over ranges of numbers and years. A slot whose name ends in _data fills a table, and Qt
// Test then runs the slot of the same name once per row, where QFETCH reads the columns by name
// and type. Dates go from Gregorian to Ethiopian and from there to Amharic text. The slots share
// no state, so their order does not matter.
class TestGeezDates : public QObject
{
    Q_OBJECT
private slots:
    void geez_data()
    {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("numeral");
        // A count of one is left out before the hundred sign: 100 is "፻", while 200 is "፪፻".
        // Thousands are counted in hundreds, so 2017 is twenty hundreds and seventeen, "፳፻፲፯".
        // Zero stays an ASCII digit, and a negative number is a minus sign before the numeral of
        // its absolute value.
        const QList<QPair<qint64, QString>> cases{
            {1, "፩"}, {10, "፲"}, {11, "፲፩"}, {20, "፳"}, {25, "፳፭"}, {99, "፺፱"}, {100, "፻"}, {101, "፻፩"},
            {110, "፻፲"}, {119, "፻፲፱"}, {150, "፻፶"}, {176, "፻፸፮"}, {200, "፪፻"}, {999, "፱፻፺፱"},
            {1000, "፲፻"}, {2017, "፳፻፲፯"}, {9999, "፺፱፻፺፱"}, {0, "0"}, {-5, "-፭"},
            // Ten-thousands: a count before "፼" in the manner of the hundreds.
            {10000, "፼"}, {10001, "፼፩"}, {10100, "፼፻"}, {12345, "፼፳፫፻፵፭"}, {20000, "፪፼"},
            {1000000, "፻፼"}, {100000000, "፼፼"}};
        for (const auto &[number, numeral] : cases)
            QTest::addRow("%lld", number) << number << numeral;
    }
    void geez()
    {
        QFETCH(qint64, number);
        QFETCH(QString, numeral);
        QCOMPARE(GeezNumberConverter::toGeez(number), numeral);
    }

    void everyNumberBelowTenThousandIsGeezOnly()
    {
        // Starts at 1 because 0 gives the ASCII "0", which lies outside the Ethiopic range checked
        // below.
        for (int n = 1; n < 10000; ++n) {
            const QString numeral = GeezNumberConverter::toGeez(n);
            for (const QChar c : numeral)
                QVERIFY2(c.unicode() >= 0x1369 && c.unicode() <= 0x137C, qPrintable(QString::number(n)));
        }
    }

    void ethiopianDate_data()
    {
        QTest::addColumn<QDate>("gregorian");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("full");
        QTest::newRow("new year 2017") << QDate(2024, 9, 11) << 2017 << 1 << 1 << "ረቡዕ, መስከረም 1, 2017 ዓ.ም.";
        QTest::newRow("last day of 2016") << QDate(2024, 9, 10) << 2016 << 13 << 5 << "ማክሰኞ, ጳጉሜ 5, 2016 ዓ.ም.";
        // 2015 mod 4 is 3, so Pagume has a sixth day and the new year moves from 11 to 12
        // September, as the next row shows.
        QTest::newRow("sixth day of Pagume") << QDate(2023, 9, 11) << 2015 << 13 << 6 << "ሰኞ, ጳጉሜ 6, 2015 ዓ.ም.";
        QTest::newRow("new year 2016") << QDate(2023, 9, 12) << 2016 << 1 << 1 << "ማክሰኞ, መስከረም 1, 2016 ዓ.ም.";
        QTest::newRow("Christmas") << QDate(2025, 1, 7) << 2017 << 4 << 29 << "ማክሰኞ, ታኅሣሥ 29, 2017 ዓ.ም.";
        QTest::newRow("leap day") << QDate(2024, 2, 29) << 2016 << 6 << 21 << "ሐሙስ, የካቲት 21, 2016 ዓ.ም.";
        QTest::newRow("Sunday") << QDate(2024, 9, 15) << 2017 << 1 << 5 << "እሑድ, መስከረም 5, 2017 ዓ.ም.";
    }
    void ethiopianDate()
    {
        QFETCH(QDate, gregorian);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(QString, full);
        // A late local time converts by its own calendar day.
        const QDateTime lateEvening(gregorian, QTime(23, 59, 59));
        const EthiopianDate date = EthiopianDateConverter::fromGregorian(lateEvening);
        QCOMPARE(date, (EthiopianDate{year, month, day}));
        QCOMPARE(date.formatFullAmharic(lateEvening, false), full);
    }

    void pagumeLengthAndYearChange()
    {
        // Pagume has 6 days when the Ethiopian year mod 4 is 3 (2015, 2019), else 5; then Meskerem 1 follows.
        for (int gregorianYear = 2020; gregorianYear <= 2028; ++gregorianYear) {
            // 1 September still lies in the twelfth month, so the loop below stops on Pagume 1,
            // which is 6 September.
            QDate day(gregorianYear, 9, 1);
            while (EthiopianDateConverter::fromGregorian(day).month != 13)
                day = day.addDays(1);
            // Read while day is Pagume 1; after the counting loop day already stands in the next
            // Ethiopian year.
            const int ethiopianYear = EthiopianDateConverter::fromGregorian(day).year;
            int length = 0;
            while (EthiopianDateConverter::fromGregorian(day).month == 13) {
                ++length;
                day = day.addDays(1);
            }
            QCOMPARE(length, ethiopianYear % 4 == 3 ? 6 : 5);
            QCOMPARE(EthiopianDateConverter::fromGregorian(day), (EthiopianDate{ethiopianYear + 1, 1, 1}));
        }
    }

    void formatting()
    {
        const EthiopianDate newYear{2017, 1, 1};
        QCOMPARE(newYear.formatAmharic(true), QStringLiteral("መስከረም ፩, ፳፻፲፯ ዓ.ም."));
        // A month outside 1 to 13 takes the name of the nearest valid month: 0 the first, 14 the
        // thirteenth.
        QCOMPARE((EthiopianDate{2017, 0, 1}).monthNameAmharic(), QStringLiteral("መስከረም"));
        QCOMPARE((EthiopianDate{2017, 14, 1}).monthNameAmharic(), QStringLiteral("ጳጉሜ"));
    }
};

VELTRANE_TEST_GUILESS_MAIN(TestGeezDates)
#include "tst_geezdates.moc"
