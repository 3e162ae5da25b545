// The desktop update feed and installer against the local server: the feed's validation and the trust
// rule, the 24-hour throttle on the clock, one check in flight, the installer's download (with and
// without a length, redirects, a length or size that differs, a stall, a wrong digest, no Downloads
// folder: a failure leaves no file or folder), and install verifying the file again before it is
// handed to the launcher.

#include "AccountTestEnvironment.h"
#include "TestSupport.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/InstallerLauncher.h"
#include "platform/PreferenceStore.h"
#include "services/DesktopUpdateService.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QtTest/QtTest>

namespace {
// The leading slash makes this the request target, as used for counting requests and injecting
// faults. putFile takes paths without it, so callers that place the feed pass feedTarget.mid(1).
const QString feedTarget = QStringLiteral("/downloads/desktop-updates.json");

// Makes the same content for the same size on each call, so a test can rebuild what the server
// sent. The values start 7, 138, 18 (2 * 131 + 7 = 269, less 251) and repeat after 251 bytes, so a
// shifted or swapped block usually shows in a comparison.
QByteArray installerBytes(qsizetype size)
{
    // Left uninitialized because the loop writes each byte before anything reads it.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + 7) % 251);
    return bytes;
}

// toHex gives lower-case digits, 64 of them for SHA-256, which is the form parse leaves in
// AppUpdateInfo::sha256.
QString sha256Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// What a call ended with: its value's text, "none", or the failure's message.
template<typename T>
QString outcomeOf(QCoro::Task<T> task)
{
    // Waits for the task inside the try, so a failure thrown in the coroutine comes out here as
    // text. Success and failure share one string, so a caller that expects a path must still check
    // that the file exists.
    try {
        if constexpr (std::is_same_v<T, std::optional<AppUpdateInfo>>) {
            const std::optional<AppUpdateInfo> found = testsupport::waitFor(std::move(task));
            return found ? QStringLiteral("build ") + QString::number(found->buildNumber) : QStringLiteral("none");
        } else {
            // The value must convert to QString, as the path from download does. A task without a
            // value, such as install, does not compile here and is awaited directly.
            return testsupport::waitFor(std::move(task));
        }
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

// Stands in for the real launcher from construction to destruction, so a test must keep it in
// scope for as long as install may run. Nothing is started; the paths are only collected.
class RecordingInstallerLauncher : public InstallerLauncher
{
public:
    RecordingInstallerLauncher() { InstallerLauncher::setInstance(this); }
    ~RecordingInstallerLauncher() override { InstallerLauncher::setInstance(nullptr); }
    // The path is taken by value, so the coroutine frame holds its own copy and does not depend on
    // the caller's string.
    QCoro::Task<> launch(QString installerPath) override
    {
        launched.append(installerPath);
        co_return;
    }
    QStringList launched;
};
} // namespace

// One server serves the whole run, while init and cleanup reset the state around each data row. Qt
// Test calls a _data slot after initTestCase but before init, so rows may use m_base and the
// server's port but nothing that init prepares.
class TestDesktopUpdate : public QObject
{
    Q_OBJECT

    testsupport::AccountTestEnvironment m_env;
    // Set once in initTestCase, after the server has started. The URLs built by downloadsUrl
    // depend on it.
    QString m_base;

    // The name is joined on without escaping, so "a.exe?channel=1" yields a query and "a.exe#x" a
    // fragment. Rows of parseChecksTheFeed_data rely on that.
    QString downloadsUrl(const QString &name) const { return m_base + QStringLiteral("/downloads/") + name; }

    // A feed whose windows entry is the given object (members over a valid release of build 20).
    OJson feedWith(const OJson &changes, int schema = 1) const
    {
        // This entry alone must pass validation. Each row then changes one thing, so a refusal can
        // only come from that change.
        OJson windows = {{"build_number", 20},
                         {"version", "2.0.0"},
                         {"sha256", std::string(64, 'a')},
                         {"size_bytes", 1000},
                         {"url", downloadsUrl(QStringLiteral("Veltrane-20.exe")).toStdString()},
                         {"release_notes", "Faster search."}};
        for (auto it = changes.begin(); it != changes.end(); ++it) {
            // The text "<absent>" is a marker that removes the member; other values, null
            // included, replace it. This keeps a missing member distinct from one with a bad
            // value.
            if (it.value().is_string() && it.value() == "<absent>")
                windows.erase(it.key());
            else
                windows[it.key()] = it.value();
        }
        // The linux entry is not a valid release, yet feeds built here are expected to yield build
        // 20. Parsing must therefore not validate entries of other platforms.
        return {{"schema_version", schema}, {"platforms", {{"windows", windows}, {"linux", {{"x", 1}}}}}};
    }

    // Digest and size come from the given bytes, so the release agrees with a file of that content
    // until a test alters a field. The name only changes the URL.
    AppUpdateInfo releaseOf(const QByteArray &bytes, const QString &name = QStringLiteral("Veltrane-20.exe"))
    {
        AppUpdateInfo release;
        release.buildNumber = 20;
        release.version = QStringLiteral("2.0.0");
        release.url = downloadsUrl(name);
        release.sha256 = sha256Of(bytes);
        release.sizeBytes = bytes.size();
        return release;
    }

    // Lists folders as well as files, at any depth, relative to Downloads. An empty list therefore
    // proves that a failed download removed its folder too, not just the file.
    QStringList downloadsEntries() const
    {
        QStringList found;
        QDirIterator it(Folders::downloads(), QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(Folders::downloads()).relativeFilePath(it.next());
        return found;
    }

    // Tests compare this with absolute numbers, so the server's count has to start from zero in
    // each test.
    int feedRequests() { return m_env.server().requestCount("GET", feedTarget); }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_env.startServer(), qPrintable(m_env.server().errorText()));
        // Read only after startServer has succeeded, since the port is part of the address.
        m_base = m_env.server().baseUrl().toString();
    }
    void init()
    {
        QVERIFY(m_env.beginTest());
        // Build 10 is older than the feed's build 20, so by default a check finds an update.
        DesktopUpdateService::setRunningBuildForTests(10);
        // Puts default timeouts in place, so a short one set by another test cannot cut off a
        // download here.
        DesktopUpdateService::setTimeouts({});
    }
    void cleanup()
    {
        // Qt Test runs cleanup even when a check in the test has failed, so the overridden build,
        // timeouts and clock do not reach the next row.
        DesktopUpdateService::setRunningBuildForTests(std::nullopt);
        DesktopUpdateService::setTimeouts({});
        Clock::resetForTests();
        m_env.endTest();
    }

    void parseChecksTheFeed_data()
    {
        // Each row is a feed, the build taken as running, and the text expected from parse: "build
        // N", "none" or the error message.
        QTest::addColumn<OJson>("feed");
        QTest::addColumn<qint64>("running");
        QTest::addColumn<QString>("expected");
        const char *incomplete = "Incomplete desktop release metadata.";
        const char *untrusted = "Invalid desktop update URL.";

        QTest::newRow("newer") << feedWith({}) << qint64(10) << "build 20";
        // Only a higher build number is an update: 20 against 20 gives none.
        QTest::newRow("same build") << feedWith({}) << qint64(20) << "none";
        // A feed with no windows release, whether the entry is missing or null as in the next row,
        // means no update rather than an error.
        QTest::newRow("no windows") << OJson{{"schema_version", 1}, {"platforms", {{"linux", {}}}}} << qint64(10) << "none";
        QTest::newRow("windows null") << OJson{{"schema_version", 1}, {"platforms", {{"windows", nullptr}}}} << qint64(10) << "none";
        QTest::newRow("schema 2") << feedWith({}, 2) << qint64(10) << "Unsupported desktop update feed.";
        QTest::newRow("build 0") << feedWith({{"build_number", 0}}) << qint64(10) << incomplete;
        // The build number must be an integer; 20.5 is refused, not cut down to 20.
        QTest::newRow("build real") << feedWith({{"build_number", 20.5}}) << qint64(10) << incomplete;
        QTest::newRow("version empty") << feedWith({{"version", ""}}) << qint64(10) << incomplete;
        QTest::newRow("sha short") << feedWith({{"sha256", std::string(63, 'a')}}) << qint64(10) << incomplete;
        // Upper-case digits are accepted, but the stored digest must be lower case, which the test
        // checks on the parsed result.
        QTest::newRow("sha upper") << feedWith({{"sha256", std::string(64, 'A')}}) << qint64(10) << "build 20";
        // 2147483648 is 2 GiB and is still allowed; the next row, one byte more, is refused. The
        // limit is one above the largest signed 32-bit value, so sizes need 64 bits throughout.
        QTest::newRow("size max") << feedWith({{"size_bytes", 2147483648LL}}) << qint64(10) << "build 20";
        QTest::newRow("size over") << feedWith({{"size_bytes", 2147483649LL}}) << qint64(10) << incomplete;
        QTest::newRow("size 0") << feedWith({{"size_bytes", 0}}) << qint64(10) << incomplete;
        QTest::newRow("size missing") << feedWith({{"size_bytes", "<absent>"}}) << qint64(10) << incomplete;
        const QString port = QString::number(m_env.server().port());
        const auto withUrl = [&](const QString &url) { return feedWith({{"url", url.toStdString()}}); };
        QTest::newRow("query allowed") << withUrl(downloadsUrl("a.exe?channel=1")) << qint64(10) << "build 20";
        // Malformed entries fail even when they are not newer.
        QTest::newRow("other scheme") << withUrl("https://127.0.0.1:" + port + "/downloads/a.exe") << qint64(20) << untrusted;
        // The port is right and only the host differs. Each of these rows breaks one part of the
        // URL so that no other check can hide a missing one.
        QTest::newRow("other host") << withUrl("http://example.com:" + port + "/downloads/a.exe") << qint64(20) << untrusted;
        QTest::newRow("other port") << withUrl("http://127.0.0.1:8443/downloads/a.exe") << qint64(20) << untrusted;
        QTest::newRow("user info") << withUrl("http://me@127.0.0.1:" + port + "/downloads/a.exe") << qint64(20) << untrusted;
        QTest::newRow("fragment") << withUrl(downloadsUrl("a.exe#x")) << qint64(20) << untrusted;
        // The server is the right one and the suffix is .exe, so only the folder is at fault.
        QTest::newRow("outside downloads") << withUrl(m_base + "/files/a.exe") << qint64(20) << untrusted;
        // The suffix is compared with case. The URL itself is trusted here, so the error speaks of
        // the format and not of the URL.
        QTest::newRow("upper-case EXE") << withUrl(downloadsUrl("a.EXE")) << qint64(20) << "Incorrect desktop installer format.";
        QTest::newRow("not exe") << withUrl(downloadsUrl("a.msi")) << qint64(20) << "Incorrect desktop installer format.";
    }
    void parseChecksTheFeed()
    {
        QFETCH(OJson, feed);
        QFETCH(qint64, running);
        QFETCH(QString, expected);
        QString outcome;
        try {
            // The running build is an argument of parse, so the override set in init plays no part
            // in these rows.
            const std::optional<AppUpdateInfo> found = DesktopUpdateService::parse(feed, running);
            outcome = found ? QStringLiteral("build ") + QString::number(found->buildNumber) : QStringLiteral("none");
            if (found) {
                QCOMPARE(found->sha256, found->sha256.toLower());
                // The entry has no platform member of its own, so the value has to come from
                // outside it.
                QCOMPARE(found->platform, QStringLiteral("windows"));
                QCOMPARE(found->releaseNotes, QStringLiteral("Faster search."));
            }
        } catch (const std::exception &e) {
            outcome = QString::fromUtf8(e.what());
        }
        QCOMPARE(outcome, expected);
    }

    // The version and the notes are shown as written: no control characters or bidirectional
    // controls; the notes keep their lines. A version of nothing else is none.
    void versionAndNotesShownAsWritten_data()
    {
        QTest::addColumn<OJson>("changes");
        // An empty version here tells the test to expect the incomplete-metadata error instead of
        // a parsed release.
        QTest::addColumn<QString>("version"); // empty: the release is incomplete
        QTest::addColumn<QString>("notes");
        // The notes join two lines with CR, LF and a tab. The expected text keeps the LF and the
        // tab but drops the CR, so line ends come out uniform.
        const std::string notes = testsupport::withControls("ፈጣን ፍለጋ") + "\r\n\t" + testsupport::withControls("Fixes");
        QTest::newRow("controls around both") << OJson{{"version", testsupport::withControls("2.0.1")}, {"release_notes", notes}}
                                              << "2.0.1" << "ፈጣን ፍለጋ\n\tFixes";
        // Once the controls are removed nothing is left, so the version counts as missing. The
        // notes column is empty although feedWith still supplies notes, so a parse that wrongly
        // succeeded would fail the comparison.
        QTest::newRow("a version of controls only") << OJson{{"version", testsupport::withControls("")}} << "" << "";
    }
    void versionAndNotesShownAsWritten()
    {
        QFETCH(OJson, changes);
        QFETCH(QString, version);
        QFETCH(QString, notes);
        try {
            const std::optional<AppUpdateInfo> found = DesktopUpdateService::parse(feedWith(changes), 10);
            QVERIFY(found);
            QCOMPARE(found->version, version);
            QCOMPARE(found->releaseNotes, notes);
        } catch (const UpdateError &e) {
            // Rows that expect a version fail here and print the message; only the row with an
            // empty version may end in this branch.
            QVERIFY2(version.isEmpty(), qPrintable(e.message()));
            QCOMPARE(e.message(), QStringLiteral("Incomplete desktop release metadata."));
        }
    }

    // With the build's https server, the port 443 may be given or implied; nothing else passes. The
    // path is read as a server may read it (encoded slashes, backslashes, dot segments) before it must
    // lie under /downloads/.
    void trustRuleOnHttps_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("trusted");
        QTest::newRow("implied port") << "https://updates.example.org/downloads/a.exe" << true;
        QTest::newRow("port 443") << "https://updates.example.org:443/downloads/a.exe" << true;
        // A port other than the default of https makes it a different server, even with the same
        // scheme and host.
        QTest::newRow("port 8443") << "https://updates.example.org:8443/downloads/a.exe" << false;
        QTest::newRow("http") << "http://updates.example.org/downloads/a.exe" << false;
        // Host names do not depend on case, so this is the same server.
        QTest::newRow("host case") << "https://UPDATES.example.org/downloads/a.exe" << true;
        QTest::newRow("out by dot segments and encoded slashes")
            << "https://updates.example.org/downloads/../../../x/..%2f..%2fevil.exe" << false;
        QTest::newRow("out by an encoded slash") << "https://updates.example.org/downloads/..%2Fevil.exe" << false;
        // %252f decodes to %2f and only then to a slash, so decoding once would miss it. Fully
        // read, the path is /downloads/../evil.exe, that is /evil.exe.
        QTest::newRow("out by a slash encoded twice") << "https://updates.example.org/downloads/..%252fevil.exe" << false;
        QTest::newRow("out by a backslash") << "https://updates.example.org/downloads/..%5cevil.exe" << false;
        QTest::newRow("out by encoded dots") << "https://updates.example.org/downloads/%2e%2e/evil.exe" << false;
        // Resolves to /downloads/a.exe. The rule judges where the path ends up, so the mere
        // presence of ".." is no reason to refuse.
        QTest::newRow("a dot segment that stays") << "https://updates.example.org/downloads/old/../a.exe" << true;
    }
    void trustRuleOnHttps()
    {
        QFETCH(QString, url);
        QFETCH(bool, trusted);
        const QByteArray saved = qgetenv("VELTRANE_ACCOUNT_SERVER_BASE");
        // isTrusted compares against the base this variable names, so it must be set before the
        // call.
        qputenv("VELTRANE_ACCOUNT_SERVER_BASE", "https://updates.example.org");
        QCOMPARE(DesktopUpdateService::isTrusted(QUrl(url)), trusted);
        qputenv("VELTRANE_ACCOUNT_SERVER_BASE", saved);
    }

