// The HTTP client against the local server: timeouts, HEAD without redirects, redirects followed by
// hand, the addresses it sends to, replies without end, bodies in many pieces, streamed downloads
// (progress, inactivity, cancellation, short bodies), status errors and the charset of text replies.

#include "LocalServer.h"
#include "TestSupport.h"
#include "platform/HttpClient.h"

#include <QTcpServer>
#include <QtTest/QtTest>

using namespace std::chrono_literals;
using testsupport::LocalServer;

// QTest keeps column values by metatype, so an enum used with addColumn and QFETCH has to be
// declared as one. A new enum column needs its own line here.
Q_DECLARE_METATYPE(HttpError)
Q_DECLARE_METATYPE(TextFallback)

namespace {
// Faults as JSON text; "{base}" stands for the server's address.
OJson faultsFrom(const QByteArray &text, const QUrl &base)
{
    // The caller's text is const and replace() works in place, so the placeholder is filled in on
    // a copy.
    QByteArray json = text;
    // The row supplies the slash after the placeholder: "{base}/data/small.json" becomes the
    // server's address followed by "/data/small.json". Text without a placeholder passes through
    // unchanged.
    json.replace("{base}", base.toString().toUtf8());
    // The parse result is dereferenced directly, so the text must be valid JSON; the rows pass an
    // array, which injectAll walks.
    return *Json::parse(json);
}

// Gives the same bytes on each run, so a file or body can be compared with them whole. i * 7 alone
// would repeat every 256 bytes; i / 251 shifts the sequence, so byte 0 is 0 but byte 256 is (1792
// + 1) & 0xff = 1. The pattern then repeats only after 251 * 128 = 32128 bytes, and a lost,
// doubled or swapped 256-byte block shows up in a comparison.
QByteArray patternBytes(int size)
{
    // Skips the zero fill, which is fine only because the loop below writes each byte.
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xff);
    return bytes;
}
} // namespace

// QtTest runs the private slots: initTestCase once, then init before each test function and each
// of its rows, with the rows of X coming from X_data. A typical test injects faults into the local
// server, makes one client call, lets waitFor turn it into an HttpResponse, then checks both that
// response and what the server recorded. The server and the two folders are shared by the tests;
// faults and recorded requests must not carry over from one row to the next.
class TestHttpClient : public QObject
{
    Q_OBJECT

    QTemporaryDir m_files;
    // Shared by the tests and not emptied between rows, so a check that a file does not exist
    // needs a file name no other row uses.
    QTemporaryDir m_downloads;
    // Declared after the folders and therefore destroyed before them: the server is gone by the
    // time the folder it was given is removed.
    std::unique_ptr<LocalServer> m_server;
    // 1048593 bytes. The odd size is no multiple of a power-of-two buffer, so the end of the body
    // does not fall on such a boundary.
    const QByteArray m_big = patternBytes(1024 * 1024 + 17);
    // Sizes are compared in bytes, not characters: the three Ethiopic letters take three bytes
    // each in UTF-8, which makes this 26 bytes for 20 characters.
    const QByteArray m_small = R"({"name":"ሰላም","n":1})";

    // Only builds the path and creates nothing, so whether a file exists afterwards depends on the
    // client.
    QString downloadPath(const QString &name) const { return m_downloads.filePath(name); }

    // Injects in array order; an empty array leaves the server as it is. QVERIFY returns from the
    // function it stands in, so a refused fault marks the test as failed and ends this helper,
    // while the calling test goes on to its next line.
    void injectAll(const OJson &faults)
    {
        for (const OJson &fault : faults)
            QVERIFY(m_server->inject(fault));
    }

private slots:
    // Stores the two files once. Later tests still request them after init has called reset(), so
    // reset() has to leave stored files in place.
    void initTestCase()
    {
        m_server = std::make_unique<LocalServer>(m_files.path());
        // A failure in initTestCase makes QtTest skip the test functions, so a server that did not
        // start is reported once, with its own error text.
        QVERIFY2(m_server->isReady(), qPrintable(m_server->errorText()));
        m_server->putFile("data/small.json", m_small);
        m_server->putFile("data/big.bin", m_big);
    }

    // Tests compare requests().size() with exact numbers and expect plain replies where they
    // inject nothing, so each row has to begin with no recorded requests and no faults.
    void init() { QVERIFY(m_server->reset()); }

