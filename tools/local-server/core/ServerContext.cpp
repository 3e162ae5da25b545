/*
 * Keeps a bounded record of requests with passwords removed from their bodies, resets the shared
 * test state, and collects endpoint areas. Areas register themselves during static initialisation,
 * and installAll later hands each one the context.
 */
#include "core/ServerContext.h"

#include "core/ServerClock.h"

#include <algorithm>
#include <map>
#include <string>

namespace {
// Removes every "password" member, at any depth; whether there was one.
bool dropPasswords(OJson &value)
{
    bool dropped = false;
    if (value.is_object())
        dropped = value.erase("password") > 0;
    // The recursive call stands first in the "or"; the other way round, one hit would skip the
    // remaining items and leave their passwords in.
    if (value.is_structured())
        for (auto &item : value)
            dropped = dropPasswords(item) || dropped;
    return dropped;
}

QByteArray keptBody(const QByteArray &body)
{
    if (body.size() > RequestRecord::bodyLimit)
        return {};
    std::optional<OJson> json = Json::parse(body);
    if (!json)
        return body.contains("password") ? QByteArray() : body;
    // Written out anew only when a member was removed; otherwise the client's exact bytes are
    // kept.
    return dropPasswords(*json) ? Json::dump(*json) : body;
}
} // namespace

void RequestRecord::add(const Request &request)
{
    // The size is taken before the body is replaced, so it tells the length received.
    Entry entry{request, request.body.size()};
    entry.request.body = keptBody(request.body);
    m_requests.push_back(std::move(entry));
    if (m_requests.size() > limit)
        m_requests.pop_front();
}

OJson RequestRecord::toJson() const
{
    OJson list = OJson::array();
    for (const Entry &entry : m_requests) {
        const Request &request = entry.request;
        OJson headers = OJson::array();
        for (const auto &[name, value] : request.headers)
            headers.push_back(OJson::array({name.toStdString(), value.toStdString()}));
        list.push_back({{"method", request.method.toStdString()},
                        {"target", request.target().toStdString()},
                        {"headers", headers},
                        {"body", request.body.toStdString()},
                        {"bodyBytes", entry.bodyBytes}});
    }
    return list;
}

void ServerContext::reset()
{
    faults.clear();
    requests.clear();
    // The clock goes back to system time before the hooks run, in the order they were added.
    // Stored rows are cleared only by those hooks.
    ServerClock::offsetMs() = 0;
    for (const auto &hook : resetHooks)
        hook();
}

namespace {
std::map<std::string, EndpointArea::Install> &areas()
{
    // A local static is built on first use, so it exists whichever file's area registers first.
    // The map sorts by name, which gives installAll its order; a repeated name replaces the
    // earlier entry.
    static std::map<std::string, EndpointArea::Install> registered;
    return registered;
}
} // namespace

EndpointArea::EndpointArea(const char *name, Install install)
{
    areas()[name] = install;
}

void EndpointArea::installAll(ServerContext &server)
{
    for (const auto &[name, install] : areas())
        install(server);
}
