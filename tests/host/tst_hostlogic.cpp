// Host logic shared by the Linux and the Windows builds: argument conversion, DPI scaling of the
// window request, the URL-scheme registration and the reading of a path of unknown length.

#include "TestMain.h"
#include "UrlScheme.h"
#include "Utf8.h"
#include "WindowGeometry.h"

#include <QtTest/QtTest>

#include <algorithm>
#include <map>

// Feeds the host's own functions in-process, with the rows of each _data() slot going to the slot
// of the same name, while a recording registry and lambda readers take the place of the system. No
// state passes between slots: each builds its own registry or path, so they can be run singly or
// in another order. The standard string types need these metatype declarations because addColumn()
// and QFETCH carry the values by metatype.
Q_DECLARE_METATYPE(std::u16string)
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

// A registry that keeps what is written, and can refuse to create given keys.
class RecordingRegistry : public host::UserRegistry
{
public:
    // The attempt is counted before the refusal is looked up, so keyWrites includes refused calls
    // while `keys` holds accepted ones. Writing a name again replaces its text and leaves the
    // other names of that key alone.
    bool writeStrings(std::u16string_view keyPath, const std::vector<host::RegistryString> &values) override
    {
        ++keyWrites;
        const std::u16string key(keyPath);
        if (std::find(refused.begin(), refused.end(), key) != refused.end())
            return false;
        // A key gets its entry through its first value, so a write with an empty list succeeds
        // without showing up in `keys`.
        for (const auto &value : values)
            keys[key][value.name] = value.text;
        return true;
    }

    // Key path, then value name, then text. The empty name stands for a key's default value, as in
    // the Windows registry.
    std::map<std::u16string, std::map<std::u16string, std::u16string>> keys;
    // Matched as exact text, including case, unlike key names in the Windows registry.
    std::vector<std::u16string> refused;
    int keyWrites = 0;
};

// Comparing as QString lets a failed QCOMPARE show readable text.
QString toQString(const std::u16string &text) { return QString::fromStdU16String(text); }

} // namespace

class TestHostLogic : public QObject
{
    Q_OBJECT
private slots:
    void convertsUtf16_data()
    {
        QTest::addColumn<std::u16string>("input");
        QTest::addColumn<std::string>("expected");
        QTest::newRow("empty") << std::u16string() << std::string();
        QTest::newRow("ascii with blank") << std::u16string(u"b c") << std::string("b c");
        // U+00E9 takes the two bytes C3 A9 and U+20AC the three bytes E2 82 AC.
        QTest::newRow("two-byte and three-byte") << std::u16string(u"é€") << std::string("\xC3\xA9\xE2\x82\xAC");
        QTest::newRow("ethiopic") << std::u16string(u"ዮሐንስ") << std::string("ዮሐንስ");
        // U+1F600 is the pair D83D DE00 in UTF-16: 0x10000 + (0x3D << 10) + 0x200. The expected
        // literal is split before "b" because b is a hex digit and would be read as part of \x80.
        QTest::newRow("surrogate pair") << std::u16string(u"a\U0001F600b") << std::string("a\xF0\x9F\x98\x80" "b");
        QTest::newRow("unpaired high surrogate") << std::u16string{u'a', char16_t(0xD800), u'b'} << std::string();
        QTest::newRow("high surrogate at the end") << std::u16string{u'a', char16_t(0xDBFF)} << std::string();
        QTest::newRow("unpaired low surrogate") << std::u16string{char16_t(0xDC00), u'b'} << std::string();
        // The two halves of U+1F600 in the wrong order, so neither may be paired with the other.
        QTest::newRow("reversed pair") << std::u16string{char16_t(0xDE00), char16_t(0xD83D)} << std::string();
    }
    void convertsUtf16()
    {
        QFETCH(std::u16string, input);
        QFETCH(std::string, expected);
        // The text is passed as a pointer and ends at the first zero unit, so a row with a zero
        // inside would be cut there.
        QCOMPARE(host::toUtf8(input.c_str()), expected);
    }

