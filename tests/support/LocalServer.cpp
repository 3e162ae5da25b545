/*
 * Runs a local server program as a child process for a test and steers it over a second, control
 * port. The constructor starts the program and polls its log file until the ports appear there; on
 * failure it leaves a text in m_error instead. Control operations all pass through control(),
 * which writes a plain HTTP request to a socket and parses the raw reply, so they need the ports
 * found at start. The destructor stops the process.
 */
#include "LocalServer.h"

#include "TestSupport.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>
#include <QtTest/QtTest>

#include <csignal>
#include <sys/prctl.h>

namespace testsupport {

QByteArray RecordedRequest::header(QByteArrayView name) const
{
    return headerValue(headers, name);
}

QByteArray RawReply::header(QByteArrayView name) const
{
    return headerValue(headers, name);
}

// Reads until the peer closes the connection or five seconds have passed, whichever comes first. A
// request should therefore ask for "Connection: close"; on a connection kept open the call takes
// the full five seconds. An empty result means that no connection was made or nothing arrived.
QByteArray rawExchange(quint16 port, const QByteArray &request)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return {};
    socket.write(request);
    QByteArray reply;
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired() && socket.state() == QAbstractSocket::ConnectedState) {
        socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        reply += socket.readAll();
    }
    reply += socket.readAll();
    return reply;
}

// Without the blank line that ends the headers, the reply comes back with its defaults. The body
// is everything after that line, as received: neither Content-Length nor a chunked encoding is
// applied.
RawReply parseRawReply(const QByteArray &bytes)
{
    RawReply reply;
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    if (end < 0)
        return reply;
    // Splitting at the line feed leaves a carriage return on each line, which trimmed() removes.
    // "HTTP/1.1 200 OK" then splits into three parts, and the second gives the status 200.
    const QList<QByteArray> lines = bytes.left(end).split('\n');
    const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
    if (statusLine.size() >= 2)
        reply.status = statusLine[1].toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            reply.headers.emplaceBack(lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed());
    }
    reply.body = bytes.mid(end + 4);
    return reply;
}

LocalServer::LocalServer(const QString &filesDir, const QStringList &arguments)
{
    if (filesDir.isEmpty()) {
        m_ownFiles = std::make_unique<QTemporaryDir>();
        m_filesDir = m_ownFiles->path();
    } else {
        m_filesDir = QDir(filesDir).absolutePath();
    }
    const QString program = QString::fromLocal8Bit(qgetenv("VELTRANE_LOCAL_SERVER"));
    if (program.isEmpty() || !QFileInfo(program).isExecutable()) {
        m_error = QStringLiteral("no local server at VELTRANE_LOCAL_SERVER='%1'").arg(program);
        return;
    }
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Output goes to a file rather than a pipe, so log() can read it whole as often as needed and
    // the server cannot stall on a full pipe.
    m_process.setStandardOutputFile(m_dir.filePath(QStringLiteral("server.log")));
    // A test killed on a timeout or a crash must not leave its server running (and holding whatever
    // the test run inherited).
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // Port 0 lets the system pick free ports, so servers of tests running side by side do not
    // collide; the chosen numbers are read back from the log.
    m_process.start(program, QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--control-port"),
                                         QStringLiteral("0"), QStringLiteral("--state"), stateDir(),
                                         QStringLiteral("--files"), m_filesDir}
                                 + arguments);
    if (!m_process.waitForStarted(5000)) {
        m_error = QStringLiteral("the local server did not start: ") + m_process.errorString();
        return;
    }
    static const QRegularExpression listening(QStringLiteral("^listening on (\\d+)$"),
                                              QRegularExpression::MultilineOption);
    static const QRegularExpression controlLine(QStringLiteral("^control on (\\d+)$"),
                                                QRegularExpression::MultilineOption);
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        const QString output = log();
        const auto ready = listening.match(output);
        const auto control = controlLine.match(output);
        // Both lines must be there, since the server may be caught between printing one and the
        // other.
        if (ready.hasMatch() && control.hasMatch()) {
            static const QRegularExpression tlsLine(QStringLiteral("^tls on (\\d+)$"), QRegularExpression::MultilineOption);
            m_controlPort = quint16(control.captured(1).toUInt());
            m_port = quint16(ready.captured(1).toUInt());
            // With no such line in the log the capture is empty and the port becomes 0.
            m_tlsPort = quint16(tlsLine.match(output).captured(1).toUInt());
            return;
        }
        // The wait of 20 ms also paces the polling, and notices at once when the server ends
        // early.
        if (m_process.state() == QProcess::NotRunning || m_process.waitForFinished(20)) {
            m_error = QStringLiteral("the local server ended: ") + log();
            return;
        }
    }
    m_error = QStringLiteral("the local server did not report its port: ") + log();
}

