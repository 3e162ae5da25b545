// The local server's own behaviour: static files with their validators, HEAD, paths that would leave
// the files folder, the fault controls and the request record.

#include "LocalServer.h"
#include "TestSupport.h"
#include "platform/HttpClient.h"

#include <QLocale>
#include <QTcpSocket>
#include <QtTest/QtTest>

using testsupport::LocalServer;
using testsupport::parseRawReply;
using testsupport::rawExchange;

namespace {
// Reads a Last-Modified value. The C locale keeps the English day and month names matching
// whatever the machine's language. The quoted 'GMT' is matched as plain text and sets no zone, so
// the result starts out as local time. Text in another form gives an invalid QDateTime, which the
// caller checks for.
QDateTime parseHttpDate(const QByteArray &text)
{
    QDateTime time = QLocale::c().toDateTime(QString::fromLatin1(text), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
    // Keeps the clock reading and changes only the zone, so 10:00:00 stays 10:00:00 but now means
    // UTC. Without it, comparing epoch seconds would be off by the machine's UTC offset.
    time.setTimeZone(QTimeZone::utc());
    return time;
}

// Returns the whole reply as raw bytes, head included. The target goes into the request line
// exactly as given, so dot segments, backslashes and percent codes reach the server unnormalised.
// "Connection: close" makes the server end the connection, which is what ends the read.
QByteArray get(quint16 port, const QByteArray &target, const QByteArray &method = "GET")
{
    return rawExchange(port, method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}
} // namespace

// Runs raw-socket and HttpClient requests against two server instances that serve the same files
// folder. Both are started once in initTestCase() and reset before each test function and data
// row, so faults and recorded requests do not carry over, while data/ok.txt, written once at the
// start, stays available throughout. Tests that need short time limits or the small body limit use
// m_limited; the others use m_server.
class TestLocalServer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root; // holds secret.txt beside the files folder
    // Declared after m_root, so both servers are destroyed before the temporary folder they work
    // in is removed.
    std::unique_ptr<LocalServer> m_server;
    std::unique_ptr<LocalServer> m_limited; // with short time limits and a small body limit

    // Sends the bytes on a new connection and reads until the server closes it (or 5 s pass).
    testsupport::RawReply exchange(const QByteArray &bytes) { return parseRawReply(rawExchange(m_limited->port(), bytes)); }

private slots:
    void initTestCase()
    {
        // Lies one level above the served folder, so "/../secret.txt" would name an existing file
        // if the server resolved it. The refusal tests look for this text in the replies.
        testsupport::writeFile(m_root.filePath("secret.txt"), "top secret");
        m_server = std::make_unique<LocalServer>(m_root.filePath("files"));
        QVERIFY2(m_server->isReady(), qPrintable(m_server->errorText()));
        // Shared by many tests, which rely on its four bytes: a Content-Length of 4 and a body
        // that ends in "fine".
        m_server->putFile("data/ok.txt", "fine");
        // 300 ms lets the 408 and idle cases finish well inside the 5 s the tests are willing to
        // wait. The 4096 bytes are the boundary that the rows of connectionLimits_data() sit on,
        // so the two must change together.
        m_limited = std::make_unique<LocalServer>(m_root.filePath("files"),
                                                  QStringList{"--head-timeout-ms", "300", "--body-timeout-ms", "300",
                                                              "--max-body-bytes", "4096"});
        QVERIFY2(m_limited->isReady(), qPrintable(m_limited->errorText()));
    }

    // Qt Test calls this before each test function and again before each data row. That is why
    // tests can expect exact record sizes such as 1. If either reset fails, the row is not run.
    void init() { QVERIFY(m_server->reset() && m_limited->reset()); }

    void startsWithItsStore()
    {
        QVERIFY(QFile::exists(m_server->stateDir() + "/server.sqlite"));
    }

    void servesFilesUnderAnyPath_data()
    {
        // "relative" is the name on disk below the files folder, "urlPath" the path as requested.
        // Apart from the leading slash they differ only where the URL needs percent encoding.
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("urlPath");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("release asset") << "veltrane/bible-data/releases/download/v1.0/kjv.json"
                                       << "/veltrane/bible-data/releases/download/v1.0/kjv.json"
                                       << QByteArray("application/json; charset=utf-8");
        QTest::newRow("outside audio") << "bibles/app/audio/17/01_001.mp3" << "/bibles/app/audio/17/01_001.mp3"
                                       << QByteArray("audio/mpeg");
        QTest::newRow("database") << "x/strongs.sqlite" << "/x/strongs.sqlite" << QByteArray("application/vnd.sqlite3");
        // A name without an extension has to fall back to the general binary type.
        QTest::newRow("no extension") << "x/blob" << "/x/blob" << QByteArray("application/octet-stream");
        // Covers two things at once: %20 is decoded before the file is looked up, and the
        // upper-case .PNG still selects image/png.
        QTest::newRow("encoded space") << "x/a portrait.PNG" << "/x/a%20portrait.PNG" << QByteArray("image/png");
    }
    void servesFilesUnderAnyPath()
    {
        QFETCH(QString, relative);
        QFETCH(QString, urlPath);
        QFETCH(QByteArray, contentType);
        // The content includes the file's own path, so a reply taken from another row's file would
        // not compare equal.
        const QByteArray content = "content of " + relative.toUtf8();
        m_server->putFile(relative, content);
        const HttpResponse response = testsupport::waitFor(HttpClient::get(m_server->url(urlPath)));
        QVERIFY2(response.ok(), qPrintable(response.errorText));
        QCOMPARE(response.body, content);
        QCOMPARE(response.header("Content-Type"), contentType);
        QCOMPARE(response.declaredLength(), qint64(content.size()));
    }

    void validatorsAreStableAndFollowChanges()
    {
        m_server->putFile("v/kjv.json", R"({"Genesis":{}})");
        const QUrl url = m_server->url("/v/kjv.json");
        // The first request is a HEAD and the second a GET, so the comparisons below show both
        // that the validators repeat and that the two methods agree on them.
        const HttpResponse first = testsupport::waitFor(HttpClient::head(url));
        const HttpResponse again = testsupport::waitFor(HttpClient::get(url));
        const QByteArray etag = first.header("ETag");
        // More than two characters means there is something between the quotes. Starting with a
        // quote also rules out the weak form, which starts with W/.
        QVERIFY(etag.size() > 2 && etag.startsWith('"') && etag.endsWith('"'));
        QCOMPARE(again.header("ETag"), etag);
        QCOMPARE(again.header("Last-Modified"), first.header("Last-Modified"));
        const QDateTime modified = parseHttpDate(first.header("Last-Modified"));
        QVERIFY(modified.isValid());
        const QDateTime onDisk = QFileInfo(m_server->filesDir() + "/v/kjv.json").lastModified();
        // Compared in whole seconds because an HTTP date has no fraction, while the file system's
        // time may have one.
        QCOMPARE(modified.toSecsSinceEpoch(), onDisk.toSecsSinceEpoch());

        // Both texts are 14 bytes long, so an ETag built from the size alone would stay the same
        // and fail the check below.
        m_server->putFile("v/kjv.json", R"({"Numbers":{}})"); // same size, later time
        const HttpResponse changed = testsupport::waitFor(HttpClient::head(url));
        QVERIFY(changed.header("ETag") != etag);
        // The strict comparison works on whole seconds, so the second write's time has to fall in
        // a later second than the first one's.
        QVERIFY(parseHttpDate(changed.header("Last-Modified")) > modified);
    }

    // A HEAD reply carries the length but no body: the next reply on the same connection starts right
    // after its head.
    void headSendsNoBody()
    {
        // A bare socket is used because the test has to see the bytes that follow the head, and
        // has to send a second request on the same connection.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_server->port());
        QVERIFY(socket.waitForConnected(5000));
        socket.write("HEAD /data/ok.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QByteArray bytes;
        // Stops at the empty line that ends the head. One read may bring more than that; whatever
        // follows the empty line ends up in head.body.
        while (!bytes.contains("\r\n\r\n") && socket.waitForReadyRead(5000))
            bytes += socket.readAll();
        const testsupport::RawReply head = parseRawReply(bytes);
        QCOMPARE(head.status, 200);
        QCOMPARE(head.header("Content-Length"), QByteArray("4"));
        QVERIFY(!head.header("ETag").isEmpty());

        socket.write("GET /data/ok.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        // Starts with the bytes already read past the first head. Had the HEAD reply carried its
        // body, "fine" would stand in front of the second status line, here or in the later reads,
        // and startsWith() would fail.
        QByteArray rest = head.body;
        while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000))
            rest += socket.readAll();
        // Picks up bytes that arrived together with the close, when the loop ends without reading
        // them.
        rest += socket.readAll();
        QVERIFY2(rest.startsWith("HTTP/1.1 200 OK\r\n"), rest.constData());
        QCOMPARE(parseRawReply(rest).body, QByteArray("fine"));
    }

    // A media player seeking in a stream asks for byte ranges.
    void answersByteRanges_data()
    {
        // The file served is "0123456789", so each digit is its own offset and the expected body
        // can be read straight off the range. An empty contentRange stands for a reply without
        // that header.
        QTest::addColumn<QByteArray>("extraHeaders");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentRange");
        // Both ends are inclusive: offsets 2 to 5 are four bytes.
        QTest::newRow("from and to") << QByteArray("Range: bytes=2-5\r\n") << 206 << QByteArray("2345") << QByteArray("bytes 2-5/10");
        QTest::newRow("to the end") << QByteArray("Range: bytes=7-\r\n") << 206 << QByteArray("789") << QByteArray("bytes 7-9/10");
        // A suffix length, not an offset: the last 3 of 10 bytes start at 10 - 3 = 7.
        QTest::newRow("last bytes") << QByteArray("Range: bytes=-3\r\n") << 206 << QByteArray("789") << QByteArray("bytes 7-9/10");
        // The end is cut to the last offset, 9, and Content-Range reports the cut value, not the
        // 99 asked for.
        QTest::newRow("end beyond the file") << QByteArray("Range: bytes=8-99\r\n") << 206 << QByteArray("89") << QByteArray("bytes 8-9/10");
        QTest::newRow("from the start") << QByteArray("Range: bytes=0-\r\n") << 206 << QByteArray("0123456789") << QByteArray("bytes 0-9/10");
        QTest::newRow("beyond the end") << QByteArray("Range: bytes=10-\r\n") << 416 << QByteArray() << QByteArray("bytes */10");
        // In this row and the three after it the Range header is disregarded, not refused: the
        // reply is a plain 200 with the full content.
        QTest::newRow("several ranges: whole file") << QByteArray("Range: bytes=0-1,4-5\r\n") << 200 << QByteArray("0123456789") << QByteArray();
        QTest::newRow("malformed: whole file") << QByteArray("Range: bytes=5-2\r\n") << 200 << QByteArray("0123456789") << QByteArray();
        QTest::newRow("other unit: whole file") << QByteArray("Range: items=1-2\r\n") << 200 << QByteArray("0123456789") << QByteArray();
        // The If-Range value does not match the file's current ETag, so a client resuming an older
        // copy gets the whole file instead of a piece of another one.
        QTest::newRow("stale If-Range: whole file") << QByteArray("Range: bytes=2-5\r\nIf-Range: \"old\"\r\n") << 200
                                                    << QByteArray("0123456789") << QByteArray();
    }
    void answersByteRanges()
    {
        QFETCH(QByteArray, extraHeaders);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentRange);
        m_server->putFile("media/digits.mp3", "0123456789");
        // Each header in extraHeaders brings its own line end, so the final "\r\n" is the empty
        // line that closes the head.
        const testsupport::RawReply reply = parseRawReply(rawExchange(
            m_server->port(),
            "GET /media/digits.mp3 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + extraHeaders + "\r\n"));
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.header("Content-Range"), contentRange);
        if (status != 416) {
            QCOMPARE(reply.body, body);
            // Content-Length has to count the bytes sent, not the file: 4 for "bytes=2-5", 10 when
            // the whole file comes back.
            QCOMPARE(reply.header("Content-Length"), QByteArray::number(body.size()));
            QCOMPARE(reply.header("Accept-Ranges"), QByteArray("bytes"));
        }
    }

    // The counterpart of the stale If-Range row: the ETag is read from the server first and sent
    // back unchanged, quotes included, so the range 1-2 is honoured and gives "12".
    void aRangeMatchingIfRangeIsServed()
    {
        m_server->putFile("media/digits.mp3", "0123456789");
        const HttpResponse head = testsupport::waitFor(HttpClient::head(m_server->url("/media/digits.mp3")));
        const testsupport::RawReply reply = parseRawReply(rawExchange(
            m_server->port(), "GET /media/digits.mp3 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nRange: bytes=1-2\r\nIf-Range: "
                                  + head.header("ETag") + "\r\n\r\n"));
        QCOMPARE(reply.status, 206);
        QCOMPARE(reply.body, QByteArray("12"));
    }

    void pathsOutsideTheFolderAreRefused_data()
    {
        // Each target is refused with 400, whether or not it would lead to an existing file.
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("dot-dot") << QByteArray("/../secret.txt");
        // One ".." undoes "data", the second leaves the files folder, so checking only the start
        // of the path would not catch it.
        QTest::newRow("nested dot-dot") << QByteArray("/data/../../secret.txt");
        QTest::newRow("encoded dot-dot") << QByteArray("/%2e%2e/secret.txt");
        QTest::newRow("mixed-case encoding") << QByteArray("/data/%2E%2e/%2e%2E/secret.txt");
        // The separators appear only after decoding, which gives "data/../../secret.txt". A check
        // on the undecoded path would see a single segment.
        QTest::newRow("encoded slash") << QByteArray("/data%2f..%2f..%2fsecret.txt");
        QTest::newRow("backslash") << QByteArray("/..\\secret.txt");
        QTest::newRow("encoded backslash") << QByteArray("/data%5c..%5c..%5csecret.txt");
        // Decodes to "//etc/hostname". Joined carelessly to the folder's path, it could be taken
        // for an absolute path.
        QTest::newRow("absolute, encoded") << QByteArray("/%2Fetc%2Fhostname");
        // Most file systems would resolve this to the existing data/ok.txt; the server still
        // refuses it.
        QTest::newRow("empty segment") << QByteArray("/data//ok.txt");
        // A C string ends at the NUL, so a file call could open ok.txt while an extension check
        // sees .png.
        QTest::newRow("NUL") << QByteArray("/data/ok.txt%00.png");
    }
    void pathsOutsideTheFolderAreRefused()
    {
        QFETCH(QByteArray, target);
        const QByteArray bytes = get(m_server->port(), target);
        const testsupport::RawReply reply = parseRawReply(bytes);
        // 400 and not 404 shows that the path itself was rejected, rather than looked up and not
        // found.
        QCOMPARE(reply.status, 400);
        // Searches the raw reply, so the text would be noticed in the head as well as in the body.
        QVERIFY(!bytes.contains("top secret"));
    }

    void otherStatuses_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<int>("status");
        QTest::newRow("missing file") << QByteArray("GET") << QByteArray("/data/none.txt") << 404;
        // A folder is answered like a missing file, with or without the final slash: no listing
        // and no redirect.
        QTest::newRow("folder") << QByteArray("GET") << QByteArray("/data") << 404;
        QTest::newRow("folder, slash") << QByteArray("GET") << QByteArray("/data/") << 404;
        QTest::newRow("root") << QByteArray("GET") << QByteArray("/") << 404;
        QTest::newRow("HEAD of a missing file") << QByteArray("HEAD") << QByteArray("/data/none.txt") << 404;
        // The file exists, so the refusal concerns the method and differs from the 404 of a
        // missing path.
        QTest::newRow("POST to a file") << QByteArray("POST") << QByteArray("/data/ok.txt") << 405;
    }
    void otherStatuses()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(int, status);
        QCOMPARE(parseRawReply(get(m_server->port(), target, method)).status, status);
    }

    void faultsCountDownAndReset()
    {
        // A count of 2 covers exactly the next two matching requests. The first is checked for its
        // status and the second for its body, each using one up, and the third gets the real file
        // again.
        QVERIFY(m_server->inject({{"path", "/data/ok.txt"}, {"count", 2}, {"status", 503}, {"body", "busy"}}));
        const QUrl url = m_server->url("/data/ok.txt");
        QCOMPARE(testsupport::waitFor(HttpClient::get(url)).status, 503);
        QCOMPARE(testsupport::waitFor(HttpClient::get(url)).body, QByteArray("busy"));
        QCOMPARE(testsupport::waitFor(HttpClient::get(url)).status, 200);

        // Has no count, so it is removed by the reset below rather than by being used up. The path
        // ends in a wildcard, and the method limits it to HEAD.
        QVERIFY(m_server->inject({{"path", "/data/*"}, {"method", "HEAD"}, {"status", 500}}));
        QCOMPARE(testsupport::waitFor(HttpClient::get(url)).status, 200); // another method
        QVERIFY(m_server->reset());
        QCOMPARE(testsupport::waitFor(HttpClient::head(url)).status, 200);
        QVERIFY(!m_server->inject({{"count", 1}})); // no path
    }

    // A head without end: the status line, then header lines for as long as the client reads, never
    // the empty line; the reply is counted as one without end until the client closes.
    void aHeadWithoutEnd()
    {
        QVERIFY(m_server->inject({{"path", "/data/ok.txt"}, {"status", 200}, {"endlessHead", true}}));
        // Asks the control surface how many endless replies are being sent at this moment.
        const auto sending = [this] { return m_server->control("GET", QStringLiteral("/control/endless"))["sending"]; };
        {
            // The inner block sets the socket's lifetime: leaving it closes the connection, which
            // is what lets the count go back to 0.
            QTcpSocket client;
            client.connectToHost(QHostAddress::LocalHost, m_server->port());
            QVERIFY(client.waitForConnected(5000));
            client.write("GET /data/ok.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
            QByteArray head;
            // The reply never ends, so the read needs its own stop: 1 MiB, or 5 s without data.
            while (head.size() < 1024 * 1024 && client.waitForReadyRead(5000))
                head += client.readAll();
            QVERIFY2(head.startsWith("HTTP/1.1 200 OK\r\nX-Filler-0: "), head.left(100).constData());
            // 10000 line ends within about 1 MiB means lines of roughly 100 bytes or less: the
            // head grows by many header lines, not by one huge value.
            QVERIFY(head.count("\r\n") > 10000);
            QVERIFY(!head.contains("\r\n\r\n"));
            QCOMPARE(sending(), OJson(1));
        }
        // Retries for a while, because the server learns of the close some time after the client
        // has gone.
        QTRY_COMPARE(sending(), OJson(0));
    }

    void faultMatchesQueryItems()
    {
        // The query in a fault's path is matched by item, not as text: "action=other" gets past it
        // to the normal 404, while "x=1&action=me" matches in spite of the extra item in front.
        QVERIFY(m_server->inject({{"path", "/biblesync/sync.php?action=me"}, {"status", 401}}));
        QCOMPARE(testsupport::waitFor(HttpClient::get(m_server->url("/biblesync/sync.php?action=other"))).status, 404);
        QCOMPARE(testsupport::waitFor(HttpClient::get(m_server->url("/biblesync/sync.php?x=1&action=me"))).status, 401);
    }

    // Requests beyond the limits are answered with {"ok": false, "error"} and the connection closes;
    // the server reads no body it refused.
    void connectionLimits_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        // Deliberately lacks the empty line, so each row can add its own headers and then end the
        // head itself.
        const QByteArray post = "POST /biblesync/sync.php?action=none HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        // One byte over the limit of 4096, and no body is sent: the 413 has to come from the
        // declared length alone. Waiting for the body would end in a 408 instead.
        QTest::newRow("declared body over the limit") << post + "Content-Length: 4097\r\n\r\n" << 413;
        QTest::newRow("declared body of 100 MB") << post + "Content-Length: 104857600\r\n\r\n" + QByteArray(1000, 'x') << 413;
        // 1F400 is hexadecimal for 128000. A chunked request declares no total, so the limit has
        // to be applied to the chunks. The closing zero chunk is never sent.
        QTest::newRow("chunked body over the limit")
            << post + "Transfer-Encoding: chunked\r\n\r\n" + "1F400\r\n" + QByteArray(128000, 'x') << 413;
        // The two headers describe the body's end differently, so the request is refused even
        // though the chunked body itself is well formed.
        QTest::newRow("Transfer-Encoding and Content-Length")
            << post + "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n5\r\nhello\r\n0\r\n\r\n" << 400;
        QTest::newRow("Content-Length not a number") << post + "Content-Length: 5x\r\n\r\nhello" << 400;
        QTest::newRow("two Content-Length values") << post + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nhello!" << 400;
        QTest::newRow("a coding other than chunked") << post + "Transfer-Encoding: gzip\r\n\r\nxx" << 400;
        QTest::newRow("head over the limit") << post + "X-Filler: " + QByteArray(40000, 'y') + "\r\n\r\n" << 431;
        // The empty line is missing, so the server goes on waiting for the head until the 300 ms
        // limit.
        QTest::newRow("head never completed") << QByteArray("GET /data/ok.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n") << 408;
        // Only 10 of the 100 declared bytes arrive, so this one runs into the body time limit
        // instead.
        QTest::newRow("body never completed") << post + "Content-Length: 100\r\n\r\n0123456789" << 408;
        // Exactly 4096 bytes are still accepted. The 405 shows that the request got past the
        // limits and was turned down only by the routing.
        QTest::newRow("body at the limit is served")
            << post + "Connection: close\r\nContent-Length: 4096\r\n\r\n" + QByteArray(4096, 'x') << 405;
        QTest::newRow("chunked body within the limit is served")
            << post + "Connection: close\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n" << 405;
    }
    void connectionLimits()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        const testsupport::RawReply reply = exchange(request);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.header("Connection"), QByteArray("close"));
        // Checked for the 405 rows too: an accepted request that no route takes gets the same JSON
        // error form.
        const auto json = Json::parse(reply.body);
        QVERIFY2(json && (*json)["ok"] == false && (*json)["error"].is_string(), reply.body.constData());
        // Refused requests never reach the request record.
        QCOMPARE(m_limited->requests().size(), status == 405 ? 1 : 0); // (no route takes a POST there)
    }

    // An open connection with no request is closed after the head time limit, also after a reply.
    void idleConnectionsAreClosed()
    {
        QTcpSocket idle;
        idle.connectToHost(QHostAddress::LocalHost, m_limited->port());
        QVERIFY(idle.waitForConnected(5000));
        QVERIFY(idle.state() == QAbstractSocket::ConnectedState);
        QVERIFY(idle.waitForDisconnected(5000));
        // A connection that never sent anything is closed without a reply, unlike the half-sent
        // head in connectionLimits_data(), which is answered with 408.
        QVERIFY(idle.readAll().isEmpty());

        QTcpSocket kept;
        kept.connectToHost(QHostAddress::LocalHost, m_limited->port());
        QVERIFY(kept.waitForConnected(5000));
        for (int i = 0; i < 3; ++i) { // requests in time are answered on the same connection
            kept.write("GET /data/ok.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
            QByteArray reply;
            // A reply may arrive in several pieces. The connection stays open, so the end is
            // recognised by the body's text and not by a close.
            while (!reply.endsWith("fine") && kept.waitForReadyRead(5000))
                reply += kept.readAll();
            QVERIFY2(reply.startsWith("HTTP/1.1 200"), reply.constData());
        }
        // The time limit applies again after the last reply, so keeping a connection alive does
        // not keep it open for good.
        QVERIFY(kept.waitForDisconnected(5000));
    }

    // The server's own parse of request bodies (the control surface here) has the JSON nesting limit
    // and takes nothing after the value: not after a NUL byte either.
    void deepRequestBodiesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("body");
        const QByteArray fault = "{\"path\":\"/x\",\"status\":500}";
        // The explicit length is needed: without it the text would end at its leading NUL and the
        // row would send just the valid fault. The 12 bytes are the NUL, ten characters and the
        // literal's own terminator.
        QTest::newRow("a fault, NUL, then text") << fault + QByteArray("\0garbage{{{", 12);
        QTest::newRow("a fault, then a letter") << fault + "x";
        // The brackets balance and both path and status are present, so only the nesting gives a
        // reason to refuse it.
        QTest::newRow("100000 deep, then a member")
            << "{\"path\":\"/x\",\"a\":" + QByteArray(100000, '[') + QByteArray(100000, ']') + ",\"status\":500}";
        QTest::newRow("300 deep") << "{\"path\":\"/x\",\"a\":" + QByteArray(300, '[') + QByteArray(300, ']') + "}";
        QTest::newRow("cut short, 200000 deep") << QByteArray(200000, '{');
    }
    void deepRequestBodiesAreRefused()
    {
        QFETCH(QByteArray, body);
        // Content-Length is taken from size(), which counts NUL bytes, so the server receives
        // everything after the NUL as part of the body.
        const QByteArray request = "POST /control/fault HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                                   "Content-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        const testsupport::RawReply reply = parseRawReply(rawExchange(m_server->controlPort(), request));
        QCOMPARE(reply.status, 400);
        QVERIFY(m_server->reset()); // still serving
    }

    // An upload's sync snapshot is kept as the exact text of the body's last "data" object, with its
    // whole-number "updatedAt"; any other body is refused and keeps nothing.
    void snapshotsAreKeptAsSent_data()
    {
        // The members of the upload's JSON object, without the outer braces; the test adds those.
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<QByteArray>("kept"); // the download's text; empty: refused
        QTest::newRow("spacing kept") << QByteArray(R"("data":{ "b" : [1, 2] ,"a":"\u00e9"},"updatedAt":7)")
                                      << QByteArray(R"({"ok":true,"data":{ "b" : [1, 2] ,"a":"\u00e9"},"updatedAt":7})");
        QTest::newRow("the last data counts") << QByteArray(R"("data":{"old":1},"updatedAt":1,"data":{"new":2})")
                                              << QByteArray(R"({"ok":true,"data":{"new":2},"updatedAt":1})");
        // The earlier object is not used as a fallback: the last "data" decides, and an array is
        // refused.
        QTest::newRow("the last data no object") << QByteArray(R"("data":{"a":1},"data":[1],"updatedAt":1)") << QByteArray();
        QTest::newRow("a real time") << QByteArray(R"("data":{},"updatedAt":5.5)") << QByteArray();
        QTest::newRow("no time") << QByteArray(R"("data":{})") << QByteArray();
        QTest::newRow("cut short") << QByteArray(R"("data":{"a":[1,2)") << QByteArray();
        QTest::newRow("300 deep") << "\"data\":{\"a\":" + QByteArray(300, '[') + QByteArray(300, ']') + "},\"updatedAt\":1"
                                  << QByteArray();
    }
    void snapshotsAreKeptAsSent()
    {
        QFETCH(QByteArray, members);
        QFETCH(QByteArray, kept);
        // Refused rows expect an empty snapshot even when an earlier row stored one for the same
        // address, so they depend on the account's state being cleared between rows.
        QVERIFY(!m_server->control("POST", "/control/account/seed", {{"email", "s@example.com"}}).is_null());
        const OJson session = m_server->control("POST", "/control/account/session", {{"email", "s@example.com"}});
        const QByteArray body = '{' + members + '}';
        const QByteArray upload = "POST /biblesync/sync.php?action=upload HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                  "Connection: close\r\nAuthorization: Bearer "
            + QByteArray::fromStdString(session.value("token", "")) + "\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        QCOMPARE(parseRawReply(rawExchange(m_server->port(), upload)).status, kept.isEmpty() ? 400 : 200);
        // Reads the stored text back through the control port, independently of the reply to the
        // upload.
        const testsupport::RawReply stored =
            parseRawReply(get(m_server->controlPort(), "/control/sync/snapshot?email=s%40example.com"));
        QCOMPARE(stored.status, 200);
        // Compared byte for byte. A refused upload leaves the state of an account that has never
        // uploaded: null data and time 0.
        QCOMPARE(stored.body, kept.isEmpty() ? QByteArray(R"({"ok":true,"data":null,"updatedAt":0})") : kept);
    }

    // The record keeps small bodies only, and never a password member.
    void theRecordKeepsNoPasswordAndNoLargeBody_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("kept");
        QTest::newRow("small JSON") << QByteArray(R"({"email":"a@b.c"})") << QByteArray(R"({"email":"a@b.c"})");
        // The member is removed at each depth, while its surroundings stay: "x" is kept as an
        // empty object.
        QTest::newRow("password members") << QByteArray(R"({"email":"a@b.c","password":"secret-1","x":{"password":"secret-2"}})")
                                          << QByteArray(R"({"email":"a@b.c","x":{}})");
        // Text that is not JSON has no members to take out, so the whole body is left out of the
        // record.
        QTest::newRow("not JSON, naming a password") << QByteArray("email=a&password=secret-3") << QByteArray();
        // One byte over the limit: 16 x 1024 + 1.
        QTest::newRow("over 16 KiB") << QByteArray(16385, 'z') << QByteArray();
    }
    void theRecordKeepsNoPasswordAndNoLargeBody()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, kept);
        // The reply does not matter here; the request is recorded even though no route takes this
        // action.
        testsupport::waitFor(HttpClient::send("POST", m_server->url("/biblesync/sync.php?action=none"), body));
        const auto requests = m_server->requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].body, kept);
        // The size is that of the body as sent, so it stays 16385 for the large row although its
        // text was dropped.
        QCOMPARE(requests[0].bodyBytes, body.size());
    }

    void recordsWhatClientsSent()
    {
        HttpOptions options;
        options.headers = {{"X-First", "1"}, {"X-Second", "2"}};
        testsupport::waitFor(HttpClient::get(m_server->url("/data/ok.txt?b=2&a=%C3%A9"), options));
        const auto requests = m_server->requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, QByteArray("GET"));
        // The record has the target as it was sent: the percent codes are not decoded and b still
        // comes before a.
        QCOMPARE(requests[0].target, QString("/data/ok.txt?b=2&a=%C3%A9"));
        // Looked up in lower case although sent as X-First, so the lookup must disregard case.
        QCOMPARE(requests[0].header("x-first"), QByteArray("1"));
        QStringList names;
        for (const auto &[name, value] : requests[0].headers)
            names << QString::fromLatin1(name);
        // indexOf() gives -1 for a missing name. X-First is known to be present from the check
        // above, and a missing X-Second would make the right side -1 and fail.
        QVERIFY(names.indexOf("X-First") < names.indexOf("X-Second"));
        QVERIFY(m_server->reset());
        QVERIFY(m_server->requests().isEmpty());
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so the moc output has to be included after
// it; without that include the meta-object code would be missing at link time.
VELTRANE_TEST_GUILESS_MAIN(TestLocalServer)
#include "tst_localserver.moc"
