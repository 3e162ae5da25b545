#pragma once
// What endpoint areas get to install themselves: the two routers (the protocol on the main port, the
// test controls on the control port), the store, the files folder, the faults and the request record.
//
// An area lives in a file of its own under endpoints/ and registers itself with one static object,
// named after the area (the server compiles in unity batches, where names at file scope must differ):
//
//     static const EndpointArea communityArea("community", [](ServerContext &server) {
//         server.store.ensureSchema("community", {...});
//         server.api.add("POST", "/biblesync/sync.php?action=community", ...);
//         server.control.add("POST", "/control/community/seed", ...);
//         server.onReset([&server] { ... });
//     });

#include "core/Faults.h"
#include "core/Router.h"
#include "core/ServerStore.h"

#include <deque>
#include <functional>
#include <vector>

// The requests the main port received, oldest first, for tests to check what a client sent. Only
// small bodies are kept, and never a password: a JSON body is kept without its "password" members,
// a body over the size limit, or one that is not JSON and names a password, is left out (its size is
// still given).
class RequestRecord
{
public:
    static constexpr qsizetype bodyLimit = 16 * 1024;

    void add(const Request &request);
    // [{"method", "target", "headers": [[name, value]], "body", "bodyBytes"}]
    OJson toJson() const;
    void clear() { m_requests.clear(); }

private:
    struct Entry
    {
        Request request; // with the body as kept
        qint64 bodyBytes = 0;
    };
    static constexpr size_t limit = 1000; // a long trial run keeps only the latest
    std::deque<Entry> m_requests;
};

struct ServerContext
{
    QString stateDir;
    QString filesDir;
    ServerStore &store;
    Router &api;
    Router &control;
    Faults &faults;
    RequestRecord &requests;
    // "http://127.0.0.1:<port>" of the main port, set once it listens: addresses that replies hand
    // out (sign-in pages, profile photos) start with it.
    QString baseUrl;
    // The application token the assistant endpoint requires (--app-token; the build's by default).
    QString appToken;

    // Run by the control surface's reset, after faults and the request record are cleared.
    void onReset(std::function<void()> hook) { resetHooks.push_back(std::move(hook)); }
    void reset();

    std::vector<std::function<void()>> resetHooks;
};

class EndpointArea
{
public:
    using Install = void (*)(ServerContext &server);
    EndpointArea(const char *name, Install install);
    // Installs every registered area, in the order of their names.
    static void installAll(ServerContext &server);
};
