/*
 * Takes requests from Qt's HTTP server, gets a reply for them and passes it to ResponseWriter.
 * listen puts a GuardedTcpServer under Qt's server, so limits apply before parsing. handleRequest
 * converts and records the request, then takes the reply from a matching fault or from the router.
 * A finished reply goes straight to answer; a deferred one gets there through its future, with the
 * Exchange carrying what is still needed of the request. Faults and record may be null, which
 * turns them off.
 */
#include "core/HttpServer.h"

#include "core/ResponseWriter.h"
#include "core/ServerContext.h"

#include <QHttpServerRequest>
#include <QPointer>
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
    // Both forms are kept because decoding loses information: "/a%2Fb" decodes to "/a/b".
    r.encodedPath = request.url().path(QUrl::FullyEncoded);
    r.path = request.url().path(QUrl::FullyDecoded);
    r.query = request.query();
    r.headers = request.headers();
    r.body = request.body();
    return r;
}
} // namespace

HttpServer::HttpServer(QString name, Router &router, Faults *faults, RequestRecord *record, bool logRequests,
                       const ConnectionLimits &limits)
    : m_limits(limits), m_name(std::move(name)), m_router(router), m_faults(faults), m_record(record),
      m_logRequests(logRequests)
{
}

// Returns the port in use, or 0 on failure. Passing port 0 lets the system choose one, and the
// result tells which.
quint16 HttpServer::listen(const QHostAddress &address, quint16 port, const std::optional<QSslConfiguration> &tls)
{
    auto *server = new GuardedTcpServer(m_limits, tls, this);
    // Room for bursts of connections (a login burst) while earlier ones are still being answered.
    server->setListenBacklogSize(1024);
    server->setMaxPendingConnections(1024);
    if (!server->listen(address, port)) {
        delete server;
        return 0;
    }
    // Qt's HTTP server expects a server that is already listening, so this follows listen.
    bind(server);
    return server->serverPort();
}

bool HttpServer::handleRequest(const QHttpServerRequest &httpRequest, QTcpSocket *socket)
{
    // A peer outside this machine is cut off before it is recorded or can use up a fault.
    // Returning true tells Qt that the request is dealt with, so missingHandler is not called.
    if (!socket->peerAddress().isLoopback()) {
        socket->abort();
        return true;
    }
    // Stops the guard's timer first; a slow handler or a deferred reply would otherwise run into
    // its 408.
    ConnectionGuard::requestTaken(socket);
    const Request request = toRequest(httpRequest);
    // Recorded before faults and dispatch, so requests that get an injected reply or fail are in
    // the record too.
    if (m_record)
        m_record->add(request);

    Exchange exchange;
    exchange.method = request.method;
    exchange.encodedPath = request.encodedPath;
    // Without a Connection header the value is empty, which differs from "close", so the
    // connection stays open.
    exchange.keepAlive = request.header("Connection").compare("close", Qt::CaseInsensitive) != 0;
    exchange.fault = m_faults ? m_faults->take(request) : std::nullopt;
    Response response;
    // A fault without a reply still lets the router answer; its headers and delivery are applied
    // later.
    if (exchange.fault && exchange.fault->reply) {
        response = *exchange.fault->reply;
    } else {
        try {
            response = m_router.dispatch(request);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s: %s %s failed: %s\n", qPrintable(m_name), request.method.constData(),
                         qPrintable(request.encodedPath), e.what());
            response = Response::error(500, QStringLiteral("internal error"));
        }
    }
    if (!response.later) {
        answer(socket, exchange, std::move(response));
        return true;
    }
    // The client may be gone before the future finishes; the QPointer is then null, where a plain
    // pointer would dangle.
    QPointer<QTcpSocket> target(socket);
    // Passing this as context runs the continuation on this object's thread, where the socket may
    // be used. Taking the QFuture rather than a Response lets it run after a failure as well, with
    // result() rethrowing the exception.
    response.later->then(this, [this, target, exchange](QFuture<Response> done) {
        Response ready;
        try {
            ready = done.result();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s: %s %s failed: %s\n", qPrintable(m_name), exchange.method.constData(),
                         qPrintable(exchange.encodedPath), e.what());
            ready = Response::error(500, QStringLiteral("internal error"));
        }
        if (target)
            answer(target, exchange, std::move(ready));
    });
    return true;
}

void HttpServer::answer(QTcpSocket *socket, const Exchange &exchange, Response response)
{
    // Done before logging and sending, for injected and ordinary replies alike.
    if (exchange.fault)
        exchange.fault->applyHeaders(response);
    if (m_logRequests) {
        // The path only: queries and headers may carry tokens and e-mail addresses.
        std::printf("%s %s %s -> %d%s\n", qPrintable(m_name), exchange.method.constData(),
                    qPrintable(exchange.encodedPath), response.status, exchange.fault ? " (fault)" : "");
        // Output to a pipe is buffered; flushing makes the line visible at once.
        std::fflush(stdout);
    }
    // Without a fault the default Delivery applies: no delay, stall or early close.
    ResponseWriter::send(socket, std::move(response), exchange.fault ? exchange.fault->delivery : Delivery{},
                         exchange.method == "HEAD", exchange.keepAlive);
}

void HttpServer::missingHandler(const QHttpServerRequest &, QTcpSocket *socket)
{
    socket->abort(); // not reached: handleRequest answers every request
}
