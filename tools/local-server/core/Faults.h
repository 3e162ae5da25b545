#pragma once
// Faults injected by tests through the control surface: the next N requests matching a pattern get
// another reply (a status and body, or a redirect), other headers, and/or are delivered badly (late,
// stalled after K bytes of the body, closed after K bytes, a byte at a time, without Content-Length,
// without end, or a head without end).

#include "core/HttpMessage.h"
#include "core/Router.h"

#include <vector>

// How a reply goes out on the wire.
struct Delivery
{
    int delayMs = 0;             // wait before answering
    qint64 stallAfterBytes = -1; // send this many body bytes, then nothing more (connection stays open)
    qint64 closeAfterBytes = -1; // send this many body bytes, then close (Content-Length stays the full size)
    bool noContentLength = false; // no Content-Length; the end of the body is the end of the connection
    int trickleIntervalMs = 0;   // send the body one byte at a time, this many ms apart
    bool endless = false;        // chunked, the body and then filler for as long as the client reads
    bool endlessHead = false;    // the status line, then header lines for as long as the client reads

    bool closesConnection() const { return closeAfterBytes >= 0 || noContentLength || endless || endlessHead; }
};

struct Fault
{
    RoutePattern pattern;
    QByteArray method; // empty: any method
    QString op;        // non-empty: only requests whose JSON body has this "op" (the community action)
    int remaining = 1;
    std::optional<Response> reply; // replaces what the handler would answer
    HeaderList headers;             // set on the reply (a name given here replaces all of that name)
    Delivery delivery;

    void applyHeaders(Response &response) const;

    // {"path": pattern, "method"?, "op"? (the JSON body's "op" must be this), "count"? (1), "status"?,
    //  "body"? (text or JSON), "bodyBase64"? (bytes that need not be text), "contentType"?,
    //  "headers"? {name: value or [values]}, "redirect"? location, "redirectStatus"? (302),
    //  "delayMs"?, "stallAfterBytes"?, "closeAfterBytes"?, "trickleIntervalMs"?, "noContentLength"?,
    //  "endless"?, "endlessHead"?}
    static std::optional<Fault> fromJson(const OJson &json, QString *error);
};

class Faults
{
public:
    void add(Fault fault) { m_faults.push_back(std::move(fault)); }
    // The first fault that matches, counted down; nothing when none matches.
    std::optional<Fault> take(const Request &request);
    void clear() { m_faults.clear(); }

private:
    std::vector<Fault> m_faults;
};
