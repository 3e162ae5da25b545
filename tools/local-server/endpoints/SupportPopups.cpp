// Supporter popups of the account script: a thank-you the maker recorded for a gift, waiting for the
// installation (its support code) or the account (its e-mail) that gave.
//   GET  check_support_popup&support_code=<id>&email=<e-mail>&include_shown=0|1
//        -> {ok, popup: {id, ...} | null}: the oldest popup seeded for that support code or e-mail
//           (e-mails compared in their case-folded form) that was not shown yet, or any with
//           include_shown=1
//   POST mark_support_popup_shown {id}  -> {ok}; 404 for an unknown id
// Neither takes a bearer: the application asks with its installation id and the e-mail it knows.
//
// Controls (control port):
//   POST /control/support/popup {support_code?, email?, popup: object} -> {ok, id}  seeds a popup; the
//        popup's members are handed out as given, with "id" set to the popup's id (a text)
//   GET  /control/support/popups -> {ok, popups: [{id, support_code, email, shown}]}, oldest first
// Delays and other statuses are faults (/control/fault) on "/biblesync/sync.php?action=check_support_popup".

#include "accounts/Accounts.h"
#include "core/ServerContext.h"

namespace {

QString supportActionPath(const char *action)
{
    return QStringLiteral("/biblesync/sync.php?action=") + QLatin1String(action);
}

Response checkSupportPopup(ServerStore &store, const Request &request)
{
    const QString code = request.queryValue(QStringLiteral("support_code")).trimmed();
    const QString email = request.queryValue(QStringLiteral("email")).trimmed();
    const bool includeShown = request.queryValue(QStringLiteral("include_shown")) == QLatin1String("1");
    Statement row = store.prepare("SELECT id, popup FROM support_popups"
                                  " WHERE ((?1 <> '' AND support_code = ?1) OR (?2 <> '' AND email_key = ?2))"
                                  " AND (?3 = 1 OR shown = 0) ORDER BY id LIMIT 1");
    row.bind(1, code).bind(2, email.isEmpty() ? QString() : Accounts::emailKey(email)).bind(3, includeShown ? 1 : 0);
    if (!row.next())
        return Response::json(200, {{"ok", true}, {"popup", nullptr}});
    OJson popup = Json::parse(row.blob(1)).value_or(OJson::object());
    popup["id"] = QByteArray::number(row.integer(0)).toStdString();
    return Response::json(200, {{"ok", true}, {"popup", std::move(popup)}});
}

Response markSupportPopupShown(ServerStore &store, const Request &request)
{
    const std::optional<OJson> body = request.json();
    const OJson *idValue = body && body->is_object() ? Json::member(*body, "id") : nullptr;
    const std::optional<QString> idText = idValue ? Json::textOf(*idValue) : std::nullopt;
    bool isNumber = false;
    const qint64 id = idText ? idText->toLongLong(&isNumber) : 0;
    if (!isNumber)
        return Response::error(400, QStringLiteral("mark_support_popup_shown needs the popup's id."));
    store.prepare("UPDATE support_popups SET shown = 1 WHERE id = ?1").bind(1, id).run();
    if (store.changes() == 0)
        return Response::error(404, QStringLiteral("No such popup."));
    return Response::json(200, {{"ok", true}});
}

Response seedPopupControl(ServerStore &store, const Request &request)
{
    const std::optional<OJson> body = request.json();
    const OJson *popup = body && body->is_object() ? Json::member(*body, "popup") : nullptr;
    if (!popup || !popup->is_object())
        return Response::error(400, QStringLiteral("a popup needs a popup object"));
    const QString code = Json::stringMember(*body, "support_code").value_or(QString()).trimmed();
    const QString email = Json::stringMember(*body, "email").value_or(QString()).trimmed();
    if (code.isEmpty() && email.isEmpty())
        return Response::error(400, QStringLiteral("a popup is for a support_code or an email"));
    store.prepare("INSERT INTO support_popups (support_code, email, email_key, popup, shown) VALUES (?1, ?2, ?3, ?4, 0)")
        .bind(1, code)
        .bind(2, email)
        .bind(3, email.isEmpty() ? QString() : Accounts::emailKey(email))
        .bindBlob(4, Json::dump(*popup))
        .run();
    return Response::json(200, {{"ok", true}, {"id", QByteArray::number(store.lastInsertId()).toStdString()}});
}

Response readPopupsControl(ServerStore &store)
{
    OJson popups = OJson::array();
    Statement rows = store.prepare("SELECT id, support_code, email, shown FROM support_popups ORDER BY id");
    while (rows.next())
        popups.push_back({{"id", QByteArray::number(rows.integer(0)).toStdString()},
                          {"support_code", Json::toStd(rows.text(1))},
                          {"email", Json::toStd(rows.text(2))},
                          {"shown", rows.integer(3) != 0}});
    return Response::json(200, {{"ok", true}, {"popups", std::move(popups)}});
}

const EndpointArea supportPopupsArea("support popups", [](ServerContext &server) {
    ServerStore &store = server.store;
    store.ensureSchema(QStringLiteral("support popups"),
                       {QStringLiteral("CREATE TABLE IF NOT EXISTS support_popups ("
                                       " id INTEGER PRIMARY KEY, support_code TEXT NOT NULL, email TEXT NOT NULL,"
                                       " email_key TEXT NOT NULL, popup BLOB NOT NULL, shown INTEGER NOT NULL)")});
    server.api.add("GET", supportActionPath("check_support_popup"),
                   [&store](const Request &r) { return checkSupportPopup(store, r); });
    server.api.add("POST", supportActionPath("mark_support_popup_shown"),
                   [&store](const Request &r) { return markSupportPopupShown(store, r); });
    server.control.add("POST", QStringLiteral("/control/support/popup"),
                       [&store](const Request &r) { return seedPopupControl(store, r); });
    server.control.add("GET", QStringLiteral("/control/support/popups"),
                       [&store](const Request &) { return readPopupsControl(store); });
    server.onReset([&store] { store.prepare("DELETE FROM support_popups").run(); });
});

} // namespace
