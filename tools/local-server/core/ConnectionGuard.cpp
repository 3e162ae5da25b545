/*
 * Watches the bytes of an accepted socket ahead of Qt's parser and refuses a request whose head,
 * body or framing breaks a limit. A guard goes from Head to Body, or straight to Parsing when no
 * body is declared, then to Answering and back to Head, with one timer that is restarted or
 * stopped at each change. Until it refuses, it just peeks at or counts bytes, so the parser still
 * gets them. A refusal cuts the parser off, and the guard then reads the socket itself.
 * requestTaken and answerSent have to bracket an answer, because they stop the timer and start the
 * wait for the next request.
 */
#include "core/ConnectionGuard.h"

#include <QUrl>
#include <QUrlQuery>

#include "core/HttpMessage.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <algorithm>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#endif

namespace {
// Chunk sizes and line ends travel with a chunked body; a body of the limit may bring this much more.
constexpr qint64 chunkFramingAllowance = 64 * 1024;

// Where the head ends: the index after its empty line, or -1.
qsizetype headEnd(const QByteArray &bytes)
{
    // Tests what follows a line feed for a second line end, with or without a carriage return. In
    // "GET / HTTP/1.1\r\n\r\n" the first line feed is at 15, so next is 16, the pair there matches
    // and the result is 18.
    for (qsizetype i = bytes.indexOf('\n'); i >= 0; i = bytes.indexOf('\n', i + 1)) {
        const qsizetype next = i + 1;
        if (next < bytes.size() && bytes[next] == '\n')
            return next + 1;
        if (next + 1 < bytes.size() && bytes[next] == '\r' && bytes[next + 1] == '\n')
            return next + 2;
    }
    return -1;
}

// How the body of a request is framed, or what is wrong with its framing.
struct Framing
{
    bool chunked = false;
    // Also 0 for a chunked body, so chunked has to be tested before this is read as "no body".
    qint64 length = 0;
    // Empty when the framing is understood; otherwise the other fields are not to be used.
    QString problem;
};

// Whether the request line is a sync upload, "POST /biblesync/sync.php?...action=upload...".
bool isSnapshotUpload(const QByteArray &head)
{
    const QList<QByteArray> parts = head.left(head.indexOf('\n')).trimmed().split(' ');
    // A second space between the parts makes a fourth, empty part; such a line counts as no upload
    // and gets the ordinary body limit.
    if (parts.size() != 3 || parts[0] != "POST")
        return false;
    const QUrl target(QString::fromLatin1(parts[1]));
    return target.path() == QLatin1String("/biblesync/sync.php")
        && QUrlQuery(target).queryItemValue(QStringLiteral("action")) == QLatin1String("upload");
}

// Stops at the first problem found. Content-Length values may repeat if they agree: 5 and 5 pass,
// 5 and 6 do not.
Framing framingOf(const QByteArray &head)
{
    Framing framing;
    std::optional<qint64> length;
    QByteArray codings;
    bool transferEncoding = false;
    const QList<QByteArray> lines = head.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) { // the first line is the request line
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            // 18 digits fit a qint64, so toLongLong below cannot overflow. The digit test also
            // turns away "+5", "-1" and "5, 5".
            bool ok = value.size() <= 18 && !value.isEmpty();
            for (const char c : value)
                ok = ok && c >= '0' && c <= '9';
            if (!ok) {
                framing.problem = QStringLiteral("Content-Length is not a number.");
                return framing;
            }
            const qint64 declared = value.toLongLong();
            if (length && *length != declared) {
                framing.problem = QStringLiteral("The request has conflicting Content-Length values.");
                return framing;
            }
            length = declared;
        } else if (name == "transfer-encoding") {
            transferEncoding = true;
            // Repeated header lines become one list, so the check below sees the last coding of
            // the whole request: "chunked" followed by "gzip" gives "chunked,gzip" and is refused.
            codings += (codings.isEmpty() ? "" : ",") + value.toLower();
        }
    }
    if (transferEncoding && length) {
        framing.problem = QStringLiteral("A request may not carry both Transfer-Encoding and Content-Length.");
        return framing;
    }
    if (transferEncoding) {
        if (codings.split(',').last().trimmed() != "chunked") {
            framing.problem = QStringLiteral("Only the chunked transfer coding is understood.");
            return framing;
        }
        framing.chunked = true;
    }
    framing.length = length.value_or(0);
    return framing;
}
} // namespace

