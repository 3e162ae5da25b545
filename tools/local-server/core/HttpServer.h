#pragma once
// One listening port: parses requests (Qt's HTTP server module) behind the connection limits of
// ConnectionGuard, routes them, and writes the reply itself on the socket, so faults can delay it,
// stall or cut its body, or leave out its length. A reply worked out on another thread (a password
// hash) is sent when it is ready; the port serves other requests meanwhile.

#include "core/ConnectionGuard.h"
#include "core/Faults.h"
#include "core/Router.h"

#include <QAbstractHttpServer>

class RequestRecord;

class HttpServer : public QAbstractHttpServer
{
    Q_OBJECT
public:
    // faults and record may be null (the control port has neither).
    HttpServer(QString name, Router &router, Faults *faults, RequestRecord *record, bool logRequests,
               const ConnectionLimits &limits = {});
    // Listens with the connection limits, over TLS when a configuration is given; the port bound, or 0.
    quint16 listen(const QHostAddress &address, quint16 port, const std::optional<QSslConfiguration> &tls = std::nullopt);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    // What the reply to one request needs to know of it.
    struct Exchange
    {
        QByteArray method;
        QString encodedPath;
        bool keepAlive = true;
        std::optional<Fault> fault;
    };
    void answer(QTcpSocket *socket, const Exchange &exchange, Response response);

    ConnectionLimits m_limits;
    QString m_name;
    Router &m_router;
    Faults *m_faults;
    RequestRecord *m_record;
    bool m_logRequests;
};
