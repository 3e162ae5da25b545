#include "core/ServerContext.h"

#include <algorithm>
#include <map>
#include <string>

void RequestRecord::add(const Request &request)
{
    m_requests.push_back(request);
    if (m_requests.size() > limit)
        m_requests.pop_front();
}

OJson RequestRecord::toJson() const
{
    OJson list = OJson::array();
    for (const Request &request : m_requests) {
        OJson headers = OJson::array();
        for (const auto &[name, value] : request.headers)
            headers.push_back(OJson::array({name.toStdString(), value.toStdString()}));
        list.push_back({{"method", request.method.toStdString()},
                        {"target", request.target().toStdString()},
                        {"headers", headers},
                        {"body", request.body.toStdString()}});
    }
    return list;
}

void ServerContext::reset()
{
    faults.clear();
    requests.clear();
    for (const auto &hook : resetHooks)
        hook();
}

namespace {
std::map<std::string, EndpointArea::Install> &areas()
{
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