GuardedTcpServer::GuardedTcpServer(const ConnectionLimits &limits, std::optional<QSslConfiguration> tls, QObject *parent)
    : QTcpServer(parent), m_limits(limits), m_tls(std::move(tls))
{
}

void GuardedTcpServer::incomingConnection(qintptr handle)
{
    if (m_tls) {
        auto *socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(handle)) {
            delete socket;
            return;
        }
        socket->setSslConfiguration(*m_tls);
        new ConnectionGuard(socket, m_limits);
        // The HTTP server learns of the connection here, after the handshake, so it is never given
        // an unencrypted one.
        connect(socket, &QSslSocket::encrypted, this, [this, socket] { addPendingConnection(socket); });
        connect(socket, &QSslSocket::errorOccurred, socket, [socket] {
            if (!socket->isEncrypted())
                socket->abort();
        });
        // A socket whose handshake did not finish was never handed on, so it is deleted here;
        // otherwise it would stay a child of the server for the server's lifetime.
        connect(socket, &QSslSocket::disconnected, socket, [socket] {
            if (!socket->isEncrypted())
                socket->deleteLater();
        });
        socket->startServerEncryption();
        return;
    }
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    // Connected to readyRead before the parser is, so it sees every byte first.
    new ConnectionGuard(socket, m_limits);
    addPendingConnection(socket);
}

// The guard is a child of the socket: it is destroyed with it, and of() finds it among the
// socket's children. Its head timer runs from construction, before any byte has arrived.
ConnectionGuard::ConnectionGuard(QTcpSocket *socket, const ConnectionLimits &limits)
    : QObject(socket), m_socket(socket), m_limits(limits)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5 % early
    connect(&m_timer, &QTimer::timeout, this, &ConnectionGuard::onTimeout);
    connect(socket, &QTcpSocket::readyRead, this, &ConnectionGuard::onReadyRead);
    enter(State::Head, m_limits.headTimeoutMs);
}