    // A timeout of 0 means no limit. Status 0 means the call ended without a final reply. The last
    // row waits 400 + 400 = 800 ms against a limit of 600, so the limit must cover the whole call
    // and not restart at each hop; the first hop's redirect status is not reported.
    void totalTimeout_data()
    {
        QTest::addColumn<QByteArray>("faults");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<HttpError>("error");
        QTest::addColumn<int>("status");
        QTest::newRow("none set, late reply") << QByteArray(R"([{"path":"/data/small.json","delayMs":300}])") << 0
                                              << HttpError::None << 200;
        QTest::newRow("longer than the delay") << QByteArray(R"([{"path":"/data/small.json","delayMs":300}])")
                                               << 15000 << HttpError::None << 200;
        // The delay is fifty times the limit, so the row can only end in a timeout if the client
        // itself gives up; a slow machine does not change the outcome.
        QTest::newRow("shorter than the delay") << QByteArray(R"([{"path":"/data/small.json","delayMs":15000}])")
                                                << 300 << HttpError::Timeout << 0;
        // Each hop is within the limit, the two together are not.
        QTest::newRow("spans the redirects")
            << QByteArray(R"([{"path":"/hop","redirect":"/data/small.json","delayMs":400},)" R"({"path":"/data/small.json","delayMs":400}])")
            << 600 << HttpError::Timeout << 0;
    }
    void totalTimeout()
    {
        QFETCH(QByteArray, faults);
        QFETCH(int, timeoutMs);
        QFETCH(HttpError, error);
        QFETCH(int, status);
        injectAll(faultsFrom(faults, m_server->baseUrl()));
        // The start path is picked by searching the fault text, so a new row that starts anywhere
        // but "/hop" or "/data/small.json" has to be reflected here.
        const QString path = faults.contains("/hop") ? "/hop" : "/data/small.json";
        HttpOptions options;
        options.timeout = std::chrono::milliseconds(timeoutMs);
        const HttpResponse response = testsupport::waitFor(HttpClient::get(m_server->url(path), options));
        QCOMPARE(response.error, error);
        QCOMPARE(response.status, status);
        // The body is comparable only when the call succeeded; a timed-out call has to say so in
        // its error text instead.
        if (error == HttpError::None)
            QCOMPARE(response.body, m_small);
        else
            QVERIFY(response.errorText.contains("timed out"));
    }

    void headNeverFollowsRedirects()
    {
        // Status 301 is asked for explicitly and has to come back as it is. An unfollowed redirect
        // counts as success, so ok() is expected to be true, and the single recorded request shows
        // that the target was not contacted.
        QVERIFY(m_server->inject({{"path", "/moved.json"}, {"redirect", "/data/small.json"}, {"redirectStatus", 301}}));
        const HttpResponse moved = testsupport::waitFor(HttpClient::head(m_server->url("/moved.json")));
        QVERIFY2(moved.ok(), qPrintable(moved.errorText));
        QCOMPARE(moved.status, 301);
        QCOMPARE(moved.header("location"), QByteArray("/data/small.json"));
        QCOMPARE(m_server->requests().size(), 1);

        // A HEAD reply carries headers but no body, so the body is empty while the declared length
        // is still the file's 26 bytes.
        const HttpResponse file = testsupport::waitFor(HttpClient::head(m_server->url("/data/small.json")));
        QCOMPARE(file.status, 200);
        QVERIFY(file.body.isEmpty());
        QCOMPARE(file.declaredLength(), qint64(m_small.size()));
        QVERIFY(!file.header("ETag").isEmpty());
        // Header names are matched without regard to case; the line above makes sure that two
        // empty values are not being compared.
        QCOMPARE(file.header("etag"), file.header("ETAG"));
    }

    // requestCount includes the first request, so a chain with n followed hops expects n + 1.
    // status and finalPath describe the last reply received: when a redirect is refused, they stay
    // with the reply that carried it, not with its target.
    void redirects_data()
    {
        QTest::addColumn<QByteArray>("faults");
        QTest::addColumn<int>("maxRedirects");
        QTest::addColumn<bool>("safeDownloadPolicy");
        QTest::addColumn<HttpError>("error");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("finalPath");
        QTest::addColumn<int>("requestCount");
        QTest::newRow("absolute location") << QByteArray(R"([{"path":"/r1","redirect":"{base}/data/small.json"}])")
                                           << 5 << false << HttpError::None << 200 << "/data/small.json" << 2;
        // Resolved against the address that answered: "data/small.json" relative to "/r1" gives
        // "/data/small.json".
        QTest::newRow("relative location") << QByteArray(R"([{"path":"/r1","redirect":"data/small.json"}])")
                                           << 5 << false << HttpError::None << 200 << "/data/small.json" << 2;
        // Three hops with a limit of 3, so the limit itself is still allowed. The policy is on as
        // well and has to accept the local server's plain http address at each hop.
        QTest::newRow("each status") << QByteArray(R"([{"path":"/r1","redirect":"/r2","redirectStatus":307},)" R"({"path":"/r2","redirect":"/r3","redirectStatus":308},)" R"({"path":"/r3","redirect":"/data/small.json","redirectStatus":303}])")
                                     << 3 << true << HttpError::None << 200 << "/data/small.json" << 4;
        // The same three hops with a limit of 2: /r1 and /r2 are followed, /r3 is requested as the
        // third, and its redirect is one too many. The result is therefore the 302 from /r3.
        QTest::newRow("over the limit") << QByteArray(R"([{"path":"/r1","redirect":"/r2"},{"path":"/r2","redirect":"/r3"},)" R"({"path":"/r3","redirect":"/data/small.json"}])")
                                        << 2 << false << HttpError::TooManyRedirects << 302 << "/r3" << 3;
        // A limit of 0 asks for the redirect reply itself, so it is a result without an error,
        // unlike running over a limit above 0.
        QTest::newRow("not followed at 0") << QByteArray(R"([{"path":"/r1","redirect":"/data/small.json"}])")
                                           << 0 << false << HttpError::None << 302 << "/r1" << 1;
        // Names under .invalid are reserved and do not resolve. The expected error is the refusal,
        // not a failed connection, so the check has to come before any attempt to reach the host.
        QTest::newRow("refused by the policy")
            << QByteArray("[{\"path\":\"/r1\",\"redirect\":\"http://files.example.invalid/x.json\"}]") << 5 << true
            << HttpError::RedirectRejected << 302 << "/r1" << 1;
        // No policy is set in this row: a target that is not http or https is refused even when
        // the caller did not restrict redirects.
        QTest::newRow("not http") << QByteArray("[{\"path\":\"/r1\",\"redirect\":\"file:///etc/hostname\"}]") << 5 << false
                                  << HttpError::RedirectRejected << 302 << "/r1" << 1;
        // A 302 with no address to go to is an error as long as redirects are to be followed.
        QTest::newRow("without a location") << QByteArray(R"([{"path":"/r1","status":302}])") << 5 << false
                                            << HttpError::RedirectRejected << 302 << "/r1" << 1;
    }
    void redirects()
    {
        QFETCH(QByteArray, faults);
        QFETCH(int, maxRedirects);
        QFETCH(bool, safeDownloadPolicy);
        QFETCH(HttpError, error);
        QFETCH(int, status);
        QFETCH(QString, finalPath);
        QFETCH(int, requestCount);
        injectAll(faultsFrom(faults, m_server->baseUrl()));
        HttpOptions options;
        options.maxRedirects = maxRedirects;
        // Left unset otherwise, so the remaining rows show what the client does without a policy
        // from the caller.
        if (safeDownloadPolicy)
            options.allowRedirect = &HttpClient::isSafeAddress;
        const HttpResponse response = testsupport::waitFor(HttpClient::get(m_server->url("/r1"), options));
        QCOMPARE(response.error, error);
        QCOMPARE(response.status, status);
        // response.url is the address of the reply that ended the call, which differs from the
        // requested one after a followed redirect.
        QCOMPARE(response.url.path(), finalPath);
        QCOMPARE(m_server->requests().size(), requestCount);
        // The status is tested too because the row with a limit of 0 ends without an error but
        // with a 302, whose body is not the file.
        if (error == HttpError::None && status == 200)
            QCOMPARE(response.body, m_small);
    }

