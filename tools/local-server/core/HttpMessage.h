#pragma once
// Requests and replies as the handlers of the local server see them.

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>
#include "platform/Json.h"

#include <memory>
#include <optional>

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

struct Request
{
    QByteArray method;   // upper case: "GET", "HEAD", "POST", ...
    QString path;        // percent-decoded
    QString encodedPath; // as received
    QUrlQuery query;
    HeaderList headers;  // in the order received, repeats kept
    QByteArray body;

    // Path and query as received, for logs and the request record.
    QString target() const;
    // A header's first value, by name in any case; empty when absent.
    QByteArray header(QByteArrayView name) const;
    QString queryValue(const QString &name) const;
    // The body as JSON, or nothing when it is not JSON (or nested deeper than Json::maxDepth).
    std::optional<OJson> json() const;
};

struct Response
{
    int status = 200;
    HeaderList headers;
    QByteArray body;
    QString bodyFile; // when set, the body is this file, streamed (body is unused)
    qint64 bodyFileOffset = 0; // the body starts at this byte of the file (a byte range)
    qint64 bodyFileSize = 0;   // bytes of the file sent from there
    // A reply still being worked out on another thread: the server sends what the future gives (its
    // failure as 500). The future's continuation must come back to the server's thread.
    std::shared_ptr<QFuture<Response>> later;

    // JSON with Content-Type "application/json; charset=utf-8" (the client decodes by that charset).
    static Response json(int status, const OJson &value);
    static Response text(int status, const QString &text);
    // {"ok": false, "error": message}
    static Response error(int status, const QString &message);
    static Response deferred(QFuture<Response> future);

    Response &setHeader(const QByteArray &name, const QByteArray &value); // replaces one of that name
    QByteArray header(QByteArrayView name) const;
    qint64 bodyLength() const { return bodyFile.isEmpty() ? body.size() : bodyFileSize; }
};

QByteArray reasonPhrase(int status);