LocalServer::~LocalServer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Asks with SIGTERM first and kills only after three seconds. The process is stopped before
    // the members, among them the temporary folders it uses, are destroyed.
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

QString LocalServer::stateDir() const
{
    return m_dir.filePath(QStringLiteral("state"));
}

QUrl LocalServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

QUrl LocalServer::url(const QString &pathAndQuery) const
{
    // The two strings are simply joined, so the path must begin with a slash.
    return QUrl(baseUrl().toString() + pathAndQuery);
}

QUrl LocalServer::controlUrl(const QString &pathAndQuery) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_controlPort).arg(pathAndQuery));
}

void LocalServer::putFile(const QString &relative, const QByteArray &bytes)
{
    const QString path = QDir(m_filesDir).filePath(relative);
    const QFileInfo before(path);
    const QDateTime previous = before.exists() ? before.lastModified() : QDateTime();
    writeFile(path, bytes);
    if (previous.isValid()) {
        // Moves a replaced file's time on by at least one second, so that a comparison in whole
        // seconds sees a change. A file of 12:00:00.400 rewritten at 12:00:00.700 gets
        // 12:00:01.400.
        const QDateTime next = std::max(QDateTime::currentDateTime(), previous.addSecs(1));
        QFile file(path);
        // ReadWrite opens without truncating, so the bytes just written stay.
        if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(next, QFileDevice::FileModificationTime))
            QFAIL(qPrintable(QStringLiteral("cannot set the time of ") + path));
    }
}

// A null body sends an empty payload with length 0. The path goes into the request line as given,
// so it must already be percent-encoded. Any status but 200, or a body that is not JSON, logs a
// warning and gives JSON null, which the callers test with is_null().
OJson LocalServer::control(const QByteArray &method, const QString &path, const OJson &body)
{
    const QByteArray payload = body.is_null() ? QByteArray() : Json::dump(body);
    const QByteArray request = method + ' ' + path.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        + "Connection: close\r\nContent-Type: application/json\r\nContent-Length: "
        + QByteArray::number(payload.size()) + "\r\n\r\n" + payload;
    const RawReply reply = parseRawReply(rawExchange(m_controlPort, request));
    const auto json = Json::parse(reply.body);
    if (reply.status != 200 || !json) {
        qWarning("control %s %s failed: %d %s", method.constData(), qPrintable(path), reply.status,
                 reply.body.constData());
        return nullptr;
    }
    return *json;
}

bool LocalServer::advanceClock(qint64 ms)
{
    return !control("POST", QStringLiteral("/control/clock"), {{"advanceMs", ms}}).is_null();
}

bool LocalServer::inject(const OJson &fault)
{
    return !control("POST", QStringLiteral("/control/fault"), fault).is_null();
}

bool LocalServer::reset()
{
    return !control("POST", QStringLiteral("/control/reset"), OJson::object()).is_null();
}

QList<RecordedRequest> LocalServer::requests()
{
    QList<RecordedRequest> list;
    const OJson reply = control("GET", QStringLiteral("/control/requests"));
    // A failed request looks the same as a server that has recorded nothing: an empty list.
    if (!reply.is_object() || !reply.contains("requests"))
        return list;
    for (const OJson &entry : reply["requests"]) {
        RecordedRequest request;
        request.method = QByteArray::fromStdString(entry.value("method", ""));
        request.target = QString::fromStdString(entry.value("target", ""));
        request.body = QByteArray::fromStdString(entry.value("body", ""));
        request.bodyBytes = entry.value("bodyBytes", qint64(0));
        for (const OJson &pair : entry["headers"])
            request.headers.emplaceBack(QByteArray::fromStdString(pair[0].get<std::string>()),
                                        QByteArray::fromStdString(pair[1].get<std::string>()));
        list.append(request);
    }
    return list;
}

// Fetches the whole record anew on each call. The target must match exactly, query included, so
// "/a" does not count "/a?x=1".
int LocalServer::requestCount(const QByteArray &method, const QString &target)
{
    int count = 0;
    for (const RecordedRequest &request : requests())
        count += request.method == method && request.target == target;
    return count;
}

QString LocalServer::log() const
{
    return QString::fromUtf8(readFile(m_dir.filePath(QStringLiteral("server.log"))));
}

} // namespace testsupport
