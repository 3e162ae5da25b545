// Bounded loopback runs against the local server's limits (run by hand, not by ctest):
//   local-server-load [--server PATH] [--logins N] [--idle N] [--bodies N] [--body-mb N] [--snapshot-records N]
//                     [--upload-mb N]
// It starts its own server (PATH defaults to the local-server beside this program, with a
// temporary state) and prints one line of figures per run:
// - N parallel sign-ins, each on its own connection: replies, resets, and the latency of an
//   unrelated session check sent every 50 ms meanwhile (p50, p99, max); the cost of a sign-in with a
//   known and with an unknown e-mail;
// - N idle half-requests (a head that never ends): how many the server closed, with which status,
//   and when, against its head time limit;
// - N bodies of the given size streamed at once: how many were refused (413), the server's resident
//   memory before, at most during, and after;
// - a sync snapshot of N records and one of 10 N (a colour, a date, tags, a note and its metadata
//   each) uploaded and downloaded: the server's CPU time for each against a baseline measured here in
//   the same run, the bytes copied into fresh memory, parsed by simdjson and copied out again (what
//   any handling of the text must do at least, page faults of fresh memory included), and how that
//   ratio moves from N to 10 N records (1 when the handling grows as the bytes do);
// - a sync upload of the given size (a snapshot as large as the server takes, by default) with a
//   session check every 50 ms alongside: the upload's status and time against the body time limit,
//   and the checks' latency as a ratio to the idle baseline;
// - a Google flow that its browser address cannot redeem, and sessions ended by a password change.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <algorithm>
#include <ctime>
#include <simdjson.h>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Runs the event loop until the condition holds or the time is up; whether it held.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// One request on a connection of its own: the bytes are written (and, if asked, a body of zeros
// streamed after them as the socket drains), the reply is read until it is complete or the server
// closes.
class Exchange : public QObject
{
public:
    // streamBytes of `fill` follow the request's bytes, and then `tail`.
    Exchange(quint16 port, QByteArray request, qint64 streamBytes = 0, char fill = '\0', QByteArray tail = {})
        : m_request(std::move(request)), m_toStream(streamBytes), m_filler(64 * 1024, fill), m_tail(std::move(tail))
    {
        m_clock.start();
        connect(&m_socket, &QTcpSocket::connected, this, [this] {
            m_socket.write(m_request);
            pump();
        });
        connect(&m_socket, &QTcpSocket::bytesWritten, this, [this](qint64 bytes) {
            m_written += bytes;
            pump();
        });
        connect(&m_socket, &QTcpSocket::readyRead, this, [this] {
            m_reply += m_socket.readAll();
            if (isComplete())
                finish();
        });
        connect(&m_socket, &QTcpSocket::disconnected, this, [this] { finish(); });
        connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
            if (error != QAbstractSocket::RemoteHostClosedError && status() == 0)
                m_reset = true;
            finish();
        });
        m_socket.connectToHost(QHostAddress::LocalHost, port);
    }

    bool done() const { return m_doneMs >= 0; }
    qint64 doneMs() const { return m_doneMs; }
    bool reset() const { return m_reset || (done() && status() == 0); }
    qint64 written() const { return m_written; }
    int status() const
    {
        if (!m_reply.startsWith("HTTP/1."))
            return 0;
        return m_reply.mid(9, 3).toInt();
    }
    QByteArray body() const
    {
        const qsizetype end = m_reply.indexOf("\r\n\r\n");
        return end < 0 ? QByteArray() : m_reply.mid(end + 4);
    }

