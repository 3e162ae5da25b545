#pragma once
// Writes one reply on a socket: waits if asked, sends the head, then the body in chunks as the socket
// drains (files are streamed, never read whole), and stops, stalls, trickles, closes or goes on without
// end as the delivery says.
// Lives as a child of the socket, so a client that goes away takes it along.

#include "core/Faults.h"
#include "core/HttpMessage.h"

#include <QIODevice>
#include <QObject>
#include <QPointer>
#include <memory>

class QTcpSocket;

class ResponseWriter : public QObject
{
    Q_OBJECT
public:
    static void send(QTcpSocket *socket, Response response, Delivery delivery, bool headOnly, bool keepAlive);
    // Replies without end (body or head) still being sent: each ends when its client closes.
    static int endlessInProgress() { return s_endless; }
    ~ResponseWriter() override;

private:
    ResponseWriter(QTcpSocket *socket, Response response, Delivery delivery, bool headOnly, bool keepAlive);
    void begin();
    void pump();
    void trickle();
    void pumpHead();
    QByteArray endlessChunk(qint64 size);
    void finish();

    QTcpSocket *m_socket;
    Response m_response;
    Delivery m_delivery;
    bool m_headOnly;
    bool m_keepAlive;
    std::unique_ptr<QIODevice> m_body;
    qint64 m_limit = 0; // body bytes to send
    qint64 m_sent = 0;
    static inline int s_endless = 0;
};
