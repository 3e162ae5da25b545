#pragma once
// The HTTP client every service uses: GET, HEAD and JSON POST with a total timeout per call, HEAD that
// never follows redirects, GET that follows them by hand (each target checked), and a streamed GET into
// a file with progress, an inactivity limit and cancellation.
//
// Every reply is bounded: its body by the caller's limit (or defaultMaxBodyBytes), the call by its
// timeout, both checked as each piece of the body arrives, so that a server sending without end is cut
// off at once and what it sent is let go.
//
// Nothing goes over plain http to another machine: every address, and every redirect target, is https
// or http to a loopback host (isSafeAddress), else the call fails before anything is sent. Session
// tokens, e-mail addresses and the application token therefore never travel in clear.
//
// Error texts name the failure and the address without its query, so they can be logged; header values
// (Authorization, tokens) are never logged or put into a text.
//
// https is checked in full (certificate chain, validity, host name). Besides the system's authorities it
// trusts those of the PEM file named by the environment variable VELTRANE_EXTRA_CA_CERTS, read once
// (scripts/run and the tests name the local server's test authority there).

#include "platform/Json.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QCoro/QCoroTask>
#include <chrono>
#include <functional>
#include <memory>

using HttpHeaderList = QList<QPair<QByteArray, QByteArray>>;

// The first value of a header, by name in any case; empty when absent.
QByteArray headerValue(const HttpHeaderList &headers, QByteArrayView name);

enum class HttpError {
    None,
    Timeout,          // the whole call took longer than its timeout
    Inactivity,       // fewer than activeTransferBytes arrived within the inactivity limit
    Connection,       // no connection, a reset, or a body that ended before its declared length
    Cancelled,        // the caller cancelled
    HttpStatus,       // the server answered with a status of 400 or more
    RedirectRejected, // a redirect without a usable Location, or to a target the policy refuses
    TooManyRedirects,
    WriteFailure,     // the download file could not be opened or written
    TooLarge,         // the body is (or is declared) longer than the caller's limit
    Certificate,      // the server's certificate was refused; nothing was sent
    InsecureAddress,  // the address is not https, nor http to this machine; nothing was sent
    BodyUnreadable,   // the file of the body to send could not be opened; nothing was sent
};

// Which charset decodes a body whose Content-Type names none (or one that is unknown).
enum class TextFallback { Utf8, Latin1 };

// Cancels a call in flight (or one about to start) from the caller's side. Use on the thread that
// runs the call.
class HttpCancel : public QObject
{
    Q_OBJECT
public:
    void cancel();
    bool isCancelled() const { return m_cancelled; }
signals:
    void cancelled();

private:
    bool m_cancelled = false;
};

struct HttpOptions
{
    HttpHeaderList headers;                         // sent in this order; Authorization, Cookie and
                                                    // Proxy-Authorization only to the origin addressed
    std::chrono::milliseconds timeout{0};           // the whole call, redirects included; 0 = none
    std::chrono::milliseconds inactivityTimeout{0}; // longest wait for the next activeTransferBytes
                                                    // (or the reply's head); 0 = none
    int maxRedirects = 5;                           // GET and headFollowingRedirects; 0 returns the 3xx reply
    qint64 maxBodyBytes = 0;                        // a longer body fails the call at once;
                                                    // 0 = HttpClient::defaultMaxBodyBytes
    // Decides on each redirect target (already resolved). Targets that are not safe addresses are
    // always refused; without a policy a redirect from https to http is refused too.
    std::function<bool(const QUrl &target)> allowRedirect;
    // (bytes received so far, declared length or -1), in order, for the final reply only.
    std::function<void(qint64 received, qint64 total)> onProgress;
    std::shared_ptr<HttpCancel> cancel;
};

struct HttpResponse
{
    int status = 0; // 0 when no reply arrived
    HttpHeaderList headers;
    QByteArray body;   // for a download: the body of a failed reply only
    QUrl url;          // the address that answered, after redirects
    HttpError error = HttpError::None;
    QString errorText; // empty when error is None
    qint64 bytesWritten = 0; // downloads: bytes written into the file

    bool ok() const { return error == HttpError::None; }
    // A header's value, by name in any case; empty when absent. Repeated headers come joined by ", "
    // (Set-Cookie by newlines), except Location, of which only the last is kept.
    QByteArray header(QByteArrayView name) const;
    // Content-Length as declared, or -1.
    qint64 declaredLength() const;
    // The body decoded by the charset its Content-Type names.
    QString text(TextFallback fallback = TextFallback::Utf8) const;
};

class HttpClient
{
public:
    static QCoro::Task<HttpResponse> get(QUrl url, HttpOptions options = {});
    // Never follows a redirect: a 3xx comes back as it is, with its Location header.
    static QCoro::Task<HttpResponse> head(QUrl url, HttpOptions options = {});
    // HEAD that follows redirects by hand as GET does (each target checked, maxRedirects applies).
    static QCoro::Task<HttpResponse> headFollowingRedirects(QUrl url, HttpOptions options = {});
    // POST of a JSON body (keys in their order) with Content-Type: application/json.
    static QCoro::Task<HttpResponse> postJson(QUrl url, OJson body, HttpOptions options = {});
    // Any method with a raw body. Only GET follows redirects.
    static QCoro::Task<HttpResponse> send(QByteArray method, QUrl url, QByteArray body, HttpOptions options = {});
    // The same with the body read from a file as it goes out (tens of megabytes are never held in
    // memory); the file is closed once the reply is in. Give the body's Content-Type in the options.
    static QCoro::Task<HttpResponse> sendFile(QByteArray method, QUrl url, QString bodyPath, HttpOptions options = {});
    // Streams the body of a successful GET into filePath (made anew once a 2xx reply starts: what was
    // there, a link included, is replaced, never written through). The file is left as it is when
    // the call fails; the caller removes or keeps it.
    // Asks the server for the bytes as stored (no transfer compression), so sizes can be checked.
    static QCoro::Task<HttpResponse> download(QUrl url, QString filePath, HttpOptions options = {});

    // Under an inactivity limit, a transfer is active only while at least this many bytes of the body
    // arrive within each limit: a trickle of a few bytes keeps nothing alive.
    static constexpr qint64 activeTransferBytes = 1024;

    // The body limit of a call whose caller sets none: room for any JSON answer or picture.
    static constexpr qint64 defaultMaxBodyBytes = 4 * 1024 * 1024;

    // Where the client sends to: https anywhere, or http to a loopback host; no user info.
    static bool isSafeAddress(const QUrl &url);
    // body decoded by the charset parameter of contentType; fallback when none or unknown.
    static QString decodeText(const QByteArray &body, QByteArrayView contentType, TextFallback fallback);
    // scheme://host[:port]/path, without user info, query or fragment: the form used in error texts.
    static QString describeUrl(const QUrl &url);
};