    // An unforced check within 24 hours of the last successful one asks nobody; a forced one always
    // asks; a failed check leaves the time as it was; a clock set back waits for 24 hours after the
    // stored time.
    void throttleFollowsTheClock()
    {
        const QDateTime start(QDate(2026, 5, 1), QTime(9, 0));
        // Set before the first check, because check stores this clock's time and the test compares
        // it to the millisecond.
        Clock::setNowForTests(start);
        m_env.server().putFile(feedTarget.mid(1), Json::dump(feedWith({})));
        QCOMPARE(outcomeOf(DesktopUpdateService::check()), QStringLiteral("build 20"));
        QCOMPARE(PreferenceStore::instance().getInt(DesktopUpdateService::lastCheckKey), start.toMSecsSinceEpoch());
        QCOMPARE(feedRequests(), 1);

        // One millisecond short of the interval: the check must answer "none" without a request.
        // The count on the next lines separates that from a request that found nothing.
        Clock::advanceForTests(DesktopUpdateService::checkIntervalMs - 1);
        QCOMPARE(outcomeOf(DesktopUpdateService::check()), QStringLiteral("none"));
        QCOMPARE(feedRequests(), 1);
        QCOMPARE(outcomeOf(DesktopUpdateService::check(true)), QStringLiteral("build 20"));
        QCOMPARE(feedRequests(), 2);

        // No newer build still counts as a check.
        DesktopUpdateService::setRunningBuildForTests(20);
        // A full interval has passed since the forced check, so an unforced one asks again. The
        // running build is now 20, so from here "none" alone does not show whether the server was
        // asked; the request count does.
        Clock::advanceForTests(DesktopUpdateService::checkIntervalMs);
        QCOMPARE(outcomeOf(DesktopUpdateService::check()), QStringLiteral("none"));
        QCOMPARE(feedRequests(), 3);
        const qint64 recorded = Clock::nowMs();
        QCOMPARE(PreferenceStore::instance().getInt(DesktopUpdateService::lastCheckKey), recorded);

        // A failure is not recorded: the next check asks again.
        Clock::advanceForTests(DesktopUpdateService::checkIntervalMs);
        // Exactly one interval after the recorded time the check does ask, so the limit itself
        // counts as due. The fault serves one request, which lets the retry below reach the real
        // feed.
        QVERIFY(m_env.server().inject({{"path", feedTarget.toStdString()}, {"status", 500}}));
        QCOMPARE(outcomeOf(DesktopUpdateService::check()), QStringLiteral("Could not read the desktop update feed."));
        QCOMPARE(PreferenceStore::instance().getInt(DesktopUpdateService::lastCheckKey), recorded);
        QCOMPARE(outcomeOf(DesktopUpdateService::check()), QStringLiteral("none"));
        // Three earlier requests, the failed one and the retry make five. Had the failure been
        // recorded, the retry would have been held back and the count would be four.
        QCOMPARE(feedRequests(), 5);

        // The clock set back a day: nothing until 24 hours after the stored time.
        const qint64 stored = Clock::nowMs();
        // The stored time now lies a full interval in the future, so the elapsed time is negative.
        // That must hold the check back, not make it due.
        Clock::setNowForTests(QDateTime::fromMSecsSinceEpoch(stored - DesktopUpdateService::checkIntervalMs));
        QCOMPARE(outcomeOf(DesktopUpdateService::check()), QStringLiteral("none"));
        // One millisecond before the stored time plus the interval, so still held back.
        Clock::setNowForTests(QDateTime::fromMSecsSinceEpoch(stored + DesktopUpdateService::checkIntervalMs - 1));
        QCOMPARE(outcomeOf(DesktopUpdateService::check()), QStringLiteral("none"));
        QCOMPARE(feedRequests(), 5);
    }

