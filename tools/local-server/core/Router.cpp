/*
 * Splits each pattern once into path, prefix flag and query items, then tests every route against
 * a request. dispatch keeps the most specific route whose method fits and calls its handler, or
 * answers with an error.
 */
#include "core/Router.h"

RoutePattern::RoutePattern(const QString &pattern) : m_text(pattern)
{
    const qsizetype question = pattern.indexOf(QLatin1Char('?'));
    m_path = question < 0 ? pattern : pattern.left(question);
    if (m_path.endsWith(QLatin1Char('*'))) {
        m_prefix = true;
        m_path.chop(1);
    }
    if (question >= 0)
        m_query = QUrlQuery(pattern.mid(question + 1)).queryItems(QUrl::FullyDecoded);
}

bool RoutePattern::samePathAs(const Request &request) const
{
    return m_prefix ? request.path.startsWith(m_path) : request.path == m_path;
}

bool RoutePattern::matches(const Request &request) const
{
    if (!samePathAs(request))
        return false;
    // Further query items in the request are ignored. Presence is tested apart from the value, so
    // a pattern item with an empty value must still be there.
    for (const auto &[name, value] : m_query)
        if (!request.query.hasQueryItem(name) || request.queryValue(name) != value)
            return false;
    return true;
}

std::tuple<int, int, int> RoutePattern::specificity() const
{
    return {int(m_query.size()), m_prefix ? 0 : 1, int(m_path.size())};
}

void Router::add(const QByteArray &method, const QString &pattern, Handler handler)
{
    m_routes.push_back({method.toUpper(), RoutePattern(pattern), std::move(handler)});
}

Response Router::dispatch(const Request &request) const
{
    const Route *best = nullptr;
    bool pathKnown = false;
    for (const Route &route : m_routes) {
        if (!route.pattern.matches(request))
            continue;
        pathKnown = true;
        const bool methodFits = route.method == "*" || route.method == request.method
            || (route.method == "GET" && request.method == "HEAD");
        // The strict comparison lets the route added first win a tie.
        if (methodFits && (!best || route.pattern.specificity() > best->pattern.specificity()))
            best = &route;
    }
    if (best)
        return best->handler(request);
    if (pathKnown)
        return Response::error(405, QStringLiteral("method not allowed"));
    return Response::error(404, QStringLiteral("not found"));
}
