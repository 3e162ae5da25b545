// local-server --port N --state DIR --files DIR [--control-port N] [--quiet] [--app-token TEXT]
//              [--max-body-bytes N] [--head-timeout-ms N] [--body-timeout-ms N] [--session-idle-seconds N]
//              [--tls-port N [--tls-cert FILE --tls-key FILE]]
// Listens on 127.0.0.1 only. Prints "control on <port>" and then "listening on <port>" once both
// ports accept connections (port 0 picks a free one). The limits default to those of ConnectionLimits
// and a 30-day session; tests shorten them. The assistant endpoint requires the application token of
// the build unless --app-token names another.
//
// With --tls-port the same servers also answer over TLS on that port, and "tls on <port>" is printed
// before "listening on". The certificate and its key (PEM; the key an EC or RSA key) default to the
// data step's test certificate for "localhost" and 127.0.0.1, test-tls/localhost.crt and .key beside
// this program, signed by the data step's test authority (test-tls/ca.crt).

#include "accounts/Accounts.h"
#include "core/HttpServer.h"
#include "core/ServerContext.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <cstdio>
#include <limits>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
// The server side of TLS: the certificate and its key, read from PEM files; nothing when either is
// missing or unreadable.
std::optional<QSslConfiguration> tlsConfiguration(const QString &certFile, const QString &keyFile)
{
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(certFile, QSsl::Pem);
    QFile keyIn(keyFile);
    if (certificates.isEmpty() || !keyIn.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray keyPem = keyIn.readAll();
    QSslKey key(keyPem, QSsl::Ec);
    if (key.isNull())
        key = QSslKey(keyPem, QSsl::Rsa);
    if (key.isNull())
        return std::nullopt;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificates.first());
    configuration.setPrivateKey(key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone); // clients show no certificate
    return configuration;
}
} // namespace