private:
    bool isComplete() const
    {
        const qsizetype end = m_reply.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        static const QRegularExpression length(QStringLiteral("\\r\\nContent-Length: (\\d+)"),
                                               QRegularExpression::CaseInsensitiveOption);
        const auto match = length.match(QString::fromLatin1(m_reply.left(end + 2)));
        return match.hasMatch() && m_reply.size() - (end + 4) >= match.captured(1).toLongLong();
    }
    void pump()
    {
        while (m_toStream > 0 && m_socket.bytesToWrite() < 4 * m_filler.size() && m_socket.state() == QAbstractSocket::ConnectedState) {
            const qint64 chunk = std::min<qint64>(m_toStream, m_filler.size());
            m_socket.write(m_filler.constData(), chunk);
            m_toStream -= chunk;
            if (m_toStream == 0)
                m_socket.write(m_tail);
        }
    }
    void finish()
    {
        if (m_doneMs >= 0)
            return;
        m_doneMs = m_clock.elapsed();
        m_socket.abort();
    }

    QTcpSocket m_socket;
    QByteArray m_request;
    qint64 m_toStream;
    QByteArray m_filler;
    QByteArray m_tail;
    qint64 m_written = 0;
    QByteArray m_reply;
    QElapsedTimer m_clock;
    qint64 m_doneMs = -1;
    bool m_reset = false;
};

QByteArray post(const QString &target, const QByteArray &json, const QByteArray &extraHeaders = {})
{
    return "POST " + target.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
        + "Content-Type: application/json\r\n" + extraHeaders + "Content-Length: " + QByteArray::number(json.size())
        + "\r\n\r\n" + json;
}

QByteArray get(const QString &target, const QByteArray &token = {})
{
    return "GET " + target.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
        + (token.isEmpty() ? QByteArray() : "Authorization: Bearer " + token + "\r\n") + "\r\n";
}

QJsonObject jsonOf(const QByteArray &bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

// One request, waited for (at most 60 s).
std::unique_ptr<Exchange> run(quint16 port, const QByteArray &request)
{
    auto exchange = std::make_unique<Exchange>(port, request);
    waitUntil([&] { return exchange->done(); }, 60000);
    return exchange;
}

double percentile(std::vector<qint64> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return double(values[index]);
}

// The resident memory of the process (VmRSS), or the most it held so far (VmHWM), KB.
qint64 residentKb(qint64 pid, const char *field = "VmRSS:")
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    return -1;
}

const QString script = QStringLiteral("/biblesync/sync.php?action=");

// This thread's CPU time, ns.
qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// The baseline of a snapshot's handling, ns of CPU (the median of three): the bytes copied into fresh
// memory, parsed whole by a fresh simdjson parser, and copied out.
qint64 rawHandlingNs(const QByteArray &bytes)
{
    std::vector<qint64> times;
    for (int i = 0; i < 3; ++i) {
        const qint64 start = threadCpuNs();
        {
            const simdjson::padded_string padded(bytes.constData(), size_t(bytes.size()));
            simdjson::dom::parser parser;
            simdjson::dom::element root;
            const bool parsed = parser.parse(padded).get(root) == simdjson::SUCCESS;
            QByteArray out(padded.data(), qsizetype(padded.size()));
            if (!parsed || out.isEmpty())
                std::printf("the baseline could not parse the snapshot\n");
        }
        times.push_back(threadCpuNs() - start);
    }
    std::sort(times.begin(), times.end());
    return times[1];
}

// The CPU time the server's main thread (which handles every request) has run, ns.
qint64 serverCpuNs(qint64 pid)
{
    QFile schedstat(QStringLiteral("/proc/%1/task/%1/schedstat").arg(pid));
    return schedstat.open(QIODevice::ReadOnly) ? schedstat.readAll().split(' ').value(0).toLongLong() : -1;
}