    void feedFailures_data()
    {
        QTest::addColumn<OJson>("fault");
        QTest::addColumn<QString>("expected");
        const char *unreadable = "Could not read the desktop update feed.";
        QTest::newRow("404") << OJson{{"status", 404}} << unreadable;
        // The feed request does not follow redirects, unlike the installer download, which allows
        // a few.
        QTest::newRow("redirect") << OJson{{"redirect", "/downloads/other.json"}} << unreadable;
        // The body is 64 KiB plus one byte.
        QTest::newRow("too long") << OJson{{"status", 200}, {"body", std::string(65537, ' ')}} << unreadable;
        // This is valid JSON of the wrong kind, so it gets its own message instead of the one for
        // an unreadable feed.
        QTest::newRow("not an object") << OJson{{"status", 200}, {"body", "[1]"}} << "The desktop update feed is not a JSON object.";
    }
    void feedFailures()
    {
        QFETCH(OJson, fault);
        QFETCH(QString, expected);
        // The rows leave the path out because each fault is aimed at the feed.
        fault["path"] = feedTarget.toStdString();
        QVERIFY(m_env.server().inject(fault));
        QCOMPARE(outcomeOf(DesktopUpdateService::check(true)), expected);
        // Looks for the key itself rather than a value of zero, so it needs preferences that start
        // empty in each test.
        QVERIFY(!PreferenceStore::instance().contains(DesktopUpdateService::lastCheckKey));
    }

