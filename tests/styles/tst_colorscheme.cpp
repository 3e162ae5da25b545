// The derived colour schemes against the reference colour library: every role of the tonal-spot
// scheme for twenty seed colours, light and dark (tests/data/theme, written by
// tools/theme-reference), and the hue, chroma and tone of each seed.

#include "TestSupport.h"
#include "platform/Json.h"
#include "styles/ColorScheme.h"
#include "styles/Hct.h"

#include <QtTest/QtTest>

namespace {
// Expects "#" and eight digits with the alpha first: "#FF006773" gives 0xFF006773. Six digits
// would read as alpha 0, and text that is not hexadecimal gives 0.
QRgb parseHex(const std::string &text)
{
    return QRgb(QString::fromStdString(text).mid(1).toUInt(nullptr, 16));
}

// The inverse of parseHex(), padded to eight digits so that leading zeros survive; used to name
// colours in failure messages.
QString hex(QRgb argb)
{
    return QStringLiteral("#%1").arg(argb, 8, 16, QLatin1Char('0')).toUpper();
}

// Parsed once, on first use, and shared by the tests. A file that is missing or does not parse
// gives an empty value instead of an error, which initTestCase() turns into a failure.
const OJson &reference()
{
    static const OJson json =
        Json::parse(testsupport::readFile(testsupport::testDataPath("theme/tonal_spot_schemes.json"))).value_or(OJson());
    return json;
}
} // namespace

class TestColorScheme : public QObject
{
    Q_OBJECT
private slots:
    // When initTestCase() fails, Qt Test skips the other tests, so they can index the reference
    // without checking it first.
    void initTestCase() { QVERIFY2(reference().is_object(), "tests/data/theme/tonal_spot_schemes.json is missing"); }

    void everyRoleIsListedOnce()
    {
        QStringList names;
        for (const auto &role : ColorScheme::roles())
            names.append(QString::fromLatin1(role.name));
        QStringList expected;
        for (const auto &name : reference()["roles"])
            expected.append(QString::fromStdString(name.get<std::string>()));
        // The order must match too, not just the set of names.
        QCOMPARE(names, expected);
        // Dividing the sizes counts the colour fields, which works while ColorScheme holds nothing
        // but QRgb values. A field added without an entry in roles() makes the counts differ.
        QCOMPARE(int(sizeof(ColorScheme) / sizeof(QRgb)), names.size());
    }

    void seedsHaveTheReferenceHueChromaAndTone()
    {
        // The tolerance of 1e-9 leaves room for floating-point noise only, so the conversion has
        // to follow the reference's arithmetic closely.
        for (const auto &seed : reference()["seeds"]) {
            const QRgb argb = parseHex(seed["seed"].get<std::string>());
            const Hct::Color color = Hct::fromArgb(argb);
            const QByteArray what = hex(argb).toLatin1();
            QVERIFY2(qAbs(color.hue - seed["hue"].get<double>()) < 1e-9, what);
            QVERIFY2(qAbs(color.chroma - seed["chroma"].get<double>()) < 1e-9, what);
            QVERIFY2(qAbs(color.tone - seed["tone"].get<double>()) < 1e-9, what);
        }
    }

    void schemesMatchTheReference_data()
    {
        QTest::addColumn<int>("index");
        const OJson &schemes = reference()["schemes"];
        // With an empty or cut-off list there would be few rows or none to fail, so a minimum is
        // required.
        QVERIFY(schemes.size() >= 24);
        for (size_t i = 0; i < schemes.size(); ++i) {
            const std::string name = schemes[i]["seed"].get<std::string>() + " " + schemes[i]["brightness"].get<std::string>();
            QTest::newRow(name.c_str()) << int(i);
        }
    }

    void schemesMatchTheReference()
    {
        QFETCH(int, index);
        const OJson &expected = reference()["schemes"][size_t(index)];
        const QRgb seed = parseHex(expected["seed"].get<std::string>());
        const bool dark = expected["brightness"].get<std::string>() == "dark";
        const ColorScheme scheme = ColorScheme::tonalSpot(seed, dark);
        // Mismatches are collected so that one run reports each wrong role of the scheme, not just
        // the first. The comparison itself is exact, with no tolerance per channel.
        QStringList wrong;
        for (const auto &role : ColorScheme::roles()) {
            const QRgb want = parseHex(expected["colors"][role.name].get<std::string>());
            const QRgb got = scheme.*role.color;
            if (got != want)
                wrong.append(QStringLiteral("%1 %2 (expected %3)").arg(QLatin1String(role.name), hex(got), hex(want)));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
    }

    void toneRoundTripsThroughTheSolver_data()
    {
        QTest::addColumn<double>("hue");
        QTest::addColumn<double>("chroma");
        QTest::newRow("teal") << 210.0 << 36.0;
        QTest::newRow("red") << 27.0 << 84.0;
        // No 8-bit colour has this much chroma at this hue, so the solver has to give up chroma
        // while still meeting the tone.
        QTest::newRow("yellow, beyond the gamut") << 100.0 << 120.0;
        QTest::newRow("grey") << 0.0 << 0.0;
    }

    void toneRoundTripsThroughTheSolver()
    {
        QFETCH(double, hue);
        QFETCH(double, chroma);
        // Steps of 5 are exact in a double, so the loop does reach 100 and covers both ends, black
        // and white.
        for (double tone = 0; tone <= 100; tone += 5) {
            const QRgb argb = Hct::toArgb(hue, chroma, tone);
            QCOMPARE(qAlpha(argb), 255);
            // The solver keeps the tone (to within the rounding of 8-bit channels).
            QVERIFY2(qAbs(Hct::fromArgb(argb).tone - tone) < 0.6, qPrintable(hex(argb)));
        }
    }
};

VELTRANE_TEST_MAIN(TestColorScheme)
#include "tst_colorscheme.moc"