    // A redirect may name another server: the caller's credentials go only to the origin it addressed,
    // its other headers go everywhere.
    void credentialsStayWithTheirOrigin_data()
    {
        // An origin is scheme, host and port together. The second row changes only the port, the
        // smallest difference that must already hold the credentials back.
        QTest::addColumn<bool>("toAnotherPort");
        QTest::addColumn<bool>("credentialsArrive");
        QTest::newRow("same origin") << false << true;
        QTest::newRow("another port") << true << false;
    }
    void credentialsStayWithTheirOrigin()
    {
        QFETCH(bool, toAnotherPort);
        QFETCH(bool, credentialsArrive);
        // Started for both rows, although only the second sends anything to it; target below picks
        // the server that the redirect names.
        LocalServer other;
        QVERIFY2(other.isReady(), qPrintable(other.errorText()));
        other.putFile("data/small.json", m_small);
        LocalServer &target = toAnotherPort ? other : *m_server;
        // url() gives an absolute address with the port, which the redirect needs in order to lead
        // to the other server.
        QVERIFY(m_server->inject({{"path", "/r1"}, {"redirect", target.url("/data/small.json").toString().toStdString()}}));

        HttpOptions options;
        options.headers = {{"Authorization", "Bearer secret-token"}, {"Cookie", "session=secret"}, {"X-Device-Id", "d1"}};
        const HttpResponse response = testsupport::waitFor(HttpClient::get(m_server->url("/r1"), options));
        QVERIFY2(response.ok(), qPrintable(response.errorText));
        QCOMPARE(response.body, m_small);

        // The first hop goes to the address the caller gave, so the credentials must arrive there
        // in both rows. Without this check the second row would also pass if they were never sent.
        QCOMPARE(m_server->requests().first().header("Authorization"), QByteArray("Bearer secret-token"));
        // Kept in a local because last refers into it. In the same-origin row this list holds both
        // hops, which is why the last entry is looked at and not the first.
        const auto arrived = target.requests();
        QVERIFY(!arrived.isEmpty());
        const testsupport::RecordedRequest &last = arrived.last();
        QCOMPARE(last.target, QString("/data/small.json"));
        QCOMPARE(last.header("X-Device-Id"), QByteArray("d1"));
        QCOMPARE(!last.header("Authorization").isEmpty(), credentialsArrive);
        QCOMPARE(!last.header("Cookie").isEmpty(), credentialsArrive);
    }

