#pragma once
// Runs the local server (tools/local-server) for one test: ephemeral loopback ports, a temporary
// state folder, and a files folder the test names (or a temporary one). Stops it when destroyed.
//
//     testsupport::LocalServer server(filesDir);
//     QVERIFY2(server.isReady(), qPrintable(server.errorText()));
//     QVERIFY(server.inject({{"path", "/x.json"}, {"delayMs", 2000}}));
//     ... HttpClient::get(server.url("/x.json")) ...
//     QCOMPARE(server.requests().size(), 1);

#include "platform/HttpClient.h"
#include "platform/Json.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

namespace testsupport {

// A request as the server received it.
struct RecordedRequest
{
    QByteArray method;
    QString target; // path and query as sent
    HttpHeaderList headers;
    QByteArray body;      // as the server's record keeps it: small bodies only, never a password
    qint64 bodyBytes = 0; // the size of the body as it was sent
    QByteArray header(QByteArrayView name) const; // by name in any case; empty when absent
};

// One reply read off a raw connection.
struct RawReply
{
    int status = 0;
    HttpHeaderList headers;
    QByteArray body; // everything after the head
    QByteArray header(QByteArrayView name) const;
};

// Sends raw request bytes to 127.0.0.1:port and reads until the server closes or 5 s pass. Send
// "Connection: close" so the server closes after its reply.
QByteArray rawExchange(quint16 port, const QByteArray &request);
RawReply parseRawReply(const QByteArray &bytes);

class LocalServer
{
public:
    // arguments go to the server as well (shorter limits: "--head-timeout-ms", "300", ...).
    explicit LocalServer(const QString &filesDir = QString(), const QStringList &arguments = {});
    ~LocalServer();
    LocalServer(const LocalServer &) = delete;
    LocalServer &operator=(const LocalServer &) = delete;

    bool isReady() const { return m_port != 0; }
    QString errorText() const { return m_error; }
    QString filesDir() const { return m_filesDir; }
    QString stateDir() const;
    quint16 port() const { return m_port; }
    quint16 controlPort() const { return m_controlPort; }
    // The TLS port when the server was started with "--tls-port", else 0.
    quint16 tlsPort() const { return m_tlsPort; }
    QUrl baseUrl() const;                              // http://127.0.0.1:<port>
    QUrl url(const QString &pathAndQuery) const;       // "/a/b.json?x=1" on the main port
    QUrl controlUrl(const QString &pathAndQuery) const; // on the control port

    // Writes a file under the files folder. Its modification time moves at least a second past the
    // previous one, so ETag and Last-Modified change even for a rewrite within the same second.
    void putFile(const QString &relative, const QByteArray &bytes);

    // A fault for the next requests matching fault["path"]; see tools/local-server/core/Faults.h.
    bool inject(const OJson &fault);
    bool reset();
    QList<RecordedRequest> requests();
    // How many recorded requests had this method and target (path and query as sent).
    int requestCount(const QByteArray &method, const QString &target);
    // A control call; the reply's JSON, or null when it failed.
    OJson control(const QByteArray &method, const QString &path, const OJson &body = nullptr);
    // Moves the server's clock of what expires (sessions, flows, reset requests) forward.
    bool advanceClock(qint64 ms);
    // The server's process id (its resident memory can be read from /proc).
    qint64 processId() const { return m_process.processId(); }
    // What the server printed so far.
    QString log() const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QTemporaryDir> m_ownFiles;
    QString m_filesDir;
    QProcess m_process;
    quint16 m_port = 0;
    quint16 m_controlPort = 0;
    quint16 m_tlsPort = 0;
    QString m_error;
};

} // namespace testsupport