    // Callers that overlap share the one request and its outcome.
    void oneCheckInFlight()
    {
        m_env.server().putFile(feedTarget.mid(1), Json::dump(feedWith({})));
        // The delay keeps the first request unanswered while the second call is made.
        QVERIFY(m_env.server().inject({{"path", feedTarget.toStdString()}, {"delayMs", 400}}));
        // A QCoro task starts running when it is created, so both checks are under way before the
        // first wait.
        QCoro::Task<std::optional<AppUpdateInfo>> first = DesktopUpdateService::check(true);
        QCoro::Task<std::optional<AppUpdateInfo>> second = DesktopUpdateService::check(false);
        QCOMPARE(outcomeOf(std::move(first)), QStringLiteral("build 20"));
        // The second call is not forced, yet it gets the result of the forced one, because it
        // joins the request already running.
        QCOMPARE(outcomeOf(std::move(second)), QStringLiteral("build 20"));
        QCOMPARE(feedRequests(), 1);
    }

    void downloadsAndVerifies_data()
    {
        QTest::addColumn<OJson>("faults"); // applied in order
        // The name the release's URL points at. With redirects it is r1.exe, while the content
        // comes from the file at the end of the chain.
        QTest::addColumn<QString>("startName");
        QTest::addColumn<qint64>("sizeChange"); // the release's size differs from the file's by this
        QTest::addColumn<QString>("expected");  // "ok" or the failure
        const std::string file = "/downloads/Veltrane-20.exe";
        // Builds a chain r1 to r2 and so on, whose last hop leads to the given target. Odd hops
        // answer 302 and even ones 307, so chain(5, file) covers both codes: 302, 307, 302, 307,
        // 302.
        auto chain = [&](int hops, const std::string &last) {
            OJson faults = OJson::array();
            for (int i = 1; i <= hops; ++i)
                faults.push_back({{"path", "/downloads/r" + std::to_string(i) + ".exe"},
                                  {"redirect", i == hops ? last : "/downloads/r" + std::to_string(i + 1) + ".exe"},
                                  {"redirectStatus", i % 2 ? 302 : 307}});
            return faults;
        };
        QTest::newRow("with length") << OJson::array() << "Veltrane-20.exe" << qint64(0) << "ok";
        QTest::newRow("without length") << OJson::array({{{"path", file}, {"noContentLength", true}}}) << "Veltrane-20.exe" << qint64(0) << "ok";
        QTest::newRow("five redirects") << chain(5, file) << "r1.exe" << qint64(0) << "ok";
        // One hop more than the row above, which puts the limit at five. The file at the end is
        // the same, so only the number of hops can cause the refusal.
        QTest::newRow("six redirects") << chain(6, file) << "r1.exe" << qint64(0) << "Invalid update redirect.";
        // The same port under another host name. Redirect targets must pass the trust rule too,
        // and it goes by the host as written, not by the machine it leads to.
        QTest::newRow("another host")
            << chain(1, "http://localhost:" + std::to_string(m_env.server().port()) + file) << "r1.exe" << qint64(0)
            << "Invalid desktop update URL.";
        QTest::newRow("not found") << OJson::array() << "missing.exe" << qint64(0) << "Update download failed.";
        // The server announces 98304 bytes and the release states 98305, so the two sizes
        // contradict each other.
        QTest::newRow("length differs") << OJson::array() << "Veltrane-20.exe" << qint64(1) << "Update download size does not match the release.";
        // Without a length header there is nothing to compare up front, so the excess has to be
        // noticed while counting: 98304 bytes arrive where 98303 are allowed.
        QTest::newRow("one byte more")
            << OJson::array({{{"path", file}, {"noContentLength", true}}}) << "Veltrane-20.exe" << qint64(-1) << "Update download exceeds expected size.";
    }
    void downloadsAndVerifies()
    {
        QFETCH(OJson, faults);
        QFETCH(QString, startName);
        QFETCH(qint64, sizeChange);
        QFETCH(QString, expected);
        const QByteArray bytes = installerBytes(96 * 1024);
        m_env.server().putFile(QStringLiteral("downloads/Veltrane-20.exe"), bytes);
        for (const OJson &fault : faults)
            QVERIFY(m_env.server().inject(fault));
        AppUpdateInfo release = releaseOf(bytes, startName);
        release.sizeBytes += sizeChange;
        // The digest is made to fit the first 98303 bytes. A download that quietly stopped at the
        // stated size would pass the digest check, so only the size check can refuse this file.
        if (sizeChange < 0)
            release.sha256 = sha256Of(bytes.left(release.sizeBytes));
        QList<QPair<qint64, qint64>> progress;
        // The callback holds a reference to progress, which is sound because outcomeOf waits for
        // the download to end before the list goes out of scope.
        const QString outcome = outcomeOf(DesktopUpdateService::download(release, [&progress](qint64 received, qint64 total) {
            progress.append({received, total});
        }));
        // The path of a finished download is not known beforehand, so success is marked "ok" and
        // checked below through the file itself.
        if (expected != QLatin1String("ok")) {
            QCOMPARE(outcome, expected);
            QCOMPARE(downloadsEntries(), QStringList());
            return;
        }
        QVERIFY2(QFileInfo(outcome).isFile(), qPrintable(outcome));
        // The redirect row starts at r1.exe but must still give this name, so the file is not
        // named after the first URL.
        QCOMPARE(QFileInfo(outcome).fileName(), QStringLiteral("Veltrane-20.exe"));
        // Takes the last part of the folder's path: the installer lies in a folder of its own, not
        // directly in Downloads.
        QVERIFY(QFileInfo(outcome).absolutePath().section(QLatin1Char('/'), -1).startsWith(QStringLiteral("Veltrane-update-")));
        QCOMPARE(testsupport::readFile(outcome), bytes);
        QVERIFY(!progress.isEmpty());
        // The last report must be complete. In the row without a length header the total cannot
        // come from the response, so it has to come from the release.
        QCOMPARE(progress.constLast(), (QPair<qint64, qint64>(bytes.size(), bytes.size())));
        QCOMPARE(downloadsEntries().size(), 2); // the folder and the installer, no .part
    }

