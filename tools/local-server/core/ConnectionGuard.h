#pragma once
// Limits on every connection, watched before Qt's request parser reads the bytes (the parser keeps
// a whole body in memory and has no time limits of its own):
// - the head of a request must be complete within the head time limit and below the head size limit
//   (408, 431), and so must the wait for the next request on an open connection (closed silently);
// - a body must be complete within the body time limit (408) and below the body size limit (413:
//   a declared length above it is refused at once; a chunked body is counted as it arrives); a sync
//   upload, which carries a whole snapshot, has a limit of its own;
// - a request carrying both Transfer-Encoding and Content-Length, several Content-Length values,
//   a Content-Length that is not a number, or a transfer coding other than chunked is refused (400).
// A refusal answers {"ok": false, "error"} with "Connection: close", stops the parser, reads and drops
// whatever the client still sends for a short while (so that it reads the answer rather than a reset)
// and then closes.

#include "services/SyncConfig.h"

#include <QByteArray>
#include <QObject>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTimer>
#include <optional>

class QTcpSocket;

struct ConnectionLimits
{
    qint64 maxBodyBytes = 8 * 1024 * 1024; // the largest account reply body is a 2 MB photo in base64
    // A sync upload carries the account's whole snapshot: the limit the application keeps to as well.
    qint64 maxSnapshotBodyBytes = SyncConfig::maxSnapshotBytes;
    qint64 maxHeadBytes = 32 * 1024;
    int headTimeoutMs = 10000;
    int bodyTimeoutMs = 30000;
    int drainMs = 5000; // how long a refused client may go on sending
};

// A listening socket whose connections each get a ConnectionGuard before anyone reads them. With a TLS
// configuration each connection is a TLS server socket, handed on once its handshake succeeded (the
// head time limit covers the handshake); a failed handshake closes it unread.
class GuardedTcpServer : public QTcpServer
{
    Q_OBJECT
public:
    explicit GuardedTcpServer(const ConnectionLimits &limits, std::optional<QSslConfiguration> tls = std::nullopt,
                              QObject *parent = nullptr);

protected:
    void incomingConnection(qintptr handle) override;

private:
    ConnectionLimits m_limits;
    std::optional<QSslConfiguration> m_tls;
};

class ConnectionGuard : public QObject
{
    Q_OBJECT
public:
    // The parser handed the socket's request on: no limit runs while it is answered.
    static void requestTaken(QTcpSocket *socket);
    // The answer is out and the connection stays open: the wait for the next request begins.
    static void answerSent(QTcpSocket *socket);

private:
    friend class GuardedTcpServer;
    ConnectionGuard(QTcpSocket *socket, const ConnectionLimits &limits);
    static ConnectionGuard *of(QTcpSocket *socket);

    enum class State { Head, Body, Parsing, Answering, Refused };

    void onReadyRead();
    void readHead(const QByteArray &bytes);
    void countBody(qint64 bytes);
    void onTimeout();
    void refuse(int status, const QString &message);
    void drain();
    void enter(State state, int timeoutMs);

    QTcpSocket *m_socket;
    ConnectionLimits m_limits;
    State m_state = State::Head;
    QByteArray m_head;          // the head read so far
    qint64 m_bodyLength = 0;    // declared; -1 for a chunked body
    qint64 m_bodyReceived = 0;  // bytes after the head (chunk framing included)
    qint64 m_bodyLimit = 0;     // of the request being read
    QTimer m_timer;
};