// An upload's body with a snapshot of n records: {"data":{...},"updatedAt":5}.
QByteArray snapshotUpload(int n)
{
    QByteArray colours, dates, tags, notes, metadata;
    for (int i = 0; i < n; ++i) {
        const QByteArray key = "\"Genesis-" + QByteArray::number(i / 2000 + 1) + '-' + QByteArray::number(i % 2000 + 1) + "\":";
        const char *comma = i ? "," : "";
        colours += comma + key + QByteArray::number(4293467747LL + i % 7);
        dates += comma + key + "\"2025-03-01T08:30:00.000\"";
        tags += comma + key + "[\"hope\",\"tag" + QByteArray::number(i % 40) + "\"]";
        notes += comma + key + "\"A reflection on this verse that runs for a couple of lines, as notes do. " + QByteArray::number(i) + '"';
        metadata += comma + key + "{\"title\":\"Note " + QByteArray::number(i)
            + "\",\"folder\":\"Study\",\"createdAt\":\"2025-03-01T08:30:00.000\"}";
    }
    return "{\"data\":{\"verseColors\":{" + colours + "},\"verseMarkDates\":{" + dates + "},\"verseTags\":{" + tags
        + "},\"verseNotes\":{" + notes + "},\"verseNoteMetadata\":{" + metadata + "}},\"updatedAt\":5}";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption serverOption(QStringLiteral("server"), QStringLiteral("The local-server program."),
                                          QStringLiteral("path"),
                                          QCoreApplication::applicationDirPath() + QStringLiteral("/local-server"));
    const QCommandLineOption loginsOption(QStringLiteral("logins"), QStringLiteral("Parallel sign-ins."), QStringLiteral("n"),
                                          QStringLiteral("200"));
    const QCommandLineOption idleOption(QStringLiteral("idle"), QStringLiteral("Idle half-requests."), QStringLiteral("n"),
                                        QStringLiteral("1000"));
    const QCommandLineOption bodiesOption(QStringLiteral("bodies"), QStringLiteral("Large bodies."), QStringLiteral("n"),
                                          QStringLiteral("10"));
    const QCommandLineOption bodyMbOption(QStringLiteral("body-mb"), QStringLiteral("Size of each large body."),
                                          QStringLiteral("mb"), QStringLiteral("100"));
    const QCommandLineOption snapshotOption(QStringLiteral("snapshot-records"),
                                            QStringLiteral("Records of the smaller sync snapshot (the larger has 10 times as many)."),
                                            QStringLiteral("n"), QStringLiteral("10000"));
    const QCommandLineOption uploadMbOption(QStringLiteral("upload-mb"), QStringLiteral("Size of the sync upload (0: none)."),
                                            QStringLiteral("mb"), QStringLiteral("256"));
    parser.addOptions({serverOption, loginsOption, idleOption, bodiesOption, bodyMbOption, snapshotOption, uploadMbOption});
    parser.process(app);

    QTemporaryDir state;
    QTemporaryDir files;
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(parser.value(serverOption), {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--control-port"),
                                              QStringLiteral("0"), QStringLiteral("--state"), state.path(),
                                              QStringLiteral("--files"), files.path(), QStringLiteral("--quiet")});
    QByteArray banner;
    const bool up = waitUntil(
        [&] {
            server.waitForReadyRead(20);
            banner += server.readAllStandardOutput();
            return banner.contains("listening on");
        },
        10000);
    if (!up) {
        std::fprintf(stderr, "the local server did not start: %s\n", banner.constData());
        return 1;
    }
    const auto portAfter = [&banner](const char *label) {
        const qsizetype at = banner.indexOf(label);
        return quint16(banner.mid(at + qsizetype(qstrlen(label))).split('\n').first().trimmed().toUInt());
    };
    const quint16 port = portAfter("listening on ");
    const quint16 control = portAfter("control on ");
    const qint64 pid = server.processId();
    std::printf("local server pid %lld on port %u (default limits)\n", pid, unsigned(port));

    run(control, post(QStringLiteral("/control/account/seed"), R"({"email":"load@example.com","password":"long enough"})"));
    const QByteArray token =
        jsonOf(run(control, post(QStringLiteral("/control/account/session"), R"({"email":"load@example.com"})"))->body())
            .value(QStringLiteral("token"))
            .toString()
            .toLatin1();
    const QByteArray login = post(script + QStringLiteral("login_password"),
                                  R"({"email":"load@example.com","password":"long enough"})");
    const QByteArray loginUnknown = post(script + QStringLiteral("login_password"),
                                         R"({"email":"nobody@example.com","password":"long enough"})");

    // The cost of one sign-in, known and unknown e-mail, one at a time.
    std::vector<qint64> known, unknown;
    for (int i = 0; i < 15; ++i) {
        known.push_back(run(port, login)->doneMs());
        unknown.push_back(run(port, loginUnknown)->doneMs());
    }
    std::printf("sign-in cost, one at a time: known e-mail median %.0f ms, unknown e-mail median %.0f ms (ratio %.2f)\n",
                percentile(known, 0.5), percentile(unknown, 0.5), percentile(unknown, 0.5) / percentile(known, 0.5));

    // Session checks sent every 50 ms while a burst runs; their latencies.
    struct Probe
    {
        std::vector<std::unique_ptr<Exchange>> sent;
        QTimer timer;
        std::vector<qint64> latencies(int *failed) const
        {
            std::vector<qint64> out;
            for (const auto &e : sent) {
                if (e->done() && e->status() == 200)
                    out.push_back(e->doneMs());
                else
                    ++*failed;
            }
            return out;
        }
    };
    const auto startProbe = [&](Probe &probe) {
        QObject::connect(&probe.timer, &QTimer::timeout, [&probe, port, &token] {
            probe.sent.push_back(std::make_unique<Exchange>(port, get(script + QStringLiteral("me"), token)));
        });
        probe.timer.start(50);
    };
    const auto stopProbe = [](Probe &probe) {
        probe.timer.stop();
        waitUntil([&] { return std::all_of(probe.sent.begin(), probe.sent.end(), [](const auto &e) { return e->done(); }); },
                  60000);
    };

    // The baseline: session checks on an idle server, one at a time.
    std::vector<qint64> idleChecks;
    for (int i = 0; i < 40; ++i)
        idleChecks.push_back(run(port, get(script + QStringLiteral("me"), token))->doneMs());
    const double baselineP99 = std::max(1.0, percentile(idleChecks, 0.99));
    std::printf("session checks on an idle server (baseline): p50 %.0f ms, p99 %.0f ms\n", percentile(idleChecks, 0.5),
                percentile(idleChecks, 0.99));

    {
        const int count = parser.value(loginsOption).toInt();
        Probe probe;
        startProbe(probe);
        QElapsedTimer clock;
        clock.start();
        std::vector<std::unique_ptr<Exchange>> logins;
        for (int i = 0; i < count; ++i)
            logins.push_back(std::make_unique<Exchange>(port, login));
        waitUntil([&] { return std::all_of(logins.begin(), logins.end(), [](const auto &e) { return e->done(); }); }, 300000);
        const qint64 burstMs = clock.elapsed();
        stopProbe(probe);
        int ok = 0, resets = 0, other = 0;
        for (const auto &e : logins)
            (e->status() == 200 ? ok : e->reset() ? resets : other)++;
        int failedProbes = 0;
        const std::vector<qint64> latencies = probe.latencies(&failedProbes);
        std::printf("%d parallel sign-ins: %d answered 200, %d resets, %d other, all done in %.1f s; session checks meanwhile:"
                    " %zu answered, %d failed, p50 %.0f ms, p99 %.0f ms (%.1f x the baseline p99), max %.0f ms\n",
                    count, ok, resets, other, burstMs / 1000.0, latencies.size(), failedProbes, percentile(latencies, 0.5),
                    percentile(latencies, 0.99), percentile(latencies, 0.99) / baselineP99, percentile(latencies, 1.0));
    }

    {
        const int count = parser.value(idleOption).toInt();
        Probe probe;
        startProbe(probe);
        std::vector<std::unique_ptr<Exchange>> idle;
        for (int i = 0; i < count; ++i)
            idle.push_back(std::make_unique<Exchange>(port, QByteArray("GET /biblesync/sync.php?action=me HTTP/1.1\r\nHost: 127.0.0.1\r\n")));
        waitUntil([&] { return std::all_of(idle.begin(), idle.end(), [](const auto &e) { return e->done(); }); }, 120000);
        stopProbe(probe);
        int closed = 0, with408 = 0;
        std::vector<qint64> closedAfter;
        for (const auto &e : idle) {
            if (e->done()) {
                ++closed;
                closedAfter.push_back(e->doneMs());
            }
            with408 += e->status() == 408;
        }
        int failedProbes = 0;
        const std::vector<qint64> latencies = probe.latencies(&failedProbes);
        std::printf("%d idle half-requests: %d closed by the server, %d with 408, closed after %.1f s (first) to %.1f s (last)"
                    " against a 10 s head limit; session checks meanwhile: p99 %.0f ms, %d failed\n",
                    count, closed, with408, percentile(closedAfter, 0) / 1000.0, percentile(closedAfter, 1.0) / 1000.0,
                    percentile(latencies, 0.99), failedProbes);
    }

    {
        const int count = parser.value(bodiesOption).toInt();
        const qint64 size = parser.value(bodyMbOption).toLongLong() * 1024 * 1024;
        const qint64 before = residentKb(pid);
        qint64 peak = before;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] { peak = std::max(peak, residentKb(pid)); });
        sampler.start(20);
        std::vector<std::unique_ptr<Exchange>> bodies;
        const QByteArray head = "POST " + script.toUtf8() + "update_profile HTTP/1.1\r\nHost: 127.0.0.1\r\n"
            + "Content-Type: application/json\r\nAuthorization: Bearer " + token + "\r\nContent-Length: "
            + QByteArray::number(size) + "\r\n\r\n";
        for (int i = 0; i < count; ++i)
            bodies.push_back(std::make_unique<Exchange>(port, head, size));
        waitUntil([&] { return std::all_of(bodies.begin(), bodies.end(), [](const auto &e) { return e->done(); }); }, 120000);
        sampler.stop();
        waitUntil([] { return false; }, 500);
        const qint64 after = residentKb(pid);
        int refused = 0;
        qint64 mostSent = 0;
        for (const auto &e : bodies) {
            refused += e->status() == 413;
            mostSent = std::max(mostSent, e->written());
        }
        std::printf("%d bodies of %lld MB: %d refused with 413; client wrote at most %.1f MB before the close; server"
                    " resident memory %.1f MB before, %.1f MB at most, %.1f MB after\n",
                    count, size / (1024 * 1024), refused, mostSent / 1048576.0, before / 1024.0, peak / 1024.0,
                    after / 1024.0);
    }

    if (const qint64 size = parser.value(uploadMbOption).toLongLong() * 1024 * 1024; size > 0) {
        // {"data":{"notes":"aaa…"},"updatedAt":1}, exactly `size` bytes.
        const QByteArray prefix = R"({"data":{"notes":")", suffix = R"("},"updatedAt":1})";
        const QByteArray head = "POST " + script.toUtf8() + "upload HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
            + "Content-Type: application/json\r\nAuthorization: Bearer " + token + "\r\nContent-Length: "
            + QByteArray::number(size) + "\r\n\r\n" + prefix;
        const qint64 before = residentKb(pid);
        qint64 peak = before;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] { peak = std::max(peak, residentKb(pid)); });
        sampler.start(20);
        Probe probe;
        startProbe(probe);
        Exchange upload(port, head, size - prefix.size() - suffix.size(), 'a', suffix);
        waitUntil([&] { return upload.done(); }, 300000);
        stopProbe(probe);
        sampler.stop();
        int failedProbes = 0;
        const std::vector<qint64> latencies = probe.latencies(&failedProbes);
        std::printf("a sync upload of %lld MB: answered %d in %.1f s (the body time limit is 30 s); session checks meanwhile:"
                    " %zu answered, %d failed, p50 %.0f ms, p99 %.0f ms (%.1f x the baseline p99), max %.0f ms; server"
                    " resident memory %.1f MB before, %.1f MB at most\n",
                    size / (1024 * 1024), upload.status(), upload.doneMs() / 1000.0, latencies.size(), failedProbes,
                    percentile(latencies, 0.5), percentile(latencies, 0.99), percentile(latencies, 0.99) / baselineP99,
                    percentile(latencies, 1.0), before / 1024.0, peak / 1024.0);
    }

    {
        // The server's CPU time for an upload and a download of a snapshot, the median of five.
        struct Cost
        {
            double bytes = 0, uploadMs = 0, downloadMs = 0, baselineMs = 0, peakMiB = 0;
        };
        const auto costOf = [&](int records) {
            const QByteArray body = snapshotUpload(records);
            const QByteArray upload = post(script + QStringLiteral("upload"), body, "Authorization: Bearer " + token + "\r\n");
            std::vector<qint64> uploads, downloads;
            for (int i = 0; i < 5; ++i) {
                const qint64 start = serverCpuNs(pid);
                const int uploaded = run(port, upload)->status();
                const qint64 between = serverCpuNs(pid);
                const std::unique_ptr<Exchange> download = run(port, get(script + QStringLiteral("download"), token));
                uploads.push_back(between - start);
                downloads.push_back(serverCpuNs(pid) - between);
                if (uploaded != 200 || download->status() != 200 || download->body().size() < body.size() - 40)
                    std::printf("snapshot of %d records: upload %d, download %d (%lld bytes)\n", records, uploaded,
                                download->status(), qint64(download->body().size()));
            }
            return Cost{double(body.size()), percentile(uploads, 0.5) / 1e6, percentile(downloads, 0.5) / 1e6,
                        rawHandlingNs(body) / 1e6, residentKb(pid, "VmHWM:") / 1024.0};
        };
        const int records = parser.value(snapshotOption).toInt();
        const Cost small = costOf(records), large = costOf(records * 10);
        for (const Cost *cost : {&small, &large})
            std::printf("sync snapshot of %.1f MB: server CPU upload %.1f ms (x%.2f the baseline), download %.1f ms"
                        " (x%.2f the baseline); baseline %.1f ms; the server's resident memory at most %.0f MB so far\n",
                        cost->bytes / 1048576, cost->uploadMs, cost->uploadMs / cost->baselineMs, cost->downloadMs,
                        cost->downloadMs / cost->baselineMs, cost->baselineMs, cost->peakMiB);
        std::printf("sync snapshots, %d to %d records (x%.1f the bytes): upload x%.1f, download x%.1f, baseline x%.1f;"
                    " against the baseline: upload x%.2f, download x%.2f\n",
                    records, records * 10, large.bytes / small.bytes, large.uploadMs / small.uploadMs,
                    large.downloadMs / small.downloadMs, large.baselineMs / small.baselineMs,
                    (large.uploadMs / large.baselineMs) / (small.uploadMs / small.baselineMs),
                    (large.downloadMs / large.baselineMs) / (small.downloadMs / small.baselineMs));
    }

    {
        const QJsonObject start = jsonOf(run(port, post(script + QStringLiteral("google_oauth_start"), {}))->body());
        const QString flowId = start.value(QStringLiteral("flowId")).toString();
        const QUrl authUrl(start.value(QStringLiteral("authUrl")).toString());
        const QString browserId = QUrlQuery(authUrl).queryItemValue(QStringLiteral("id"));
        const auto pollStatus = [&](const QString &id) {
            return jsonOf(run(port, get(script + QStringLiteral("google_oauth_poll&flow_id=") + id))->body())
                .value(QStringLiteral("status"))
                .toString();
        };
        const int asBrowserId = run(port, get(QStringLiteral("/biblesync/google_oauth_approve?id=") + flowId))->status();
        const QString pollByBrowserIdBefore = pollStatus(browserId);
        const int approved = run(port, get(authUrl.path() + QLatin1Char('?') + authUrl.query()))->status();
        const QString pollByBrowserId = pollStatus(browserId);
        const QString pollByFlowId = pollStatus(flowId);
        std::printf("Google flow: flowId as the browser address -> %d; poll with the browser id -> \"%s\" (before) and"
                    " \"%s\" (after approval); approval -> %d; poll with the flowId -> \"%s\"\n",
                    asBrowserId, qPrintable(pollByBrowserIdBefore), qPrintable(pollByBrowserId), approved,
                    qPrintable(pollByFlowId));
    }

    {
        run(control, post(QStringLiteral("/control/account/seed"), R"({"email":"change@example.com","password":"long enough"})"));
        const auto session = [&] {
            return jsonOf(run(control, post(QStringLiteral("/control/account/session"), R"({"email":"change@example.com"})"))->body())
                .value(QStringLiteral("token"))
                .toString()
                .toLatin1();
        };
        const QByteArray first = session(), second = session();
        const auto meStatus = [&](const QByteArray &t) { return run(port, get(script + QStringLiteral("me"), t))->status(); };
        const int before1 = meStatus(first), before2 = meStatus(second);
        run(control, post(QStringLiteral("/control/account/seed"), R"({"email":"change@example.com","password":"another one"})"));
        std::printf("password change: sessions answered %d and %d before, %d and %d after\n", before1, before2,
                    meStatus(first), meStatus(second));
    }

    server.terminate();
    server.waitForFinished(5000);
    return 0;
}