    void failuresLeaveNothing_data()
    {
        QTest::addColumn<bool>("stall");
        QTest::newRow("stall") << true;
        QTest::newRow("wrong digest") << false;
    }
    void failuresLeaveNothing()
    {
        QFETCH(bool, stall);
        // 262144 bytes, so a stall after 100000 leaves the file well short of its end.
        const QByteArray bytes = installerBytes(256 * 1024);
        m_env.server().putFile(QStringLiteral("downloads/Veltrane-20.exe"), bytes);
        AppUpdateInfo release = releaseOf(bytes);
        QString expected;
        if (stall) {
            // Two limits of 12 seconds and one of 600 milliseconds: the short third one is what
            // ends the stalled transfer, and the test stays quick.
            DesktopUpdateService::setTimeouts({std::chrono::milliseconds(12000), std::chrono::milliseconds(12000), std::chrono::milliseconds(600)});
            QVERIFY(m_env.server().inject({{"path", "/downloads/Veltrane-20.exe"}, {"stallAfterBytes", 100000}}));
        } else {
            // The size still matches, so the whole file is received and only the digest check can
            // fail.
            release.sha256 = sha256Of("other");
            expected = QStringLiteral("The update download is incomplete or damaged. Please retry.");
        }
        const QString outcome = outcomeOf(DesktopUpdateService::download(release));
        // The stall's message is checked by a fragment only. The empty expected text selects this
        // branch.
        if (expected.isEmpty())
            QVERIFY2(outcome.contains(QStringLiteral("fewer than")), qPrintable(outcome));
        else
            QCOMPARE(outcome, expected);
        QCOMPARE(downloadsEntries(), QStringList());
    }

