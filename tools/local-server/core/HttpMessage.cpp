/*
 * Gives handlers lookups on a request and short ways to build a reply. Request and Response share
 * one header search, which ignores case. The builders set status, body and Content-Type but no
 * Content-Length, which is left to the sender; a deferred reply carries a future in place of
 * content.
 */
#include "core/HttpMessage.h"

namespace {
// The caller cannot tell an absent header from one with an empty value.
QByteArray findHeader(const HeaderList &headers, QByteArrayView name)
{
    for (const auto &[key, value] : headers)
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}
} // namespace

QString Request::target() const
{
    // The question mark appears only with a query: "/a" with x=1 gives "/a?x=1", and a bare "/a?"
    // comes back as "/a".
    const QString q = query.toString(QUrl::FullyEncoded);
    return q.isEmpty() ? encodedPath : encodedPath + QLatin1Char('?') + q;
}

QByteArray Request::header(QByteArrayView name) const
{
    return findHeader(headers, name);
}

QString Request::queryValue(const QString &name) const
{
    // Percent escapes are decoded, but QUrlQuery leaves "+" as it is, so "a+b%20c" gives "a+b c".
    // A missing name gives an empty string.
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

std::optional<OJson> Request::json() const
{
    // Nothing is kept here, so a handler that needs the value more than once should hold on to it.
    return Json::parse(body);
}

Response Response::json(int status, const OJson &value)
{
    Response r;
    r.status = status;
    // Invalid UTF-8 in a value (a binary body echoed back) is replaced, never a failure.
    r.body = QByteArray::fromStdString(value.dump(-1, ' ', false, OJson::error_handler_t::replace));
    r.headers.emplaceBack("Content-Type", "application/json; charset=utf-8");
    return r;
}

Response Response::text(int status, const QString &text)
{
    Response r;
    r.status = status;
    r.body = text.toUtf8();
    r.headers.emplaceBack("Content-Type", "text/plain; charset=utf-8");
    return r;
}

Response Response::error(int status, const QString &message)
{
    // Building the body through json escapes quotes and line breaks in the message.
    return json(status, OJson{{"ok", false}, {"error", message.toStdString()}});
}

Response Response::deferred(QFuture<Response> future)
{
    // Status stays 200 and the body empty, so later has to be tested before either is used.
    Response r;
    r.later = std::make_shared<QFuture<Response>>(std::move(future));
    return r;
}

Response &Response::setHeader(const QByteArray &name, const QByteArray &value)
{
    // Changes the first match in place, so it keeps its position; further headers of the same name
    // stay.
    for (auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            header.second = value;
            return *this;
        }
    }
    headers.emplaceBack(name, value);
    return *this;
}

QByteArray Response::header(QByteArrayView name) const
{
    return findHeader(headers, name);
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 413: return "Payload Too Large";
    case 416: return "Range Not Satisfiable";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    // An injected fault may carry any status, 418 for instance, and its status line still gets a
    // phrase.
    default: return "Status";
    }
}
