// Load on the community action of the local server (run by hand, and small by ctest):
//   community-loadtest [--server PATH] [--clients N] [--requests N]
// It starts its own server (PATH defaults to the local-server beside this program, with a temporary
// state), makes N signed-in people, admins of one group, and lets each send its requests on a
// connection of its own, one after the other: a mix of posts, feed pages, reactions, comments and
// follows. Then it reads the feed whole and checks that every accepted post is there once. The same
// people then send as many "social_me" calls, the baseline. It prints requests per second and the 99th
// percentile of the latency of both runs, and their ratios; it fails (exit 1) on a reply of 500 or
// more, a broken connection, or a post missing or listed twice.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A default Reply doubles as the failure value: `return {}` in post leaves status at 0, which
// runClients counts as a failure along with 5xx.
struct Reply
{
    int status = 0; // 0: the connection failed
    // Empty when the reply's text is not a JSON object, so chained lookups on it end in empty
    // strings and arrays instead of an error.
    QJsonObject body;
};

// One keep-alive connection of one client; requests go one after the other.
class Connection
{
public:
    explicit Connection(quint16 port) : m_port(port) {}

    // Blocks until the whole reply is in, using the socket's waitFor calls, so it needs no event
    // loop and can run on a plain std::thread.
    Reply post(const QByteArray &path, const QJsonObject &json, const QByteArray &token = {})
    {
        // Connects on the first request and again after a "connection: close" reply; otherwise the
        // open socket is reused.
        if (m_socket.state() != QAbstractSocket::ConnectedState) {
            m_socket.connectToHost(QStringLiteral("127.0.0.1"), m_port);
            if (!m_socket.waitForConnected(10000))
                return {};
        }
        const QByteArray body = QJsonDocument(json).toJson(QJsonDocument::Compact);
        QByteArray request = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";
        if (!token.isEmpty())
            request += "Authorization: Bearer " + token + "\r\n";
        // The length counts the bytes of the UTF-8 text, not its characters, and is what tells the
        // server where the body ends.
        request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        m_socket.write(request);
        QByteArray reply;
        qint64 headEnd = -1;
        qint64 length = -1;
        // Bytes arrive in pieces of any size, so the loop gathers them until head and body are
        // complete. The write above is only buffered; waiting for the reply also sends it.
        while (true) {
            if (headEnd < 0) {
                headEnd = reply.indexOf("\r\n\r\n");
                if (headEnd >= 0) {
                    const QByteArray head = reply.left(headEnd).toLower();
                    const qsizetype at = head.indexOf("content-length:");
                    // 15 is the length of "content-length:"; the head was lowercased to match any
                    // spelling. "content-length: 42" gives 42, and a head without the field counts
                    // as an empty body.
                    length = at < 0 ? 0 : head.mid(at + 15).split('\r').first().trimmed().toLongLong();
                }
            }
            // The 4 is the blank line's "\r\n\r\n". With a head of 100 bytes and a length of 42,
            // the reply is whole at 146 bytes.
            if (headEnd >= 0 && reply.size() >= headEnd + 4 + length)
                break;
            if (!m_socket.waitForReadyRead(30000))
                return {};
            reply += m_socket.readAll();
        }
        Reply result;
        // "HTTP/1.1 " takes 9 characters, so the three digits after it are the status; text that
        // is no number gives 0, the same as a broken connection.
        result.status = reply.mid(9, 3).toInt();
        result.body = QJsonDocument::fromJson(reply.mid(headEnd + 4, length)).object();
        if (reply.left(headEnd).toLower().contains("connection: close"))
            m_socket.disconnectFromHost();
        return result;
    }

private:
    quint16 m_port;
    QTcpSocket m_socket;
};

const QByteArray communityPath = "/biblesync/sync.php?action=community";

// Wraps a call in the envelope the community action takes, such as {"op":"feed","args":{...}}.
QJsonObject op(const char *name, const QJsonObject &args)
{
    return {{QStringLiteral("op"), QLatin1String(name)}, {QStringLiteral("args"), args}};
}

struct RunFigures
{
    double requestsPerSecond = 0;
    double p99Ms = 0;
    int failures = 0; // 5xx or broken connections
};

