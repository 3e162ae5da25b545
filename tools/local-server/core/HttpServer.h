#pragma once
// One listening port: parses requests (Qt's HTTP server module), routes them, and writes the reply
// itself on the socket, so faults can delay it, stall or cut its body, or leave out its length.

#include "core/Faults.h"
#include "core/Router.h"

#include <QAbstractHttpServer>

class RequestRecord;

class HttpServer : public QAbstractHttpServer
{
    Q_OBJECT
public:
    // faults and record may be null (the control port has neither).
    HttpServer(QString name, Router &router, Faults *faults, RequestRecord *record, bool logRequests);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    QString m_name;
    Router &m_router;
    Faults *m_faults;
    RequestRecord *m_record;
    bool m_logRequests;
};
