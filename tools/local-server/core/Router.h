#pragma once
// Routes requests to handlers by method and pattern. A pattern is a path ("/api/bible_ai.php"), a
// path prefix ending in "*" ("/downloads/*"), and optionally query items that must be present
// ("/biblesync/sync.php?action=me"). The most specific match wins, whatever the order of adding:
// more query items first, then an exact path, then the longer prefix.

#include "core/HttpMessage.h"

#include <functional>
#include <vector>

class RoutePattern
{
public:
    RoutePattern() = default;
    explicit RoutePattern(const QString &pattern);

    bool matches(const Request &request) const;
    bool samePathAs(const Request &request) const; // the path part alone
    // Larger is more specific.
    std::tuple<int, int, int> specificity() const;
    QString text() const { return m_text; }

private:
    QString m_text;
    QString m_path;
    bool m_prefix = false;
    QList<QPair<QString, QString>> m_query;
};

using Handler = std::function<Response(const Request &request)>;

class Router
{
public:
    // method "*" takes any method; a GET route also answers HEAD (the server sends no body).
    void add(const QByteArray &method, const QString &pattern, Handler handler);
    // 404 when no pattern matches, 405 when one does but not for this method.
    Response dispatch(const Request &request) const;

private:
    struct Route
    {
        QByteArray method;
        RoutePattern pattern;
        Handler handler;
    };
    std::vector<Route> m_routes;
};
