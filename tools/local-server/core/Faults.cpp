/*
 * Builds faults from JSON and hands them out to matching requests. fromJson turns a description
 * into a Fault, or gives nothing and a message in error. take looks through the stored faults in
 * the order they were added, counts the first match down and returns a copy. The caller sends the
 * copy's reply, or the handler's when it has none, after applyHeaders has changed the headers.
 */
#include "core/Faults.h"

namespace {
// A string goes out without its quotes, anything else as JSON text: "abc" gives abc, {"a":1} gives
// {"a":1}.
QByteArray toBytes(const OJson &value)
{
    return QByteArray::fromStdString(value.is_string() ? value.get<std::string>() : value.dump());
}

// Gives nothing both for a missing member and for a wrong type; only the latter writes to error. 5
// passes, "5" and 5.0 do not.
std::optional<qint64> intMember(const OJson &json, const char *key, QString *error)
{
    if (!json.contains(key))
        return std::nullopt;
    if (!json[key].is_number_integer()) {
        *error = QStringLiteral("%1 must be an integer").arg(QLatin1String(key));
        return std::nullopt;
    }
    return json[key].get<qint64>();
}
} // namespace

std::optional<Fault> Fault::fromJson(const OJson &json, QString *error)
{
    if (!json.is_object() || !json.contains("path") || !json["path"].is_string()) {
        *error = QStringLiteral("a fault needs a path");
        return std::nullopt;
    }
    Fault fault;
    fault.pattern = RoutePattern(QString::fromStdString(json["path"].get<std::string>()));
    // take compares the method exactly, and requests carry it in upper case, so "post" has to
    // become "POST".
    if (json.contains("method") && json["method"].is_string())
        fault.method = QByteArray::fromStdString(json["method"].get<std::string>()).toUpper();
    if (json.contains("op") && json["op"].is_string())
        fault.op = QString::fromStdString(json["op"].get<std::string>());
    // From here on error collects the result of the intMember calls and is tested once after them;
    // a message left by the caller would reject a good fault.
    error->clear();
    if (auto count = intMember(json, "count", error))
        fault.remaining = int(*count);
    if (auto delay = intMember(json, "delayMs", error))
        fault.delivery.delayMs = int(*delay);
    if (auto stall = intMember(json, "stallAfterBytes", error))
        fault.delivery.stallAfterBytes = *stall;
    if (auto close = intMember(json, "closeAfterBytes", error))
        fault.delivery.closeAfterBytes = *close;
    if (auto trickle = intMember(json, "trickleIntervalMs", error))
        fault.delivery.trickleIntervalMs = int(*trickle);
    fault.delivery.noContentLength = json.value("noContentLength", false);
    fault.delivery.endless = json.value("endless", false);
    fault.delivery.endlessHead = json.value("endlessHead", false);
    const auto status = intMember(json, "status", error);
    const auto redirectStatus = intMember(json, "redirectStatus", error);
    if (!error->isEmpty())
        return std::nullopt;
    // take hands a fault out before it looks at the count, so a count of 0 would still act once.
    if (fault.remaining < 1) {
        *error = QStringLiteral("count must be at least 1");
        return std::nullopt;
    }

    // A redirect wins over status and body, which are then ignored.
    if (json.contains("redirect") && json["redirect"].is_string()) {
        Response reply;
        reply.status = int(redirectStatus.value_or(302));
        reply.headers.emplaceBack("Location", toBytes(json["redirect"]));
        fault.reply = reply;
    } else if (status || json.contains("body") || json.contains("bodyBase64")) {
        // One of the three members is enough: a status alone gives an empty body, a body alone
        // gives status 200. With none of them reply stays unset and the handler still answers.
        Response reply;
        reply.status = int(status.value_or(200));
        if (json.contains("body"))
            reply.body = toBytes(json["body"]);
        else if (json.contains("bodyBase64") && json["bodyBase64"].is_string())
            reply.body = QByteArray::fromBase64(QByteArray::fromStdString(json["bodyBase64"].get<std::string>()));
        // {"a":1} as body defaults to JSON; a string or bodyBase64 defaults to plain text.
        const bool isJson = json.contains("body") && !json["body"].is_string();
        const std::string contentType =
            json.value("contentType", isJson ? "application/json; charset=utf-8" : "text/plain; charset=utf-8");
        reply.headers.emplaceBack("Content-Type", QByteArray::fromStdString(contentType));
        fault.reply = reply;
    }
    if (json.contains("headers") && json["headers"].is_object()) {
        for (const auto &[name, value] : json["headers"].items()) {
            const QByteArray key = QByteArray::fromStdString(name);
            // An array gives one header per element, so ["a=1","b=2"] under Set-Cookie sends two
            // lines.
            if (value.is_array()) {
                for (const auto &one : value)
                    fault.headers.emplaceBack(key, toBytes(one));
            } else {
                fault.headers.emplaceBack(key, toBytes(value));
            }
        }
    }
    return fault;
}

void Fault::applyHeaders(Response &response) const
{
    // All old values go before any new one is added; removing and appending name by name would
    // drop the first of two new values with the same name.
    for (const auto &header : headers)
        response.headers.removeIf([&](const auto &existing) {
            return existing.first.compare(header.first, Qt::CaseInsensitive) == 0;
        });
    response.headers.append(headers);
}

std::optional<Fault> Faults::take(const Request &request)
{
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        if (!it->method.isEmpty() && it->method != request.method)
            continue;
        if (!it->pattern.matches(request))
            continue;
        // Tested last, since it parses the request body. A body that is not a JSON object passes
        // this fault by, and the search goes on.
        if (!it->op.isEmpty()) {
            const std::optional<OJson> body = request.json();
            if (!body || !body->is_object() || Json::stringMember(*body, "op") != it->op)
                continue;
        }
        // Copied first because erase destroys the stored fault. A count of 2 serves two requests:
        // it drops to 1, then to 0 and is erased.
        Fault fault = *it;
        if (--it->remaining <= 0)
            m_faults.erase(it);
        return fault;
    }
    return std::nullopt;
}