    void noDownloadsFolder()
    {
        // Only the downloads folder, the third, is replaced; the other three are passed on as they
        // were.
        Folders::use({Folders::appSupport(), Folders::documents(), QString(), Folders::temporary()});
        const QByteArray bytes = installerBytes(1000);
        QCOMPARE(outcomeOf(DesktopUpdateService::download(releaseOf(bytes))), QStringLiteral("Downloads folder unavailable."));
        // The folder has to be checked before the network is used, so no request may arrive.
        QCOMPARE(m_env.server().requestCount("GET", QStringLiteral("/downloads/Veltrane-20.exe")), 0);
    }

    // install verifies the file again: one altered after the download never reaches the launcher.
    void installVerifiesAgain()
    {
        RecordingInstallerLauncher launcher;
        const QByteArray bytes = installerBytes(50 * 1024);
        m_env.server().putFile(QStringLiteral("downloads/Veltrane-20.exe"), bytes);
        const AppUpdateInfo release = releaseOf(bytes);
        const QString file = outcomeOf(DesktopUpdateService::download(release));
        QVERIFY2(QFileInfo(file).isFile(), qPrintable(file));

        // The unaltered file passes the second check and reaches the launcher once. An exception
        // here is not caught, so it fails the test.
        testsupport::waitFor(DesktopUpdateService::install(file, release));
        QCOMPARE(launcher.launched, QStringList{file});

        QByteArray altered = bytes;
        // Flips one bit and keeps the length, so only the digest can reveal the change.
        altered[100] = char(altered[100] ^ 1);
        testsupport::writeFile(file, altered);
        QString refusal;
        try {
            testsupport::waitFor(DesktopUpdateService::install(file, release));
        } catch (const std::exception &e) {
            refusal = QString::fromUtf8(e.what());
        }
        QCOMPARE(refusal, QStringLiteral("The update download is incomplete or damaged. Please retry."));
        // Still the single entry from the first install: the refusal came before the launcher was
        // called.
        QCOMPARE(launcher.launched.size(), 1);
        QVERIFY(QFileInfo(file).isFile()); // the installer stays where it is
    }

    // PowerShell gets the path only through its variable, never in the command text.
    void powerShellCommandCarriesNoPath()
    {
        const QStringList arguments = InstallerLauncher::powerShellArguments();
        QCOMPARE(arguments.mid(0, 3), (QStringList{"-NoProfile", "-NonInteractive", "-Command"}));
        // The fourth argument is the command text. It names the environment variable, so quotes or
        // spaces in a path cannot alter the command.
        QVERIFY(arguments[3].contains(QStringLiteral("$env:BIBLE_UPDATE_INSTALLER")));
        // RunAs makes Windows ask for elevation when the installer starts. Nothing may follow it
        // in the command.
        QVERIFY(arguments[3].endsWith(QStringLiteral("-Verb RunAs")));
    }
};

// The moc output is included after the class because Q_OBJECT is used in a .cpp file; without it
// the class's meta-object code would be missing at link time.
VELTRANE_TEST_MAIN(TestDesktopUpdate)
#include "tst_desktopupdate.moc"