ConnectionGuard *ConnectionGuard::of(QTcpSocket *socket)
{
    return socket ? socket->findChild<ConnectionGuard *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void ConnectionGuard::requestTaken(QTcpSocket *socket)
{
    // A refused connection stays refused: entering Answering would stop the drain timer that
    // finally closes it.
    if (ConnectionGuard *guard = of(socket); guard && guard->m_state != State::Refused)
        guard->enter(State::Answering, 0);
}

void ConnectionGuard::answerSent(QTcpSocket *socket)
{
    ConnectionGuard *guard = of(socket);
    if (!guard || guard->m_state != State::Answering)
        return;
    guard->m_head.clear();
    guard->m_bodyReceived = 0;
    guard->enter(State::Head, guard->m_limits.headTimeoutMs);
}

// State changes go through here, so a timer started for one state cannot fire in the next. A
// timeout of 0 means no limit.
void ConnectionGuard::enter(State state, int timeoutMs)
{
    m_state = state;
    if (timeoutMs > 0)
        m_timer.start(timeoutMs);
    else
        m_timer.stop();
}

// Runs before the parser reads: the bytes available are the ones it has not seen yet.
void ConnectionGuard::onReadyRead()
{
    switch (m_state) {
    case State::Head:
        readHead(m_socket->peek(m_socket->bytesAvailable()));
        break;
    case State::Body:
        countBody(m_socket->bytesAvailable());
        break;
    case State::Parsing:
    case State::Answering: // the next request's first bytes; the parser has it
        break;
    case State::Refused:
        drain();
        break;
    }
}

void ConnectionGuard::readHead(const QByteArray &bytes)
{
    // Stores at most the limit plus 4 bytes, however much arrives at once. With a limit of 32768,
    // 32000 bytes held and 2000 new ones, 772 are kept and the other 1228 enter only the body
    // count below.
    const QByteArray kept = bytes.left(std::max<qint64>(0, m_limits.maxHeadBytes + 4 - m_head.size()));
    m_head += kept;
    // Left in place, "\r\n\r\n" would pass for a complete, empty head. Removing them also keeps
    // m_head empty, which onTimeout takes as "no request begun".
    while (m_head.startsWith('\r') || m_head.startsWith('\n')) // blank lines between requests
        m_head.remove(0, 1);
    const qsizetype end = headEnd(m_head);
    // Without an end the head may still grow up to the limit, so this waits for the next read.
    if (end < 0 || end > m_limits.maxHeadBytes) {
        if (end >= 0 || m_head.size() > m_limits.maxHeadBytes)
            refuse(431, QStringLiteral("The request head is too large."));
        return;
    }
    // What came after the head in this read belongs to the body.
    const qint64 bodyBytesHere = (m_head.size() - end) + (bytes.size() - kept.size());
    const Framing framing = framingOf(m_head.left(end));
    // Reads the request line from m_head, so it has to come before the clear.
    m_bodyLimit = isSnapshotUpload(m_head) ? m_limits.maxSnapshotBodyBytes : m_limits.maxBodyBytes;
    m_head.clear();
    if (!framing.problem.isEmpty()) {
        refuse(400, framing.problem);
        return;
    }
    // A length equal to the limit passes. A chunked body has length 0 here and is checked in
    // countBody instead.
    if (framing.length > m_bodyLimit) {
        refuse(413, QStringLiteral("The request body is too large."));
        return;
    }
    m_bodyReceived = 0;
    if (!framing.chunked && framing.length == 0) {
        enter(State::Parsing, m_limits.headTimeoutMs);
        return;
    }
    m_bodyLength = framing.chunked ? -1 : framing.length;
    enter(State::Body, m_limits.bodyTimeoutMs);
    // These bytes came in the same read as the head and are counted now; a small request can so
    // pass from Head through Body to Parsing in one call.
    countBody(bodyBytesHere);
}

void ConnectionGuard::countBody(qint64 bytes)
{
    m_bodyReceived += bytes;
    if (m_bodyLength < 0) { // chunked: its end is seen by the parser, which then hands the request on
        // With a body limit of 8388608 bytes, refusal starts above 8454144.
        if (m_bodyReceived > m_bodyLimit + chunkFramingAllowance)
            refuse(413, QStringLiteral("The request body is too large."));
        return;
    }
    // A read may bring more than the declared body, hence not a test for equality. For a length of
    // 10, reads of 4 and 6 bytes reach Parsing on the second.
    if (m_bodyReceived >= m_bodyLength)
        enter(State::Parsing, m_limits.headTimeoutMs);
}

void ConnectionGuard::onTimeout()
{
    if (m_state == State::Refused) {
        m_socket->abort();
        return;
    }
    if (m_state == State::Head && m_head.isEmpty()) { // an open connection with no request: just close
        m_socket->disconnectFromHost();
        return;
    }
    refuse(408, QStringLiteral("The request did not arrive in time."));
}

void ConnectionGuard::refuse(int status, const QString &message)
{
    // Comes first, so that the state is Refused and the drain time is running before anything else
    // happens on the socket.
    enter(State::Refused, m_limits.drainMs);
    // The parser reads nothing more, and what the socket kept for it is let go.
    QObject::disconnect(m_socket, &QTcpSocket::readyRead, nullptr, nullptr);
    // Inside an open transaction the socket would go on keeping the bytes that drain reads.
    if (m_socket->isTransactionStarted())
        m_socket->commitTransaction();
    // The disconnect above also removed the guard's own connection, so draining needs a new one.
    connect(m_socket, &QTcpSocket::readyRead, this, &ConnectionGuard::drain);

    const Response answer = Response::error(status, message);
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    for (const auto &[name, value] : answer.headers)
        head += name + ": " + value + "\r\n";
    head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n";
    m_socket->write(head + answer.body);
    // Once the answer is out, only the sending side closes: the client may still be sending.
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
        if (m_socket->bytesToWrite() > 0)
            return;
#ifdef Q_OS_UNIX
        ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR);
#else
        m_socket->disconnectFromHost();
#endif
    });
    // Bytes already waiting may raise no further readyRead, so they are dropped now.
    drain();
}

void ConnectionGuard::drain()
{
    char buffer[64 * 1024];
    while (m_socket->read(buffer, sizeof buffer) > 0) {
    }
}