// Each client runs `perClient(client, request, connection)` `requests` times on a thread and a
// connection of its own.
template<typename Step>
RunFigures runClients(quint16 port, int clients, int requests, const Step &perClient)
{
    // One list per client, all made before the threads start. Each thread appends to its own list
    // alone, so the lists need no lock.
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(clients));
    std::atomic<int> failures{0};
    QElapsedTimer wall;
    wall.start();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        // c is captured by value because the loop goes on changing it; the rest may be references
        // since the threads are joined before this function returns.
        threads.emplace_back([&, c] {
            // Made inside the thread because a Qt socket has to be used on the thread it belongs
            // to.
            Connection connection(port);
            QElapsedTimer clock;
            for (int r = 0; r < requests; ++r) {
                clock.start();
                // The time covers all of perClient: for the first request the connecting too, and
                // for any request the parsing of its reply.
                const Reply reply = perClient(c, r, connection);
                latencies[std::size_t(c)].push_back(double(clock.nsecsElapsed()) / 1e6);
                // A 4xx is not a failure here: the server answered, and only refused the request.
                if (reply.status == 0 || reply.status >= 500) {
                    ++failures;
                    std::fprintf(stderr, "client %d request %d: status %d\n", c, r, reply.status);
                }
            }
        });
    }
    // The lists are read only after every thread has ended; reading them sooner would race with
    // the appends.
    for (std::thread &thread : threads)
        thread.join();
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    std::vector<double> all;
    for (const auto &list : latencies)
        all.insert(all.end(), list.begin(), list.end());
    std::sort(all.begin(), all.end());
    RunFigures figures;
    figures.requestsPerSecond = double(all.size()) / seconds;
    // With 10000 latencies this takes index 9900 of the sorted list; with 100 it takes index 99,
    // the slowest one.
    figures.p99Ms = all.empty() ? 0 : all[std::min(all.size() - 1, std::size_t(double(all.size()) * 0.99))];
    figures.failures = failures;
    return figures;
}

