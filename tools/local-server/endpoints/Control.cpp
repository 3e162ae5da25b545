// The control surface for tests (control port only): inject faults, reset, read the request record.
//   POST /control/fault     one fault (see Fault::fromJson)       -> {"ok": true}
//   POST /control/reset     clears faults, the record and what areas reset -> {"ok": true}
//   GET  /control/requests  -> {"ok": true, "requests": [{"method", "target", "headers": [[name, value]], "body",
//                                                          "bodyBytes"}]} (see RequestRecord)
//   POST /control/clock {"advanceMs": N}   moves the clock of what expires N ms forward (reset: back) -> {"ok": true}
//   GET  /control/endless   -> {"ok": true, "sending": N}: replies without end still being sent (a client
//                              that closes its connection ends its own)

#include "core/ResponseWriter.h"
#include "core/ServerClock.h"
#include "core/ServerContext.h"

namespace {
const EndpointArea controlArea("control", [](ServerContext &server) {
    server.control.add("POST", QStringLiteral("/control/fault"), [&server](const Request &request) {
        const std::optional<OJson> json = request.json();
        QString error = QStringLiteral("the body is not JSON");
        std::optional<Fault> fault = json ? Fault::fromJson(*json, &error) : std::nullopt;
        if (!fault)
            return Response::error(400, error);
        server.faults.add(std::move(*fault));
        return Response::json(200, {{"ok", true}});
    });
    server.control.add("POST", QStringLiteral("/control/reset"), [&server](const Request &) {
        server.reset();
        return Response::json(200, {{"ok", true}});
    });
    server.control.add("GET", QStringLiteral("/control/requests"), [&server](const Request &) {
        return Response::json(200, {{"ok", true}, {"requests", server.requests.toJson()}});
    });
    server.control.add("GET", QStringLiteral("/control/endless"), [](const Request &) {
        return Response::json(200, {{"ok", true}, {"sending", ResponseWriter::endlessInProgress()}});
    });
    server.control.add("POST", QStringLiteral("/control/clock"), [](const Request &request) {
        const std::optional<OJson> json = request.json();
        const std::optional<qint64> advance = json ? Json::intMember(*json, "advanceMs") : std::nullopt;
        if (!advance || *advance < 0)
            return Response::error(400, QStringLiteral("clock needs a non-negative advanceMs"));
        ServerClock::advance(*advance);
        return Response::json(200, {{"ok", true}});
    });
});
} // namespace