    // Where the client sends to. Any other address fails every call before a connection is tried:
    // the credentials, the body and the e-mail in it never leave the machine.
    void safeAddress_data()
    {
        // https needs a host and no user info; plain http is accepted for loopback hosts only;
        // other schemes are refused.
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("safe");
        QTest::newRow("https") << "https://files.example.org/a.json" << true;
        QTest::newRow("http to 127.0.0.1") << "http://127.0.0.1:8080/a.json" << true;
        QTest::newRow("http to another loopback") << "http://127.0.0.2/a.json" << true;
        // Host names do not depend on case, so the mixed spelling has to count as localhost.
        QTest::newRow("http to localhost") << "http://LocalHost/a.json" << true;
        QTest::newRow("http to ::1") << "http://[::1]:9000/a.json" << true;
        QTest::newRow("http elsewhere") << "http://files.example.org/a.json" << false;
        QTest::newRow("http to a LAN address") << "http://192.168.1.20/a.json" << false;
        // The host begins with a loopback address but is an ordinary DNS name that can lead
        // anywhere; comparing only the start of the host would accept it.
        QTest::newRow("loopback-looking name") << "http://127.0.0.1.example.org/a.json" << false;
        // Refused although the scheme is https: the user info in the address is what decides this
        // row.
        QTest::newRow("user info") << "https://user:pw@files.example.org/a.json" << false;
        QTest::newRow("file") << "file:///etc/hostname" << false;
        QTest::newRow("ftp") << "ftp://files.example.org/a.json" << false;
        QTest::newRow("no host") << "https:///a.json" << false;
    }
    void safeAddress()
    {
        QFETCH(QString, url);
        QFETCH(bool, safe);
        // Accepted addresses stop here, because the rows name hosts and ports that no server of
        // this test stands behind; only the refused ones go on to real calls.
        QCOMPARE(HttpClient::isSafeAddress(QUrl(url)), safe);
        if (safe)
            return;
        HttpOptions options;
        options.headers = {{"Authorization", "Bearer secret-token"}, {"X-App-Token", "app-token"}};
        OJson body = {{"email", "a@example.org"}};
        const HttpResponse posted = testsupport::waitFor(HttpClient::postJson(QUrl(url), body, options));
        // InsecureAddress with status 0 tells the refusal apart from a connection that was tried
        // and failed, which would give HttpError::Connection.
        QCOMPARE(posted.error, HttpError::InsecureAddress);
        QCOMPARE(posted.status, 0);
        QVERIFY(!posted.errorText.contains("secret"));
        const HttpResponse fetched = testsupport::waitFor(HttpClient::get(QUrl(url), options));
        QCOMPARE(fetched.error, HttpError::InsecureAddress);
    }

    // Replies without end, as fast as the connection goes or a byte at a time: a body over the limit
    // (the caller's, or the default one of a caller that sets none) or a call past its deadline ends
    // at once, and nothing of the body is kept.
    void unboundedReplies_data()
    {
        QTest::addColumn<QByteArray>("call"); // GET, POST or download
        QTest::addColumn<QByteArray>("fault");
        QTest::addColumn<qint64>("maxBodyBytes");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<HttpError>("error");
        QTest::addColumn<int>("status");
        // The body opens a JSON string and never closes it, so the client cannot stop because a
        // document looks complete. The two variants below are copies that differ in one member
        // each.
        const OJson endless = {{"path", "/api/endless"}, {"status", 200}, {"body", "{\"ok\":true,\"x\":\""}, {"endless", true}};
        OJson errorPage = endless;
        errorPage["status"] = 500;
        OJson trickle = endless;
        // So little arrives in 300 ms at this pace that the deadline ends the call, not the size
        // limit.
        trickle["trickleIntervalMs"] = 5;
        // Streaming a plain 0 would store an int, which does not fit the qint64 column; the named
        // constant has the right type. As a limit, 0 means that the caller sets none.
        const qint64 none = 0;
        QTest::newRow("GET, no limit set") << QByteArray("GET") << Json::dump(endless) << none << 0 << HttpError::TooLarge << 200;
        QTest::newRow("POST, no limit set") << QByteArray("POST") << Json::dump(endless) << none << 0 << HttpError::TooLarge << 200;
        QTest::newRow("the caller's limit") << QByteArray("GET") << Json::dump(endless) << qint64(64 * 1024) << 0
                                            << HttpError::TooLarge << 200;
        QTest::newRow("an error page") << QByteArray("GET") << Json::dump(errorPage) << none << 0 << HttpError::TooLarge << 500;
        QTest::newRow("a download") << QByteArray("download") << Json::dump(endless) << qint64(64 * 1024) << 0
                                    << HttpError::TooLarge << 200;
        // The caller's 256 MiB is meant for the file. An error page is not written there but kept
        // in memory, so the default limit applies if it is the smaller one.
        QTest::newRow("a download's error page") << QByteArray("download") << Json::dump(errorPage) << qint64(256 * 1024 * 1024)
                                                 << 0 << HttpError::TooLarge << 500;
        // Status 200, where totalTimeout expects 0: here the headers arrived in time and only the
        // body ran past the deadline.
        QTest::newRow("GET past its deadline") << QByteArray("GET") << Json::dump(trickle) << none << 300 << HttpError::Timeout << 200;
        QTest::newRow("POST past its deadline") << QByteArray("POST") << Json::dump(trickle) << none << 300 << HttpError::Timeout << 200;
    }
    void unboundedReplies()
    {
        QFETCH(QByteArray, call);
        QFETCH(QByteArray, fault);
        QFETCH(qint64, maxBodyBytes);
        QFETCH(int, timeoutMs);
        QFETCH(HttpError, error);
        QFETCH(int, status);
        QVERIFY(m_server->inject(*Json::parse(fault)));
        HttpOptions options;
        options.maxBodyBytes = maxBodyBytes;
        options.timeout = std::chrono::milliseconds(timeoutMs);
        const QUrl url = m_server->url("/api/endless");
        const QString file = downloadPath("endless.part");
        HttpResponse response;
        if (call == "GET")
            response = testsupport::waitFor(HttpClient::get(url, options));
        else if (call == "POST")
            response = testsupport::waitFor(HttpClient::postJson(url, OJson::object(), options));
        else
            response = testsupport::waitFor(HttpClient::download(url, file, options));
        QCOMPARE(response.error, error);
        QCOMPARE(response.status, status);
        QVERIFY(response.body.isEmpty());
        // The message has to name the limit that took effect, the smaller of the caller's and the
        // default. A limit of 64 * 1024 gives 65536, and 0 gives the default.
        if (error == HttpError::TooLarge)
            QVERIFY2(response.errorText.contains(QString::number(std::min(maxBodyBytes > 0 ? maxBodyBytes : HttpClient::defaultMaxBodyBytes,
                                                                          HttpClient::defaultMaxBodyBytes))),
                     qPrintable(response.errorText));
        // QFileInfo reports size 0 for a missing file, so this holds whether or not the call
        // created one. Part of the body may stay on disk, but not more than the limit.
        if (call == "download")
            QVERIFY(QFileInfo(file).size() <= maxBodyBytes);
    }

