// The sync actions of the account script, "/biblesync/sync.php?action=<name>", each behind the bearer
// token (401 without a live session):
//   GET  download_meta                     -> {ok, updatedAt}        (0 when the account has no snapshot)
//   GET  download                          -> {ok, data, updatedAt}  (data null when there is none)
//   POST upload {data: object, updatedAt: integer} -> {ok}; 400 for any other body
// One snapshot per account, replaced by every upload. It is kept as the exact text of the upload's
// "data" and handed back with the upload's own "updatedAt": a client hashes what it downloads, and a
// device that uploaded last must see its own time again.
//
// Controls (control port):
//   GET  /control/sync/snapshot?email=<e-mail>          -> {ok, data, updatedAt} as download gives it
//   POST /control/sync/snapshot {email, data, updatedAt} -> {ok}   seeds an account's snapshot
// Delays, other statuses and cut replies are faults (/control/fault) on a path such as
// "/biblesync/sync.php?action=upload".

#include "accounts/Accounts.h"
#include "core/ServerContext.h"

#include <QtConcurrent/QtConcurrentRun>
#include <simdjson.h>

namespace {

QString syncActionPath(const char *action)
{
    return QStringLiteral("/biblesync/sync.php?action=") + QLatin1String(action);
}

// An upload's snapshot: the exact text of its "data" object (within the body read) and its "updatedAt".
struct StoredSnapshot
{
    QByteArray body;
    QByteArrayView data;
    qint64 updatedAt = 0;
};

// The body's "data" (an object, kept as the exact text received) and "updatedAt" (an integer); nothing
// when the body is not a JSON object with both. A snapshot runs to a hundred megabytes: the body is
// read in place (copied once when it has no room for the parser's padding), checked whole by one parse
// and its "data" stored from where it lies, so that the time and memory grow with its size alone.
std::optional<StoredSnapshot> snapshotOf(const QByteArray &received)
{
    StoredSnapshot snapshot;
    snapshot.body = Json::hasParsePadding(received) ? received : Json::paddedCopy(received);
    const QByteArray &body = snapshot.body;
    simdjson::dom::parser checker;
    simdjson::dom::element root;
    // The whole body, depth included; the last of a repeated member counts.
    if (!Json::parseWithin(checker, body, root) || !root.is_object())
        return std::nullopt;
    const simdjson::dom::object fields = root.get_object().value_unsafe();
    std::optional<simdjson::dom::element> data, updatedAt;
    for (const simdjson::dom::key_value_pair field : fields) {
        if (field.key == "data")
            data = field.value;
        else if (field.key == "updatedAt")
            updatedAt = field.value;
    }
    if (!data || !data->is_object() || !updatedAt || !(updatedAt->is_int64() || updatedAt->is_uint64()))
        return std::nullopt;
    snapshot.updatedAt = updatedAt->is_int64() ? updatedAt->get_int64().value_unsafe()
                                                : qint64(updatedAt->get_uint64().value_unsafe());
    // The exact text of that "data", which the parse above does not keep.
    simdjson::ondemand::parser parser;
    simdjson::ondemand::document document;
    simdjson::ondemand::object object;
    const simdjson::padded_string_view padded(body.constData(), size_t(body.size()), size_t(body.capacity()));
    if (parser.iterate(padded).get(document) != simdjson::SUCCESS || document.get_object().get(object) != simdjson::SUCCESS)
        return std::nullopt;
    std::optional<std::string_view> raw;
    for (auto field : object) {
        std::string_view key;
        if (field.unescaped_key().get(key) != simdjson::SUCCESS)
            return std::nullopt;
        simdjson::ondemand::object value;
        std::string_view text;
        if (key == "data" && field.value().get_object().get(value) == simdjson::SUCCESS
            && value.raw_json().get(text) == simdjson::SUCCESS)
            raw = text;
    }
    if (!raw)
        return std::nullopt;
    snapshot.data = QByteArrayView(raw->data(), qsizetype(raw->size()));
    return snapshot;
}

template<typename Store>
void storeSnapshot(Store &store, qint64 userId, const StoredSnapshot &snapshot)
{
    Statement upsert = store.prepare("INSERT INTO sync_snapshots (user_id, data, updated_at) VALUES (?1, ?2, ?3)"
                                     " ON CONFLICT(user_id) DO UPDATE SET data = excluded.data, updated_at = excluded.updated_at");
    upsert.bind(1, userId).bindBlobView(2, snapshot.data).bind(3, snapshot.updatedAt).run();
}

// {"ok":true,"data":<the stored text or null>,"updatedAt":n}, the snapshot spliced in as stored: written
// once into a reply of its final size.
Response snapshotReply(ServerStore &store, qint64 userId)
{
    Statement row = store.prepare("SELECT updated_at, data FROM sync_snapshots WHERE user_id = ?1");
    row.bind(1, userId);
    const bool found = row.next();
    const QByteArray tail = ",\"updatedAt\":" + QByteArray::number(found ? row.integer(0) : 0) + '}';
    const QByteArrayView head = "{\"ok\":true,\"data\":";
    const QByteArrayView data = found ? row.bytes(1) : QByteArrayView("null");
    Response response;
    response.body.reserve(head.size() + data.size() + tail.size());
    response.body.append(head).append(data).append(tail);
    response.headers.emplaceBack("Content-Type", "application/json; charset=utf-8");
    return response;
}

Response notSignedInToSync()
{
    return Response::error(401, QStringLiteral("Please sign in again."));
}

Response downloadMeta(ServerStore &store, const Request &request)
{
    const std::optional<Account> account = Accounts::fromBearer(store, request);
    if (!account)
        return notSignedInToSync();
    // The time alone: the snapshot itself can be a hundred megabytes, and a device asks for the time
    // at every cycle.
    Statement row = store.prepare("SELECT updated_at FROM sync_snapshots WHERE user_id = ?1");
    row.bind(1, account->id);
    return Response::json(200, {{"ok", true}, {"updatedAt", row.next() ? row.integer(0) : 0}});
}

Response download(ServerStore &store, const Request &request)
{
    const std::optional<Account> account = Accounts::fromBearer(store, request);
    if (!account)
        return notSignedInToSync();
    return snapshotReply(store, account->id);
}

Response badUpload()
{
    return Response::error(400, QStringLiteral("An upload needs a data object and a whole-number updatedAt."));
}

// The body is read and stored on a worker, over a connection of its own to the store: a snapshot of a
// few hundred megabytes takes seconds, and the server answers its other clients meanwhile.
Response upload(ServerStore &store, const Request &request)
{
    const std::optional<Account> account = Accounts::fromBearer(store, request);
    if (!account)
        return notSignedInToSync();
    return Response::deferred(QtConcurrent::run([path = store.path(), userId = account->id, body = request.body] {
        const std::optional<StoredSnapshot> snapshot = snapshotOf(body);
        if (!snapshot)
            return badUpload();
        SqliteConnection connection(path);
        connection.run("PRAGMA synchronous = NORMAL");
        storeSnapshot(connection, userId, *snapshot);
        return Response::json(200, {{"ok", true}});
    }));
}

Response readSnapshotControl(ServerStore &store, const Request &request)
{
    const std::optional<Account> account = Accounts::byEmail(store, request.queryValue(QStringLiteral("email")));
    if (!account)
        return Response::error(404, QStringLiteral("no such account"));
    return snapshotReply(store, account->id);
}

Response seedSnapshotControl(ServerStore &store, const Request &request)
{
    const std::optional<OJson> body = request.json();
    const std::optional<QString> email = body ? Json::stringMember(*body, "email") : std::nullopt;
    const std::optional<Account> account = email ? Accounts::byEmail(store, *email) : std::nullopt;
    if (!account)
        return Response::error(404, QStringLiteral("no such account"));
    const std::optional<StoredSnapshot> snapshot = snapshotOf(request.body);
    if (!snapshot)
        return Response::error(400, QStringLiteral("a snapshot needs a data object and a whole-number updatedAt"));
    storeSnapshot(store, account->id, *snapshot);
    return Response::json(200, {{"ok", true}});
}

const EndpointArea syncArea("sync", [](ServerContext &server) {
    ServerStore &store = server.store;
    Accounts::ensureSchema(store);
    // The time before the snapshot in the row: reading it then does not walk the snapshot's pages.
    store.ensureSchema(QStringLiteral("sync snapshots"),
                       {QStringLiteral("CREATE TABLE IF NOT EXISTS sync_snapshots ("
                                       " user_id INTEGER PRIMARY KEY, updated_at INTEGER NOT NULL, data BLOB NOT NULL)")});

    server.api.add("GET", syncActionPath("download_meta"), [&store](const Request &r) { return downloadMeta(store, r); });
    server.api.add("GET", syncActionPath("download"), [&store](const Request &r) { return download(store, r); });
    server.api.add("POST", syncActionPath("upload"), [&store](const Request &r) { return upload(store, r); });

    server.control.add("GET", QStringLiteral("/control/sync/snapshot"),
                       [&store](const Request &r) { return readSnapshotControl(store, r); });
    server.control.add("POST", QStringLiteral("/control/sync/snapshot"),
                       [&store](const Request &r) { return seedSnapshotControl(store, r); });

    server.onReset([&store] { store.prepare("DELETE FROM sync_snapshots").run(); });
});

} // namespace