    void missingTextGivesEmptyString()
    {
        QCOMPARE(host::toUtf8(static_cast<const char16_t *>(nullptr)), std::string());
    }

    void keepsArgumentPositions_data()
    {
        QTest::addColumn<QByteArrayList>("argv");
        QTest::addColumn<std::vector<std::string>>("expected");
        QTest::newRow("a, b c, d") << QByteArrayList{"Veltrane", "a", "b c", "d"}
                                   << std::vector<std::string>{"a", "b c", "d"};
        QTest::newRow("no arguments") << QByteArrayList{"Veltrane"} << std::vector<std::string>{};
        // An argument that is not valid UTF-8 becomes an empty string instead of being dropped, so
        // the third argument is still third.
        QTest::newRow("invalid bytes in the middle")
            << QByteArrayList{"Veltrane", "a", "b\xFF", "ሀ"} << std::vector<std::string>{"a", "", "ሀ"};
        // C0 AF spells '/' (0x2F) in two bytes where one is enough, which UTF-8 forbids.
        QTest::newRow("overlong slash") << QByteArrayList{"Veltrane", "\xC0\xAF", "d"}
                                        << std::vector<std::string>{"", "d"};
        // ED A0 80 decodes to 0xD800, a surrogate, which UTF-8 may not encode.
        QTest::newRow("encoded surrogate") << QByteArrayList{"Veltrane", "\xED\xA0\x80"}
                                           << std::vector<std::string>{""};
        // E1 announces three bytes but only two are there.
        QTest::newRow("cut sequence") << QByteArrayList{"Veltrane", "\xE1\x88"} << std::vector<std::string>{""};
        QTest::newRow("four-byte") << QByteArrayList{"Veltrane", "\xF0\x9F\x98\x80"}
                                   << std::vector<std::string>{"\xF0\x9F\x98\x80"};
    }
    void keepsArgumentPositions()
    {
        QFETCH(QByteArrayList, argv);
        QFETCH(std::vector<std::string>, expected);
        // The pointers borrow the bytes held by `argv`, which must stay unchanged until the call
        // below is done. The count passed includes the program name; the expected list does not.
        std::vector<const char *> pointers;
        for (const QByteArray &argument : argv)
            pointers.push_back(argument.constData());
        QCOMPARE(host::argumentsAfterProgramName(int(pointers.size()), pointers.data()), expected);
    }