    // Follows one redirect on the way, so the progress list would also show any report made for
    // the redirect reply itself.
    void downloadStreamsIntoTheFile()
    {
        QVERIFY(m_server->inject({{"path", "/latest/big.bin"}, {"redirect", "/data/big.bin"}}));
        QList<QPair<qint64, qint64>> progress;
        HttpOptions options;
        options.allowRedirect = &HttpClient::isSafeAddress;
        options.inactivityTimeout = 5s;
        // Captures a local by reference, which holds because waitFor returns only once the
        // response is there, while the list still exists.
        options.onProgress = [&progress](qint64 received, qint64 total) { progress.append({received, total}); };
        const QString path = downloadPath("big.bin.part");
        const HttpResponse response = testsupport::waitFor(HttpClient::download(m_server->url("/latest/big.bin"), path, options));
        QVERIFY2(response.ok(), qPrintable(response.errorText));
        QCOMPARE(response.status, 200);
        QCOMPARE(response.declaredLength(), qint64(m_big.size()));
        QCOMPARE(response.bytesWritten, qint64(m_big.size()));
        // The bytes go to the file alone; a copy in the response would cost memory in proportion
        // to the download.
        QVERIFY(response.body.isEmpty());
        QCOMPARE(testsupport::readFile(path), m_big);

        // Only the final reply reports progress, in order, up to the declared length.
        QVERIFY(!progress.isEmpty());
        for (qsizetype i = 0; i < progress.size(); ++i) {
            QCOMPARE(progress[i].second, qint64(m_big.size()));
            if (i > 0)
                QVERIFY(progress[i].first > progress[i - 1].first);
        }
        QCOMPARE(progress.last().first, qint64(m_big.size()));

        // The bytes as stored, so the length can be checked.
        const auto requests = m_server->requests();
        QCOMPARE(requests.size(), 2);
        // With a content coding such as gzip the declared length would count the encoded bytes and
        // no longer match bytesWritten.
        QCOMPARE(requests.last().header("accept-encoding"), QByteArray("identity"));
    }

