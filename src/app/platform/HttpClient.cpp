#include "platform/HttpClient.h"

#include "platform/BackgroundWorker.h"
#include "platform/SafeFiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslError>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <QCoro/QCoroNetworkReply>

void HttpCancel::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    emit cancelled();
}

namespace {

// One manager per thread, made on first use. The main thread's lives as long as the application;
// another thread's goes when that thread ends.
QNetworkAccessManager *manager()
{
    thread_local QPointer<QNetworkAccessManager> perThread;
    if (!perThread) {
        auto *nam = new QNetworkAccessManager;
        nam->setAutoDeleteReplies(false);
        QThread *thread = QThread::currentThread();
        if (QCoreApplication::instance() && thread == QCoreApplication::instance()->thread())
            nam->setParent(QCoreApplication::instance());
        else
            QObject::connect(thread, &QThread::finished, nam, &QObject::deleteLater);
        perThread = nam;
    }
    return perThread;
}

// The authorities trusted besides the system's (HttpClient.h), with the system's.
const std::optional<QSslConfiguration> &httpsConfiguration()
{
    static const std::optional<QSslConfiguration> configuration = []() -> std::optional<QSslConfiguration> {
        const QString file = qEnvironmentVariable("VELTRANE_EXTRA_CA_CERTS");
        if (file.isEmpty())
            return std::nullopt;
        const QList<QSslCertificate> authorities = QSslCertificate::fromPath(file, QSsl::Pem);
        if (authorities.isEmpty()) {
            qWarning("HttpClient: no certificate in VELTRANE_EXTRA_CA_CERTS (%s)", qPrintable(file));
            return std::nullopt;
        }
        QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
        trusted.addCaCertificates(authorities);
        return trusted;
    }();
    return configuration;
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool isSuccess(int status)
{
    return status >= 200 && status < 300;
}

// QNetworkReply errors below 200 and from 300 to 399 are about the connection or the protocol; those
// from 200 to 299 and 400 to 499 merely restate the HTTP status. Qt restates the statuses 400 and 418
// as a protocol error, though.
bool isTransportError(QNetworkReply::NetworkError error, int status)
{
    const int code = int(error);
    if (error == QNetworkReply::ProtocolInvalidOperationError && (status == 400 || status == 418))
        return false;
    return error != QNetworkReply::NoError && (code < 200 || (code >= 300 && code < 400));
}

QString errorName(QNetworkReply::NetworkError error)
{
    const char *key = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(int(error));
    return key ? QString::fromLatin1(key) : QString::number(int(error));
}

std::optional<QStringConverter::Encoding> encodingFor(QByteArray name)
{
    name = name.trimmed().toLower();
    if (name == "utf-8" || name == "utf8")
        return QStringConverter::Utf8;
    if (name == "iso-8859-1" || name == "iso8859-1" || name == "latin1" || name == "latin-1" || name == "l1"
        || name == "us-ascii" || name == "ascii")
        return QStringConverter::Latin1;
    return QStringConverter::encodingForName(name.constData());
}

// Scheme, host and port alike: the same server as far as credentials go.
bool isSameOrigin(const QUrl &a, const QUrl &b)
{
    const QString scheme = a.scheme().toLower();
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    return scheme == b.scheme().toLower() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(defaultPort) == b.port(defaultPort);
}

// Headers that carry the caller's credentials for the server it addressed.
bool isCredentialHeader(const QByteArray &name)
{
    return name.compare("authorization", Qt::CaseInsensitive) == 0 || name.compare("cookie", Qt::CaseInsensitive) == 0
        || name.compare("proxy-authorization", Qt::CaseInsensitive) == 0;
}

// A quarter of a megabyte: the most that waits in a reply for one readyRead to take.
constexpr qint64 readBufferBytes = 256 * 1024;

QNetworkReply *startRequest(const QByteArray &method, const QNetworkRequest &request, const QByteArray &body,
                            std::unique_ptr<QFile> bodyFile)
{
    QNetworkAccessManager *nam = manager();
    if (method == "GET")
        return nam->get(request);
    if (method == "HEAD")
        return nam->head(request);
    if (bodyFile) { // read by the reply as it sends; closed when it is done (the caller may remove it)
        QNetworkReply *reply = nam->sendCustomRequest(request, method, bodyFile.get());
        QFile *file = bodyFile.release();
        file->setParent(reply);
        QObject::connect(reply, &QNetworkReply::finished, file, &QFile::close);
        return reply;
    }
    // A POST without a body goes out as it is; post() would add a form Content-Type of its own.
    if (method == "POST" && !body.isEmpty())
        return nam->post(request, body);
    return nam->sendCustomRequest(request, method, body);
}

// What the signal handlers of one call share with the coroutine that awaits it.
struct TransferState
{
    bool timedOut = false;
    bool inactive = false;
    bool cancelled = false;
    bool writeFailed = false;
    bool tooLarge = false;
    qint64 limit = 0; // the body limit passed, when tooLarge
    QString writeError;
    QByteArrayList pieces; // the body as it came, joined once whole (joinBody)
    qint64 bodySize = 0;
    qint64 written = 0;
    std::unique_ptr<QFile> file;

    bool failed() const { return timedOut || inactive || cancelled || writeFailed || tooLarge; }
};

// Aborts from a later event-loop turn, so the awaiting coroutine never resumes inside the emission of
// a timer or a cancel signal that it is about to destroy.
void abortSoon(QNetworkReply *reply)
{
    QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

// A body at least this long is joined, or freed, on a worker: copying tens of megabytes (a sync
// snapshot) into memory touched for the first time, or giving them back, takes longer than a frame.
constexpr qint64 joinAsideBytes = 1024 * 1024;

// The pieces of a body as one text, with room for a JSON parse where it lies (Json::hasParsePadding).
// The pieces go with the join and are freed where it runs.
QCoro::Task<QByteArray> joinBody(QByteArrayList pieces, qint64 size)
{
    auto join = [pieces = std::move(pieces), size]() mutable {
        QByteArray body;
        body.reserve(size + Json::parsePadding);
        for (const QByteArray &piece : std::as_const(pieces))
            body.append(piece);
        pieces.clear();
        return body;
    };
    if (size < joinAsideBytes)
        co_return join();
    co_return co_await BackgroundWorker::run(std::move(join));
}

HttpResponse failedResponse(HttpResponse response, HttpError error, QString text)
{
    response.error = error;
    response.errorText = std::move(text);
    return response;
}

QCoro::Task<HttpResponse> perform(QByteArray method, QUrl url, QByteArray body, HttpOptions options,
                                  QString downloadPath, bool followRedirects, QString bodyPath = {})
{
    using namespace std::chrono;
    const bool isDownload = !downloadPath.isEmpty();
    const bool followsRedirects = followRedirects && options.maxRedirects > 0;
    const qint64 maxBody = options.maxBodyBytes > 0 ? options.maxBodyBytes : HttpClient::defaultMaxBodyBytes;
    if (!HttpClient::isSafeAddress(url)) {
        HttpResponse refused;
        refused.url = url;
        co_return failedResponse(refused, HttpError::InsecureAddress,
                                 QStringLiteral("not https, nor http to this machine: ") + HttpClient::describeUrl(url));
    }
    QElapsedTimer elapsed;
    elapsed.start();
    TransferState state;
    QUrl current = url;
    int redirects = 0;

    for (;;) {
        HttpResponse response;
        response.url = current;
        if (options.cancel && options.cancel->isCancelled())
            co_return failedResponse(response, HttpError::Cancelled, QStringLiteral("cancelled: ") + HttpClient::describeUrl(current));
        milliseconds remaining{0};
        if (options.timeout.count() > 0) {
            remaining = options.timeout - milliseconds(elapsed.elapsed());
            if (remaining.count() <= 0)
                co_return failedResponse(response, HttpError::Timeout,
                                  QStringLiteral("timed out after %1 ms: %2")
                                      .arg(options.timeout.count()).arg(HttpClient::describeUrl(current)));
        }

        QNetworkRequest request(current);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        if (httpsConfiguration() && current.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
            request.setSslConfiguration(*httpsConfiguration());
        bool acceptEncodingGiven = false;
        // A redirect to another server does not take the caller's credentials along.
        const bool toAddressedOrigin = isSameOrigin(url, current);
        for (const auto &[name, value] : options.headers) {
            if (!toAddressedOrigin && isCredentialHeader(name))
                continue;
            request.setRawHeader(name, value);
            acceptEncodingGiven = acceptEncodingGiven || name.compare("accept-encoding", Qt::CaseInsensitive) == 0;
        }
        if (isDownload && !acceptEncodingGiven)
            request.setRawHeader("Accept-Encoding", "identity");

        state.pieces.clear();
        state.bodySize = 0;
        std::unique_ptr<QFile> bodyFile;
        if (!bodyPath.isEmpty()) {
            bodyFile = std::make_unique<QFile>(bodyPath);
            if (!bodyFile->open(QIODevice::ReadOnly))
                co_return failedResponse(response, HttpError::BodyUnreadable,
                                         QStringLiteral("the body to send could not be read: ") + bodyFile->errorString());
        }
        std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
            startRequest(method, request, body, std::move(bodyFile)), [](QNetworkReply *r) {
                if (!r->isFinished())
                    r->abort();
                r->deleteLater();
            });
        QNetworkReply *r = reply.get();
        if (body.size() >= joinAsideBytes) {
            // A large request body (a sync snapshot) is freed on a worker: the reply holds it until it
            // is gone, and this keeps it one turn longer.
            QObject::connect(r, &QObject::destroyed, [held = body]() mutable {
                QTimer::singleShot(0, [held = std::move(held)]() mutable { BackgroundWorker::dispose(std::move(held)); });
            });
        }
        // What has arrived is taken a share at a time: a large body (a sync snapshot) would
        // otherwise gather in the reply and come in pieces of tens of megabytes, and a body without
        // end would fill the memory of the network thread without a single readyRead here. A request
        // with a body starts from the event loop, and the limit reaches the network thread only once
        // the request has started there: it is set again from the event loop, after that start.
        r->setReadBufferSize(readBufferBytes);
        QMetaObject::invokeMethod(r, [r] { r->setReadBufferSize(readBufferBytes); }, Qt::QueuedConnection);
        QObject context; // the connections of this round end with it
        QTimer deadline;
        QTimer idle;
        qint64 activeMark = 0; // the body bytes received when the inactivity limit last started
        if (remaining.count() > 0) {
            deadline.setSingleShot(true);
            QObject::connect(&deadline, &QTimer::timeout, &context, [&state, r] {
                state.timedOut = true;
                abortSoon(r);
            });
            deadline.start(remaining);
        }
        if (options.inactivityTimeout.count() > 0) {
            idle.setSingleShot(true);
            idle.setInterval(options.inactivityTimeout);
            QObject::connect(&idle, &QTimer::timeout, &context, [&state, r] {
                state.inactive = true;
                abortSoon(r);
            });
            auto keepAlive = [&idle] { idle.start(); };
            // The head of the reply counts as progress; of the body, only a whole share of bytes does.
            QObject::connect(r, &QNetworkReply::metaDataChanged, &context, keepAlive);
            QObject::connect(r, &QNetworkReply::uploadProgress, &context, keepAlive);
            QObject::connect(r, &QNetworkReply::downloadProgress, &context, [&idle, &activeMark](qint64 received) {
                if (received - activeMark < HttpClient::activeTransferBytes)
                    return;
                activeMark = received;
                idle.start();
            });
            idle.start();
        }
        if (options.cancel) {
            QObject::connect(options.cancel.get(), &HttpCancel::cancelled, &context, [&state, r] {
                state.cancelled = true;
                abortSoon(r);
            });
        }
        // Takes what has arrived: into the file for a successful download, else into the body. The
        // deadline and the limit are checked here, as the body comes, and end the transfer at once: a
        // timer's abort would wait behind every piece of a flood already queued.
        // (The abort resumes the awaiting coroutine, which may end this call's state: nothing of it is
        // touched after an abort.)
        auto takeBytes = [&state, &options, &downloadPath, &elapsed, r, isDownload, maxBody] {
            if (!r->isOpen() || state.failed())
                return;
            if (options.timeout.count() > 0 && !r->isFinished() && elapsed.elapsed() >= options.timeout.count()) {
                state.timedOut = true;
                r->abort();
                return;
            }
            // All that is buffered, mostly the one piece that the network thread handed over: taken
            // as it is, not copied.
            const QByteArray chunk = r->read(r->bytesAvailable());
            if (chunk.isEmpty())
                return;
            const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const bool final = isSuccess(status);
            // What a download's error page may take: no more than any other reply.
            const qint64 limit = isDownload && !final ? std::min(maxBody, HttpClient::defaultMaxBodyBytes) : maxBody;
            bool known = false;
            const qint64 declared = r->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
            const qint64 received = (isDownload && final ? state.written : state.bodySize) + chunk.size();
            if ((known && declared > limit) || received > limit) {
                state.tooLarge = true;
                state.limit = limit;
                r->abort();
                return;
            }
            if (isDownload && final) {
                if (!state.file) {
                    state.file = std::make_unique<QFile>(downloadPath);
                    if (!SafeFiles::openNew(*state.file, &state.writeError)) {
                        state.writeFailed = true;
                        r->abort();
                        return;
                    }
                }
                if (state.file->write(chunk) != chunk.size()) {
                    state.writeFailed = true;
                    state.writeError = state.file->errorString();
                    r->abort();
                    return;
                }
                state.written += chunk.size();
            } else {
                state.pieces.append(chunk);
                state.bodySize += chunk.size();
            }
            if (final && options.onProgress)
                options.onProgress(isDownload ? state.written : state.bodySize, known ? declared : -1);
        };
        QStringList certificateErrors;
        QObject::connect(r, &QNetworkReply::sslErrors, &context, [&certificateErrors](const QList<QSslError> &errors) {
            for (const QSslError &error : errors)
                certificateErrors.append(error.errorString());
        });
        QObject::connect(r, &QNetworkReply::readyRead, &context, takeBytes);

        if (!r->isFinished())
            co_await r;
        takeBytes();
        if (options.cancel && options.cancel->isCancelled())
            state.cancelled = true;

        response.status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        response.headers = r->rawHeaderPairs();
        // What came of a reply cut off is let go with it.
        QByteArrayList pieces = std::exchange(state.pieces, {});
        if (!state.timedOut && !state.tooLarge) {
            response.body = co_await joinBody(std::move(pieces), state.bodySize);
        }
        response.bytesWritten = state.written;
        const QString where = HttpClient::describeUrl(current);

        if (state.cancelled)
            co_return failedResponse(response, HttpError::Cancelled, QStringLiteral("cancelled: ") + where);
        if (state.timedOut)
            co_return failedResponse(response, HttpError::Timeout,
                              QStringLiteral("timed out after %1 ms: %2").arg(options.timeout.count()).arg(where));
        if (state.inactive)
            co_return failedResponse(response, HttpError::Inactivity,
                              QStringLiteral("fewer than %1 bytes in %2 ms: %3")
                                  .arg(HttpClient::activeTransferBytes)
                                  .arg(options.inactivityTimeout.count())
                                  .arg(where));
        if (state.tooLarge)
            co_return failedResponse(response, HttpError::TooLarge,
                              QStringLiteral("larger than %1 bytes: %2").arg(state.limit).arg(where));
        if (state.writeFailed)
            co_return failedResponse(response, HttpError::WriteFailure,
                              QStringLiteral("cannot write %1: %2").arg(downloadPath, state.writeError));
        if (!certificateErrors.isEmpty() || r->error() == QNetworkReply::SslHandshakeFailedError)
            co_return failedResponse(response, HttpError::Certificate,
                              QStringLiteral("the server's certificate was refused (%1): %2")
                                  .arg(certificateErrors.isEmpty() ? r->errorString() : certificateErrors.join(QStringLiteral("; ")), where));
        if (response.status == 0 || isTransportError(r->error(), response.status))
            co_return failedResponse(response, HttpError::Connection,
                              QStringLiteral("connection failed (%1): %2").arg(errorName(r->error()), where));

        if (followsRedirects && isRedirect(response.status)) {
            // QNetworkAccessManager keeps only the last of repeated Location headers.
            const QByteArray location = response.header("Location").trimmed();
            if (location.isEmpty())
                co_return failedResponse(response, HttpError::RedirectRejected,
                                  QStringLiteral("redirect without a Location: ") + where);
            const QUrl target = current.resolved(QUrl::fromEncoded(location));
            const QString scheme = target.scheme().toLower();
            bool allowed = HttpClient::isSafeAddress(target);
            if (allowed) {
                allowed = options.allowRedirect
                    ? options.allowRedirect(target)
                    : !(current.scheme().toLower() == QLatin1String("https") && scheme == QLatin1String("http"));
            }
            if (!allowed)
                co_return failedResponse(response, HttpError::RedirectRejected,
                                  QStringLiteral("redirect to a refused address %1 from %2")
                                      .arg(HttpClient::describeUrl(target), where));
            if (redirects >= options.maxRedirects)
                co_return failedResponse(response, HttpError::TooManyRedirects,
                                  QStringLiteral("more than %1 redirects: %2").arg(options.maxRedirects).arg(where));
            ++redirects;
            current = target;
            continue;
        }

        if (response.status >= 400)
            co_return failedResponse(response, HttpError::HttpStatus,
                              QStringLiteral("HTTP %1: %2").arg(response.status).arg(where));

        if (isDownload && isSuccess(response.status)) {
            response.body.clear();
            if (!state.file) { // an empty body still makes a file
                state.file = std::make_unique<QFile>(downloadPath);
                if (QString error; !SafeFiles::openNew(*state.file, &error))
                    co_return failedResponse(response, HttpError::WriteFailure,
                                      QStringLiteral("cannot write %1: %2").arg(downloadPath, error));
            }
            if (!state.file->flush()) {
                co_return failedResponse(response, HttpError::WriteFailure,
                                  QStringLiteral("cannot write %1: %2").arg(downloadPath, state.file->errorString()));
            }
            state.file->close();
            const qint64 declared = response.declaredLength();
            if (declared >= 0 && state.written != declared && response.header("Content-Encoding").isEmpty())
                co_return failedResponse(response, HttpError::Connection,
                                  QStringLiteral("the body ended after %1 of %2 bytes: %3")
                                      .arg(state.written).arg(declared).arg(where));
        }
        co_return response;
    }
}

} // namespace

QByteArray headerValue(const HttpHeaderList &headers, QByteArrayView name)
{
    for (const auto &[key, value] : headers)
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QByteArray HttpResponse::header(QByteArrayView name) const
{
    return headerValue(headers, name);
}

qint64 HttpResponse::declaredLength() const
{
    const QByteArray value = header("Content-Length").trimmed();
    bool ok = false;
    const qint64 length = value.toLongLong(&ok);
    return ok && length >= 0 ? length : -1;
}

QString HttpResponse::text(TextFallback fallback) const
{
    return HttpClient::decodeText(body, header("Content-Type"), fallback);
}

QCoro::Task<HttpResponse> HttpClient::get(QUrl url, HttpOptions options)
{
    return perform("GET", std::move(url), {}, std::move(options), {}, true);
}

QCoro::Task<HttpResponse> HttpClient::head(QUrl url, HttpOptions options)
{
    return perform("HEAD", std::move(url), {}, std::move(options), {}, false);
}

QCoro::Task<HttpResponse> HttpClient::headFollowingRedirects(QUrl url, HttpOptions options)
{
    return perform("HEAD", std::move(url), {}, std::move(options), {}, true);
}

QCoro::Task<HttpResponse> HttpClient::postJson(QUrl url, OJson body, HttpOptions options)
{
    options.headers.prepend({"Content-Type", "application/json"});
    return perform("POST", std::move(url), Json::dump(body), std::move(options), {}, false);
}

QCoro::Task<HttpResponse> HttpClient::send(QByteArray method, QUrl url, QByteArray body, HttpOptions options)
{
    method = method.toUpper();
    const bool isGet = method == "GET";
    return perform(std::move(method), std::move(url), std::move(body), std::move(options), {}, isGet);
}

QCoro::Task<HttpResponse> HttpClient::sendFile(QByteArray method, QUrl url, QString bodyPath, HttpOptions options)
{
    method = method.toUpper();
    return perform(std::move(method), std::move(url), {}, std::move(options), {}, false, std::move(bodyPath));
}

QCoro::Task<HttpResponse> HttpClient::download(QUrl url, QString filePath, HttpOptions options)
{
    if (filePath.isEmpty()) {
        HttpResponse response;
        response.url = url;
        response.error = HttpError::WriteFailure;
        response.errorText = QStringLiteral("no file named for the download of ") + describeUrl(url);
        co_return response;
    }
    co_return co_await perform("GET", std::move(url), {}, std::move(options), std::move(filePath), true);
}

bool HttpClient::isSafeAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host().toLower();
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QString HttpClient::decodeText(const QByteArray &body, QByteArrayView contentType, TextFallback fallback)
{
    std::optional<QStringConverter::Encoding> encoding;
    for (QByteArrayView part : contentType.toByteArray().split(';')) {
        part = part.trimmed();
        if (part.size() < 8 || part.first(8).compare("charset=", Qt::CaseInsensitive) != 0)
            continue;
        QByteArray name = part.sliced(8).trimmed().toByteArray();
        if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"'))
            name = name.mid(1, name.size() - 2);
        encoding = encodingFor(name);
        break;
    }
    if (!encoding)
        encoding = fallback == TextFallback::Latin1 ? QStringConverter::Latin1 : QStringConverter::Utf8;
    QStringDecoder decoder(*encoding);
    return decoder.decode(body);
}

QString HttpClient::describeUrl(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}