    void scalesWindowRequestToDpi_data()
    {
        QTest::addColumn<unsigned>("dpi");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("96") << 96u << 10 << 10 << 1280 << 720;
        // The factor is 120 / 96 = 1.25, so 10 becomes 12.5 and then 12, while 1280 x 720 becomes
        // 1600 x 900 exactly.
        QTest::newRow("120") << 120u << 12 << 12 << 1600 << 900;
        QTest::newRow("144") << 144u << 15 << 15 << 1920 << 1080;
        // At 1.75, 10 becomes 17.5 and must end as 17. This row also rules out rounding halves to
        // even, which would pass at 120 dpi (12.5 to 12) but give 18 here.
        QTest::newRow("168 truncates") << 168u << 17 << 17 << 2240 << 1260;
    }
    void scalesWindowRequestToDpi()
    {
        QFETCH(unsigned, dpi);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, width);
        QFETCH(int, height);
        const host::WindowRect expected{x, y, width, height};
        QCOMPARE(host::scaledToDpi(host::mainWindowRequest, dpi), expected);
    }

    void registersUrlScheme()
    {
        RecordingRegistry registry;
        host::registerUrlScheme(registry, u"C:\\Program Files\\Veltrane\\Veltrane.exe");
        // Counted before the lookups below, because operator[] would add a missing key and hide
        // its absence.
        QCOMPARE(registry.keys.size(), size_t(2));
        const auto &scheme = registry.keys[u"Software\\Classes\\veltrane"];
        QCOMPARE(scheme.size(), size_t(2));
        QCOMPARE(toQString(scheme.at(u"")), QStringLiteral("URL:Veltrane"));
        // The value has to exist although its text is empty: Windows takes its presence as the
        // mark of a URL scheme. at() throws if it is absent.
        QCOMPARE(toQString(scheme.at(u"URL Protocol")), QString());
        const auto &command = registry.keys[u"Software\\Classes\\veltrane\\shell\\open\\command"];
        QCOMPARE(command.size(), size_t(1));
        QCOMPARE(toQString(command.at(u"")),
                 QStringLiteral("\"C:\\Program Files\\Veltrane\\Veltrane.exe\" \"%1\""));

        // A second start writes again; a start from another folder updates the command.
        host::registerUrlScheme(registry, u"D:\\Apps\\Veltrane.exe");
        // Two keys for each of the two registrations, so the second one wrote both again.
        QCOMPARE(registry.keyWrites, 4);
        QCOMPARE(toQString(registry.keys[u"Software\\Classes\\veltrane\\shell\\open\\command"].at(u"")),
                 QStringLiteral("\"D:\\Apps\\Veltrane.exe\" \"%1\""));
    }

    void stopsWhenAKeyCannotBeCreated_data()
    {
        QTest::addColumn<std::u16string>("refusedKey");
        QTest::addColumn<int>("keysWritten");
        // The scheme key comes first, so refusing it must also keep the command key from being
        // written; going on regardless would leave one key here.
        QTest::newRow("scheme key") << std::u16string(host::urlSchemeKey) << 0;
        QTest::newRow("command key") << std::u16string(host::urlSchemeCommandKey) << 1;
    }
    void stopsWhenAKeyCannotBeCreated()
    {
        QFETCH(std::u16string, refusedKey);
        QFETCH(int, keysWritten);
        RecordingRegistry registry;
        registry.refused.push_back(refusedKey);
        host::registerUrlScheme(registry, u"C:\\Veltrane.exe");
        QCOMPARE(int(registry.keys.size()), keysWritten);
    }

    // The reader behaves like the system's module-path query: the path cut to the buffer and the
    // buffer's size returned when it does not fit.
    void readsPathsLongerThanTheFirstBuffer_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("short") << 40;
        QTest::newRow("259 units") << 259;
        // A path that fills the buffer returns the same count as one that was cut, so 260 units
        // must lead to another call, while 259 leave room for the terminator.
        QTest::newRow("exactly 260 units") << 260;
        QTest::newRow("700 units") << 700;
    }
    void readsPathsLongerThanTheFirstBuffer()
    {
        QFETCH(int, length);
        std::u16string path = u"C:\\";
        while (int(path.size()) < length)
            path += u'd';
        int calls = 0;
        const auto reader = [&](char16_t *buffer, size_t capacity) -> size_t {
            ++calls;
            const size_t copied = std::min(capacity, path.size());
            std::copy_n(path.begin(), copied, buffer);
            // A full buffer gets no terminator, so the caller has to go by the returned count and
            // not search for a zero.
            if (copied < capacity)
                buffer[copied] = 0;
            return copied;
        };
        const std::optional<std::u16string> read = host::readWholePath(reader);
        QVERIFY(read.has_value());
        QCOMPARE(toQString(*read), toQString(path));
        QCOMPARE(calls > 1, length >= 260);
    }

    void unreadablePathGivesNothing()
    {
        QVERIFY(!host::readWholePath([](char16_t *, size_t) -> size_t { return 0; }).has_value());
        // A reader that never fits ends rather than growing without bound.
        QVERIFY(!host::readWholePath([](char16_t *, size_t capacity) { return capacity; }).has_value());
    }
};

VELTRANE_TEST_GUILESS_MAIN(TestHostLogic)
#include "tst_hostlogic.moc"