    // A reply's body comes whole, however many pieces it arrived in, with room after its end for a
    // JSON parse where it lies.
    void bodyComesWhole_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("declared");
        QTest::newRow("small") << QStringLiteral("/data/small.json") << true;
        QTest::newRow("many pieces") << QStringLiteral("/data/big.bin") << true;
        QTest::newRow("many pieces, no length declared") << QStringLiteral("/data/big.bin") << false;
    }
    void bodyComesWhole()
    {
        QFETCH(QString, path);
        QFETCH(bool, declared);
        // Without a Content-Length the client cannot reserve the full size beforehand and has to
        // let the body grow as pieces arrive.
        if (!declared)
            QVERIFY(m_server->inject({{"path", path.toStdString()}, {"noContentLength", true}}));
        HttpOptions options;
        // Twice the larger body, so the size limit plays no part in these rows.
        options.maxBodyBytes = 2 * m_big.size();
        const HttpResponse response = testsupport::waitFor(HttpClient::get(m_server->url(path), options));
        QVERIFY2(response.ok(), qPrintable(response.errorText));
        QCOMPARE(response.body, path.endsWith(QLatin1String(".json")) ? m_small : m_big);
        QVERIFY(Json::hasParsePadding(response.body));
    }

    void downloadWithoutDeclaredLength()
    {
        QVERIFY(m_server->inject({{"path", "/data/big.bin"}, {"noContentLength", true}}));
        // Starts at 0, which the check below would not accept, so the -1 found there must have
        // come from the callback.
        qint64 lastTotal = 0;
        qint64 lastReceived = 0;
        HttpOptions options;
        options.onProgress = [&](qint64 received, qint64 total) {
            lastReceived = received;
            lastTotal = total;
        };
        const QString path = downloadPath("nolength.part");
        const HttpResponse response = testsupport::waitFor(HttpClient::download(m_server->url("/data/big.bin"), path, options));
        QVERIFY2(response.ok(), qPrintable(response.errorText));
        // -1 stands for an unknown length, in the response as well as in the progress total; 0
        // would mean a body declared as empty.
        QCOMPARE(response.declaredLength(), qint64(-1));
        QCOMPARE(lastTotal, qint64(-1));
        QCOMPARE(lastReceived, qint64(m_big.size()));
        QCOMPARE(testsupport::readFile(path), m_big);
    }

    void downloadFailures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("faults");
        QTest::addColumn<HttpError>("error");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("inactivityMs"); // only where the row is about it, so a busy machine cannot trip it
        // The headers and 1000 bytes arrive, then nothing more, so the status is 200 and the 400
        // ms without data end the call.
        QTest::newRow("stalled body") << "/data/big.bin" << QByteArray(R"([{"path":"/data/big.bin","stallAfterBytes":1000}])")
                                      << HttpError::Inactivity << 200 << 400;
        // The inactivity limit also covers the wait for the reply, so the call ends with no status
        // at all.
        QTest::newRow("no reply at all") << "/data/big.bin" << QByteArray(R"([{"path":"/data/big.bin","delayMs":20000}])")
                                         << HttpError::Inactivity << 0 << 400;
        // The connection closes after 100000 of the 1048593 declared bytes. That has to be an
        // error, or a truncated file would pass for a finished download.
        QTest::newRow("body cut short") << "/data/big.bin" << QByteArray(R"([{"path":"/data/big.bin","closeAfterBytes":100000}])")
                                        << HttpError::Connection << 200 << 0;
        QTest::newRow("missing file") << "/data/none.bin" << QByteArray("[]") << HttpError::HttpStatus << 404 << 0;
        QTest::newRow("server error") << "/data/big.bin" << QByteArray(R"([{"path":"/data/big.bin","status":503,"body":"busy"}])")
                                      << HttpError::HttpStatus << 503 << 0;
        QTest::newRow("redirect to a refused host")
            << "/data/big.bin" << QByteArray("[{\"path\":\"/data/big.bin\",\"redirect\":\"http://files.example.invalid/big.bin\"}]")
            << HttpError::RedirectRejected << 302 << 0;
    }
    void downloadFailures()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, faults);
        QFETCH(HttpError, error);
        QFETCH(int, status);
        QFETCH(int, inactivityMs);
        injectAll(faultsFrom(faults, m_server->baseUrl()));
        HttpOptions options;
        // 0 switches the limit off, which the rows with inactivityMs 0 rely on.
        options.inactivityTimeout = std::chrono::milliseconds(inactivityMs);
        options.allowRedirect = &HttpClient::isSafeAddress;
        // The row's name becomes the file name, so "missing file" writes to "missing_file". The
        // folder is shared, and a file left by another row would break the check for existence
        // below.
        const QString file = downloadPath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
        const HttpResponse response = testsupport::waitFor(HttpClient::download(m_server->url(path), file, options));
        QCOMPARE(response.error, error);
        QCOMPARE(response.status, status);
        QVERIFY(!response.errorText.isEmpty());
        // Holds for each row, from nothing written at all up to the body that was cut short.
        QVERIFY(response.bytesWritten < m_big.size());
        if (status != 200) // only a successful reply starts the file
            QVERIFY(!QFile::exists(file));
        // An error reply's body goes into the response and not the file, so the caller can read
        // what the server said.
        if (status == 503)
            QCOMPARE(response.body, QByteArray("busy"));
    }

    void downloadWriteFailure()
    {
        // The parent folders do not exist, and the client is expected to fail rather than create
        // them. The error text has to name the path.
        const QString path = downloadPath("no/such/folder/big.bin.part");
        const HttpResponse response = testsupport::waitFor(HttpClient::download(m_server->url("/data/big.bin"), path));
        QCOMPARE(response.error, HttpError::WriteFailure);
        QVERIFY(response.errorText.contains(path));
    }

    void cancel_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("before the start") << "before";
        QTest::newRow("while waiting for the reply") << "waiting";
        QTest::newRow("during the body") << "body";
    }
    void cancel()
    {
        QFETCH(QString, when);
        // Shared between the test and the options, so the test can still cancel after the call has
        // begun.
        auto token = std::make_shared<HttpCancel>();
        HttpOptions options;
        options.cancel = token;
        // Cancelled ahead of the call: no request may reach the server, which is why the count
        // below is 0 for this row.
        if (when == "before")
            token->cancel();
        if (when == "waiting") {
            QVERIFY(m_server->inject({{"path", "/data/big.bin"}, {"delayMs", 20000}}));
            // The timer needs a running event loop, so it cannot fire before the download has been
            // called. The reply is held back for 20 s, which leaves the cancellation as the only
            // early end.
            QTimer::singleShot(200, token.get(), &HttpCancel::cancel);
        }
        // -1 marks that no progress was seen yet. The callback keeps the first count only, so a
        // later report could not hide bytes that were taken in after the cancellation.
        qint64 receivedAtCancel = -1;
        if (when == "body") {
            // The server stops after 1000 bytes, so the download cannot finish before the
            // cancellation takes effect.
            QVERIFY(m_server->inject({{"path", "/data/big.bin"}, {"stallAfterBytes", 1000}}));
            options.onProgress = [&](qint64 received, qint64) {
                if (receivedAtCancel < 0)
                    receivedAtCancel = received;
                token->cancel();
            };
        }
        const QString path = downloadPath("cancelled-" + when);
        const HttpResponse response = testsupport::waitFor(HttpClient::download(m_server->url("/data/big.bin"), path, options));
        QCOMPARE(response.error, HttpError::Cancelled);
        QCOMPARE(m_server->requests().size(), when == "before" ? 0 : 1);
        // Nothing may be written after cancel() was called from inside the progress callback: both
        // counts have to be the same.
        if (when == "body")
            QCOMPARE(response.bytesWritten, receivedAtCancel);
    }

    // The first row injects nothing and gets the server's own 404, whose body must also be JSON
    // with an "error" member for the test to pass.
    void statusErrorKeepsTheBodyAndNoSecrets_data()
    {
        QTest::addColumn<QByteArray>("faults");
        QTest::addColumn<int>("status");
        QTest::newRow("missing") << QByteArray("[]") << 404;
        QTest::newRow("injected") << QByteArray(R"([{"path":"/api/thing","status":401,"body":{"ok":false,"error":"bad"}}])")
                                  << 401;
        // Qt reports these two as a protocol error rather than a content error.
        QTest::newRow("400") << QByteArray(R"([{"path":"/api/thing","status":400,"body":{"ok":false,"error":"bad"}}])")
                             << 400;
        QTest::newRow("418") << QByteArray(R"([{"path":"/api/thing","status":418,"body":{"ok":false,"error":"bad"}}])")
                             << 418;
    }
    void statusErrorKeepsTheBodyAndNoSecrets()
    {
        QFETCH(QByteArray, faults);
        QFETCH(int, status);
        injectAll(faultsFrom(faults, m_server->baseUrl()));
        // Created before the request, so that messages logged during the call are captured as
        // well.
        testsupport::LogCapture logs;
        HttpOptions options;
        options.headers = {{"Authorization", "Bearer secret-token"}};
        // The query carries one marked value and the header another. The error text must name the
        // path yet hold neither of them, and the log must stay free of them too.
        const HttpResponse response = testsupport::waitFor(HttpClient::get(m_server->url("/api/thing?token=secret-query"), options));
        QCOMPARE(response.error, HttpError::HttpStatus);
        QCOMPARE(response.status, status);
        const auto json = Json::parse(response.body);
        QVERIFY(json && json->contains("error"));
        QVERIFY(response.errorText.contains("/api/thing"));
        QVERIFY(!response.errorText.contains("secret"));
        QVERIFY(!logs.contains("secret"));
        // Shows that the header was really sent; otherwise its absence from the log and the error
        // text would prove nothing.
        QCOMPARE(m_server->requests().first().header("Authorization"), QByteArray("Bearer secret-token"));
    }

    void connectionRefused()
    {
        // Listening without a port number lets the system pick a free one. Closing the server then
        // leaves a port where nothing listens, so the connection is refused at once.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        const HttpResponse response =
            testsupport::waitFor(HttpClient::get(QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(port))));
        QCOMPARE(response.error, HttpError::Connection);
        QCOMPARE(response.status, 0);
    }

    void postJsonSendsBodyAndHeaders()
    {
        QVERIFY(m_server->inject({{"path", "/biblesync/sync.php?action=login_password"},
                                  {"status", 200},
                                  {"body", {{"ok", true}, {"token", "abc"}}}}));
        // The sent body is compared as exact text further down, so the members must go out in the
        // order they are set here, "email" before "name".
        OJson body;
        body["email"] = "a@example.org";
        body["name"] = "Äbebe"; // (the server's record would drop a password member)
        HttpOptions options;
        options.headers = {{"Authorization", "Bearer t"}, {"X-Device-Id", "d1"}};
        options.timeout = 20s;
        const HttpResponse response = waitFor(
            HttpClient::postJson(m_server->url("/biblesync/sync.php?action=login_password"), body, options));
        QVERIFY2(response.ok(), qPrintable(response.errorText));
        // value() returns its default when the member is missing, so a reply without a token shows
        // up as an empty string in the comparison.
        QCOMPARE(Json::parse(response.body)->value("token", ""), std::string("abc"));

        const auto requests = m_server->requests();
        QCOMPARE(requests.size(), 1);
        const auto &sent = requests.first();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.target, QString("/biblesync/sync.php?action=login_password"));
        QCOMPARE(sent.body, QByteArray(R"({"email":"a@example.org","name":"Äbebe"})"));
        // The test does not set this header, so postJson has to add it on its own.
        QCOMPARE(sent.header("content-type"), QByteArray("application/json"));
        QCOMPARE(sent.header("authorization"), QByteArray("Bearer t"));
        QCOMPARE(sent.header("x-device-id"), QByteArray("d1"));
    }

    // A body sent from a file goes out whole (a megabyte: read in many pieces; the sync's tests check
    // what arrives); a file that cannot be opened sends nothing.
    void sendFileSendsTheFileAsItIs()
    {
        QVERIFY(m_server->inject({{"path", "/biblesync/sync.php?action=upload"}, {"status", 200}, {"body", {{"ok", true}}}}));
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath("body.json");
        QByteArray body = "{\"data\":\"";
        // The counter makes each piece different, so "7 ሰላም " adds 12 bytes and longer numbers add
        // more. The loop checks the size before it appends, so the body ends slightly above 1 MiB.
        for (int i = 0; body.size() < 1024 * 1024; ++i)
            body += QByteArray::number(i) + " ሰላም ";
        body += "\"}";
        testsupport::writeFile(path, body);
        HttpOptions options;
        options.headers = {{"Content-Type", "application/json"}};
        options.timeout = 20s;
        const QUrl url = m_server->url("/biblesync/sync.php?action=upload");
        const HttpResponse response = waitFor(HttpClient::sendFile("POST", url, path, options));
        QVERIFY2(response.ok(), qPrintable(response.errorText));
        const auto requests = m_server->requests();
        QCOMPARE(requests.size(), 1);
        // Compared in bytes; the multi-byte letters would make a count of characters come out
        // smaller.
        QCOMPARE(requests.first().bodyBytes, qint64(body.size())); // (the server keeps the text of small bodies only)
        QCOMPARE(requests.first().header("content-type"), QByteArray("application/json"));

        const HttpResponse missing = waitFor(HttpClient::sendFile("POST", url, path + ".gone", options));
        QCOMPARE(missing.error, HttpError::BodyUnreadable);
        // Still the one request from before: the unreadable file was noticed before anything went
        // to the server.
        QCOMPARE(m_server->requests().size(), 1);
    }

    // Where a charset is named and known, the fallback is the other one, so the row passes only if
    // the name was read and used. The remaining rows show when the fallback takes over: no
    // charset, no content type, or an unknown name.
    void decodeText_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<TextFallback>("fallback");
        QTest::addColumn<QString>("text");
        const QByteArray amharicUtf8 = QString("ሰላም").toUtf8();
        QTest::newRow("utf-8 named") << QByteArray("application/json; charset=utf-8") << amharicUtf8
                                     << TextFallback::Latin1 << "ሰላም";
        QTest::newRow("quoted, upper case") << QByteArray("text/plain;CHARSET=\"UTF-8\"") << amharicUtf8
                                            << TextFallback::Latin1 << "ሰላም";
        // The byte 0xE9 is "é" in Latin-1 but an incomplete sequence in UTF-8, so using the
        // fallback here would give a different text.
        QTest::newRow("latin-1 named") << QByteArray("text/plain; charset=ISO-8859-1") << QByteArray("caf\xe9")
                                       << TextFallback::Utf8 << "café";
        QTest::newRow("none, utf-8 fallback") << QByteArray("application/json") << amharicUtf8
                                              << TextFallback::Utf8 << "ሰላም";
        QTest::newRow("none, latin-1 fallback") << QByteArray("application/json") << QByteArray("caf\xe9")
                                                << TextFallback::Latin1 << "café";
        // With no content type the fallback decides even if the bytes are UTF-8: Latin-1 turns
        // each of the nine bytes into one character.
        QTest::newRow("no content type") << QByteArray() << amharicUtf8 << TextFallback::Latin1
                                         << QString::fromLatin1(amharicUtf8);
        // A charset the client does not know is treated like none at all, not as an error.
        QTest::newRow("unknown charset") << QByteArray("text/plain; charset=x-unknown") << amharicUtf8
                                         << TextFallback::Utf8 << "ሰላም";
    }
    void decodeText()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(TextFallback, fallback);
        QFETCH(QString, text);
        QCOMPARE(HttpClient::decodeText(body, contentType, fallback), text);
    }

    // The charset comes from the reply's own Content-Type.
    void replyTextUsesItsCharset_data()
    {
        QTest::addColumn<QByteArray>("contentType"); // empty: the server's own for .txt (utf-8)
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<TextFallback>("fallback");
        QTest::addColumn<QString>("text");
        QTest::newRow("utf-8") << QByteArray() << QString("ሰላም").toUtf8() << TextFallback::Latin1 << "ሰላም";
        QTest::newRow("latin-1") << QByteArray("text/plain; charset=iso-8859-1") << QByteArray("caf\xe9")
                                 << TextFallback::Utf8 << "café";
        QTest::newRow("none named") << QByteArray("text/plain") << QByteArray("caf\xe9") << TextFallback::Latin1
                                    << "café";
    }
    void replyTextUsesItsCharset()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, bytes);
        QFETCH(TextFallback, fallback);
        QFETCH(QString, text);
        // Overwrites the same file in each row, so the bytes always belong to the current row.
        m_server->putFile("text/sample.txt", bytes);
        // Replaces only the header; the stored file still provides the body. Rows with an empty
        // contentType keep what the server sends by itself.
        if (!contentType.isEmpty())
            QVERIFY(m_server->inject({{"path", "/text/sample.txt"},
                                      {"headers", {{"Content-Type", contentType.toStdString()}}}}));
        const HttpResponse response = testsupport::waitFor(HttpClient::get(m_server->url("/text/sample.txt")));
        QVERIFY2(response.ok(), qPrintable(response.errorText));
        // text() is given the fallback only and has to find the charset in the response's own
        // headers, whereas decodeText is handed the content type directly.
        QCOMPARE(response.text(fallback), text);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it, as below; without that its meta-object, through which QtTest finds the slots, would not be
// defined.
VELTRANE_TEST_GUILESS_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