// For the control port, which is called without a token. Each call opens and drops its own
// connection.
Reply control(quint16 port, const char *path, const QJsonObject &json)
{
    Connection connection(port);
    return connection.post(path, json);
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
    const QCommandLineOption clientsOption(QStringLiteral("clients"), QStringLiteral("Clients, each on its own connection."),
                                           QStringLiteral("n"), QStringLiteral("50"));
    const QCommandLineOption requestsOption(QStringLiteral("requests"), QStringLiteral("Requests of each client."),
                                            QStringLiteral("n"), QStringLiteral("200"));
    parser.addOptions({serverOption, clientsOption, requestsOption});
    parser.process(app);
    // Text that is no number becomes 0 and is raised to the minimum. At least two clients are
    // needed for the follow step to find somebody else.
    const int clients = std::max(2, parser.value(clientsOption).toInt());
    const int requests = std::max(1, parser.value(requestsOption).toInt());

    // Declared before the server process so that, on an early return, the process is destroyed,
    // and thereby killed, before its folders are removed.
    QTemporaryDir state;
    QTemporaryDir files;
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(parser.value(serverOption), {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--control-port"),
                                              QStringLiteral("0"), QStringLiteral("--state"), state.path(),
                                              QStringLiteral("--files"), files.path(), QStringLiteral("--quiet")});
    QByteArray banner;
    QElapsedTimer starting;
    starting.start();
    // The server prints the control port ahead of "listening on", so once that text is here both
    // ports can be read from the banner.
    while (!banner.contains("listening on") && starting.elapsed() < 20000) {
        server.waitForReadyRead(50);
        banner += server.readAllStandardOutput();
    }
    if (!banner.contains("listening on")) {
        std::fprintf(stderr, "the local server did not start: %s\n", banner.constData());
        return 1;
    }
    // Reads the number between the label and the end of its line: "control on 40123" gives 40123.
    const auto portAfter = [&banner](const char *label) {
        const qsizetype at = banner.indexOf(label);
        return quint16(banner.mid(at + qsizetype(qstrlen(label))).split('\n').first().trimmed().toUInt());
    };
    const quint16 port = portAfter("listening on ");
    const quint16 controlPort = portAfter("control on ");

    // The people, their sessions, their profiles, and one group where all are admins.
    std::vector<QByteArray> tokens;
    QJsonArray profiles;
    QJsonArray members;
    // The index c ties everything together: load<c>@example.com owns tokens[c] and, later,
    // userIds[c].
    for (int c = 0; c < clients; ++c) {
        const QString email = QStringLiteral("load%1@example.com").arg(c);
        // The account must exist before a session is asked for it. The comma in the return prints
        // the message and then yields 1.
        if (control(controlPort, "/control/account/seed", {{QStringLiteral("email"), email}}).status != 200)
            return std::fprintf(stderr, "seeding %s failed\n", qPrintable(email)), 1;
        tokens.push_back(control(controlPort, "/control/account/session", {{QStringLiteral("email"), email}})
                             .body.value(QStringLiteral("token")).toString().toLatin1());
        profiles.append(QJsonObject{{QStringLiteral("email"), email}, {QStringLiteral("name"), QStringLiteral("Reader %1").arg(c)}});
        // Person 0 is left out as the community's owner. The 0 stands for the one community of
        // this same request, whose id is known only from the reply.
        if (c > 0)
            members.append(QJsonObject{{QStringLiteral("community"), 0}, {QStringLiteral("email"), email},
                                       {QStringLiteral("role"), QStringLiteral("admin")}});
    }
    const Reply seeded = control(
        controlPort, "/control/community/seed",
        {{QStringLiteral("profiles"), profiles},
         {QStringLiteral("communities"), QJsonArray{QJsonObject{{QStringLiteral("owner"), QStringLiteral("load0@example.com")},
                                                                {QStringLiteral("name"), QStringLiteral("Load")}}}},
         {QStringLiteral("members"), members},
         {QStringLiteral("posts"), QJsonArray{QJsonObject{{QStringLiteral("community"), 0},
                                                          {QStringLiteral("email"), QStringLiteral("load0@example.com")},
                                                          {QStringLiteral("body"), QStringLiteral("first")}}}}});
    const QJsonObject ids = seeded.body.value(QStringLiteral("ids")).toObject();
    const QString community = ids.value(QStringLiteral("communities")).toArray().at(0).toString();
    const QString firstPost = ids.value(QStringLiteral("posts")).toArray().at(0).toString();
    // A missing id reads as an empty string, so this also catches a 200 reply that made no
    // community.
    if (seeded.status != 200 || community.isEmpty())
        return std::fprintf(stderr, "seeding the community failed\n"), 1;
    std::vector<QString> userIds;
    {
        // One connection serves all the people, as each request carries its own token. The ids are
        // needed as targets of the follow step.
        Connection connection(port);
        for (const QByteArray &token : tokens)
            userIds.push_back(connection.post(communityPath, op("social_me", {}), token)
                                  .body.value(QStringLiteral("data")).toObject().value(QStringLiteral("profile")).toObject()
                                  .value(QStringLiteral("id")).toString());
    }

    // The mix.
    std::mutex acceptedLock;
    // Starts with the seeded post, since the feed lists that one as well.
    QStringList accepted{firstPost};
    // Runs on all client threads at once. It only reads the tokens, ids and user list; the
    // accepted list is the one thing it changes. With 200 requests, each of the five kinds comes
    // 40 times per client.
    const RunFigures mix = runClients(port, clients, requests, [&](int c, int r, Connection &connection) {
        const QByteArray &token = tokens[std::size_t(c)];
        switch (r % 5) {
        case 0: {
            const Reply reply = connection.post(
                communityPath,
                op("post", {{QStringLiteral("community_id"), community},
                            {QStringLiteral("body"), QStringLiteral("post %1 of %2").arg(r).arg(c)},
                            {QStringLiteral("category"), QStringLiteral("general")},
                            {QStringLiteral("is_pinned"), false},
                            {QStringLiteral("is_approved"), true}}),
                token);
            // Only posts answered with 200 are expected in the feed. The lock is taken after the
            // reply, so no client holds it during a request.
            if (reply.status == 200) {
                const std::lock_guard lock(acceptedLock);
                accepted.append(reply.body.value(QStringLiteral("data")).toObject().value(QStringLiteral("id")).toString());
            }
            return reply;
        }
        case 1:
            // Request 1 asks for offset 20, 6 for 40, 11 for 60 and 16 for 0, so the reads cycle
            // over the first four pages.
            return connection.post(communityPath,
                                   op("feed", {{QStringLiteral("community_id"), community}, {QStringLiteral("offset"), 20 * (r % 4)}}),
                                   token);
        case 2:
            // All clients react to the same post, alternating "amen" (request 2) and "love"
            // (request 7).
            return connection.post(communityPath,
                                   op("react", {{QStringLiteral("community_id"), community},
                                                {QStringLiteral("post_id"), firstPost},
                                                {QStringLiteral("kind"), r % 2 ? QStringLiteral("love") : QStringLiteral("amen")}}),
                                   token);
        case 3:
            return connection.post(communityPath,
                                   op("comment", {{QStringLiteral("community_id"), community},
                                                  {QStringLiteral("post_id"), firstPost},
                                                  {QStringLiteral("body"), QStringLiteral("amen %1").arg(r)}}),
                                   token);
        default: {
            // With 50 clients, client 0 unfollows person 5 at request 4 and follows person 10 at
            // request 9.
            const QString other = userIds[std::size_t((c + 1 + r) % clients)];
            return connection.post(communityPath, op(r % 2 ? "social_follow" : "social_unfollow", {{QStringLiteral("user_id"), other}}),
                                   token);
        }
        }
    });

    // The feed read whole: every accepted post once.
    QStringList listed;
    {
        Connection connection(port);
        // A default run accepts at most 2001 posts, so its last page is at offset 2000; the bound
        // leaves room for 501 pages.
        for (int offset = 0; offset <= 10000; offset += 20) {
            const Reply page = connection.post(
                communityPath, op("feed", {{QStringLiteral("community_id"), community}, {QStringLiteral("offset"), offset}}), tokens[0]);
            const QJsonArray items = page.body.value(QStringLiteral("data")).toObject().value(QStringLiteral("items")).toArray();
            for (const QJsonValue &item : items)
                listed.append(item.toObject().value(QStringLiteral("id")).toString());
            // A page of fewer than 20 is the last. A failed page also ends the reading, and the
            // posts left unread then show as a mismatch.
            if (page.status != 200 || items.size() < 20)
                break;
        }
    }
    QStringList sortedListed = listed;
    sortedListed.sort();
    QStringList sortedAccepted = accepted;
    sortedAccepted.sort();
    // Comparing sorted lists, not sets, keeps duplicates visible: a, b, b differs from a, b. The
    // order of the feed itself is not checked.
    const bool feedWhole = sortedListed == sortedAccepted;

    // The baseline: the same people asking who they are.
    const RunFigures baseline = runClients(port, clients, requests, [&](int c, int, Connection &connection) {
        return connection.post(communityPath, op("social_me", {}), tokens[std::size_t(c)]);
    });

    std::printf("community mix: %d clients x %d requests: %.0f requests/s, p99 %.1f ms, %d failures\n", clients, requests,
                mix.requestsPerSecond, mix.p99Ms, mix.failures);
    std::printf("baseline social_me: %.0f requests/s, p99 %.1f ms, %d failures\n", baseline.requestsPerSecond, baseline.p99Ms,
                baseline.failures);
    // A mix of 500 requests/s against a baseline of 2000 prints 0.25. The floor of 0.001 ms keeps
    // the latency ratio from dividing by zero.
    std::printf("ratio mix/baseline: throughput %.2f, p99 %.2f\n", mix.requestsPerSecond / baseline.requestsPerSecond,
                mix.p99Ms / std::max(0.001, baseline.p99Ms));
    std::printf("feed read whole: %lld posts listed, %lld accepted, %s\n", qlonglong(listed.size()), qlonglong(accepted.size()),
                feedWhole ? "each once" : "MISMATCH");
    // The state is temporary, so the server need not shut down in order; the wait lets it end
    // before its folders are removed.
    server.kill();
    server.waitForFinished(5000);
    // The ratios are only printed and never decide the exit code.
    return mix.failures == 0 && baseline.failures == 0 && feedWhole ? 0 : 1;
}