int main(int argc, char **argv)
{
#if defined(__GLIBC__)
    // A sync snapshot runs to a hundred megabytes, and its buffers (the body, the parse, the reply) come
    // and go with every upload and download. Left to its defaults the C library hands blocks that
    // large out as fresh pages and gives them back at once, and the kernel clears each page again on
    // first touch: that, not the handling of the text, would take most of a large snapshot's time.
    // They stay in the heap for the next request instead.
    if (mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024) == 0)
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024); // the most an older C library allows
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
#endif
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("local-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in servers for Veltrane on loopback"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port of the servers (0: any free)."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption controlOption(QStringLiteral("control-port"),
                                           QStringLiteral("Port of the test controls (0: any free)."),
                                           QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption stateOption(QStringLiteral("state"), QStringLiteral("Folder of the server's store."),
                                         QStringLiteral("dir"));
    const QCommandLineOption filesOption(QStringLiteral("files"), QStringLiteral("Folder of the files served."),
                                         QStringLiteral("dir"));
    const QCommandLineOption quietOption(QStringLiteral("quiet"), QStringLiteral("No line per request."));
    const QCommandLineOption bodyLimitOption(QStringLiteral("max-body-bytes"),
                                             QStringLiteral("Largest request body (413 above)."), QStringLiteral("n"));
    const QCommandLineOption headTimeOption(QStringLiteral("head-timeout-ms"),
                                            QStringLiteral("Time for a request's head, and for an idle connection."),
                                            QStringLiteral("ms"));
    const QCommandLineOption bodyTimeOption(QStringLiteral("body-timeout-ms"), QStringLiteral("Time for a request's body."),
                                            QStringLiteral("ms"));
    const QCommandLineOption sessionOption(QStringLiteral("session-idle-seconds"),
                                           QStringLiteral("A session unused this long ends."), QStringLiteral("s"));
    const QCommandLineOption tlsPortOption(QStringLiteral("tls-port"), QStringLiteral("Port of the servers over TLS (0: any free)."),
                                           QStringLiteral("port"));
    const QString testTls = QCoreApplication::applicationDirPath() + QStringLiteral("/test-tls/");
    const QCommandLineOption tlsCertOption(QStringLiteral("tls-cert"), QStringLiteral("Certificate of the TLS port (PEM)."),
                                           QStringLiteral("file"), testTls + QStringLiteral("localhost.crt"));
    const QCommandLineOption tlsKeyOption(QStringLiteral("tls-key"), QStringLiteral("Private key of the TLS port (PEM)."),
                                          QStringLiteral("file"), testTls + QStringLiteral("localhost.key"));
    const QCommandLineOption appTokenOption(QStringLiteral("app-token"),
                                            QStringLiteral("Application token the assistant endpoint requires."),
                                            QStringLiteral("text"), QStringLiteral(VELTRANE_APP_TOKEN));
    parser.addOptions({portOption, controlOption, stateOption, filesOption, quietOption, bodyLimitOption, headTimeOption,
                       bodyTimeOption, sessionOption, tlsPortOption, tlsCertOption, tlsKeyOption, appTokenOption});
    parser.process(app);

    if (!parser.isSet(stateOption) || !parser.isSet(filesOption)) {
        std::fprintf(stderr, "local-server: --state and --files are required\n");
        return 2;
    }
    bool portOk = false, controlOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    const uint controlPort = parser.value(controlOption).toUInt(&controlOk);
    if (!portOk || !controlOk || port > 65535 || controlPort > 65535) {
        std::fprintf(stderr, "local-server: bad port\n");
        return 2;
    }
    ConnectionLimits limits;
    bool limitsOk = true;
    // A positive whole number of the option, when given.
    auto readLimit = [&parser, &limitsOk](const QCommandLineOption &option, auto &target) {
        if (!parser.isSet(option))
            return;
        bool ok = false;
        const qint64 value = parser.value(option).toLongLong(&ok);
        if (!ok || value <= 0 || value > std::numeric_limits<std::decay_t<decltype(target)>>::max())
            limitsOk = false;
        else
            target = std::decay_t<decltype(target)>(value);
    };
    readLimit(bodyLimitOption, limits.maxBodyBytes);
    readLimit(headTimeOption, limits.headTimeoutMs);
    readLimit(bodyTimeOption, limits.bodyTimeoutMs);
    qint64 sessionIdleSeconds = Accounts::sessionIdleLimit() / 1000;
    readLimit(sessionOption, sessionIdleSeconds);
    if (!limitsOk) {
        std::fprintf(stderr, "local-server: limits are positive whole numbers\n");
        return 2;
    }
    Accounts::setSessionIdleLimit(sessionIdleSeconds * 1000);

    const QString stateDir = QDir(parser.value(stateOption)).absolutePath();
    const QString filesDir = QDir(parser.value(filesOption)).absolutePath();
    if (!QDir().mkpath(stateDir) || !QDir().mkpath(filesDir)) {
        std::fprintf(stderr, "local-server: cannot create %s or %s\n", qPrintable(stateDir), qPrintable(filesDir));
        return 1;
    }

    ServerStore store;
    try {
        store.open(QDir(stateDir).filePath(QStringLiteral("server.sqlite")));
    } catch (const StoreError &e) {
        std::fprintf(stderr, "local-server: %s\n", e.what());
        return 1;
    }
    Router api;
    Router control;
    Faults faults;
    RequestRecord requests;
    ServerContext context{stateDir, filesDir, store, api, control, faults, requests, {}, {}, {}};
    context.appToken = parser.value(appTokenOption);
    try {
        EndpointArea::installAll(context);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "local-server: %s\n", e.what());
        return 1;
    }

    const bool logRequests = !parser.isSet(quietOption);
    HttpServer apiServer(QStringLiteral("api"), api, &faults, &requests, logRequests, limits);
    HttpServer controlServer(QStringLiteral("control"), control, nullptr, nullptr, false, limits);
    const quint16 boundControl = controlServer.listen(QHostAddress::LocalHost, quint16(controlPort));
    if (boundControl == 0) {
        std::fprintf(stderr, "local-server: cannot listen on control port %u\n", controlPort);
        return 1;
    }
    if (parser.isSet(tlsPortOption)) {
        bool tlsPortOk = false;
        const uint tlsPort = parser.value(tlsPortOption).toUInt(&tlsPortOk);
        const std::optional<QSslConfiguration> tls = tlsConfiguration(parser.value(tlsCertOption), parser.value(tlsKeyOption));
        if (!tlsPortOk || tlsPort > 65535 || !tls) {
            std::fprintf(stderr, "local-server: bad TLS port, or no certificate and key in %s and %s\n",
                         qPrintable(parser.value(tlsCertOption)), qPrintable(parser.value(tlsKeyOption)));
            return 2;
        }
        const quint16 boundTls = apiServer.listen(QHostAddress::LocalHost, quint16(tlsPort), tls);
        if (boundTls == 0) {
            std::fprintf(stderr, "local-server: cannot listen on TLS port %u\n", tlsPort);
            return 1;
        }
        std::printf("tls on %u\n", unsigned(boundTls));
    }
    const quint16 bound = apiServer.listen(QHostAddress::LocalHost, quint16(port));
    if (bound == 0) {
        std::fprintf(stderr, "local-server: cannot listen on port %u\n", port);
        return 1;
    }
    context.baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(bound);
    std::printf("control on %u\nlistening on %u\n", unsigned(boundControl), unsigned(bound));
    std::fflush(stdout);
    return app.exec();
}
