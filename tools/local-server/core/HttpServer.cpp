#include "core/HttpServer.h"

#include "core/ResponseWriter.h"
#include "core/ServerContext.h"

#include <QHttpServerRequest>
#include <QTcpSocket>
#include <cstdio>

namespace {
QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    case QHttpServerRequest::Method::Connect: return "CONNECT";
    case QHttpServerRequest::Method::Trace: return "TRACE";
    default: return "UNKNOWN";
    }
}

Request toRequest(const QHttpServerRequest &request)
{
    Request r;
    r.method = methodName(request.method());
    r.encodedPath = request.url().path(QUrl::FullyEncoded);
    r.path = request.url().path(QUrl::FullyDecoded);
    r.query = request.query();
    r.headers = request.headers();
    r.body = request.body();
    return r;
}
} // namespace

HttpServer::HttpServer(QString name, Router &router, Faults *faults, RequestRecord *record, bool logRequests)
    : m_name(std::move(name)), m_router(router), m_faults(faults), m_record(record), m_logRequests(logRequests)
{
}

bool HttpServer::handleRequest(const QHttpServerRequest &httpRequest, QTcpSocket *socket)
{
    if (!socket->peerAddress().isLoopback()) {
        socket->abort();
        return true;
    }
    const Request request = toRequest(httpRequest);
    if (m_record)
        m_record->add(request);

    std::optional<Fault> fault = m_faults ? m_faults->take(request) : std::nullopt;
    Response response;
    if (fault && fault->reply) {
        response = *fault->reply;
    } else {
        try {
            response = m_router.dispatch(request);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s: %s %s failed: %s\n", qPrintable(m_name), request.method.constData(),
                         qPrintable(request.encodedPath), e.what());
            response = Response::error(500, QStringLiteral("internal error"));
        }
    }
    if (fault)
        fault->applyHeaders(response);
    if (m_logRequests) {
        // The path only: queries and headers may carry tokens and e-mail addresses.
        std::printf("%s %s %s -> %d%s\n", qPrintable(m_name), request.method.constData(),
                    qPrintable(request.encodedPath), response.status, fault ? " (fault)" : "");
        std::fflush(stdout);
    }
    const bool keepAlive = request.header("Connection").compare("close", Qt::CaseInsensitive) != 0;
    ResponseWriter::send(socket, std::move(response), fault ? fault->delivery : Delivery{},
                         request.method == "HEAD", keepAlive);
    return true;
}

void HttpServer::missingHandler(const QHttpServerRequest &, QTcpSocket *socket)
{
    socket->abort(); // not reached: handleRequest answers every request
}
