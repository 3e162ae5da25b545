// Verse-error reports of the account script, "/biblesync/sync.php?action=report_typo":
//   POST report_typo {kind, version, book, chapter, verse, verse_end?, original_text, suggested_text?,
//                     comment?, contact?, device_id, app_version, platform}  -> {ok}
// kind is "typo" or "missing"; version and book are texts; chapter and verse (and verse_end) whole
// numbers; anything else is refused with 400. A report is kept as the exact text received, with the
// account of its bearer when the bearer is a live session (a report without one, or with an ended one,
// is kept without an account).
//
// Controls (control port):
//   GET /control/reports -> {ok, reports: [{id, email (null without an account), report}]}, oldest first
// Delays, other statuses and cut replies are faults (/control/fault) on
// "/biblesync/sync.php?action=report_typo".

#include "accounts/Accounts.h"
#include "core/ServerClock.h"
#include "core/ServerContext.h"

namespace {

constexpr qsizetype maxReportBytes = 64 * 1024;

bool isWholeNumber(const OJson *value)
{
    return value && (value->is_number_integer() || value->is_number_unsigned());
}

// Why the report cannot be kept, or nothing when it can.
std::optional<QString> reportRefusal(const std::optional<OJson> &body)
{
    if (!body || !body->is_object())
        return QStringLiteral("A report is a JSON object.");
    const std::optional<QString> kind = Json::stringMember(*body, "kind");
    if (!kind || (*kind != QLatin1String("typo") && *kind != QLatin1String("missing")))
        return QStringLiteral("A report's kind is \"typo\" or \"missing\".");
    if (!Json::stringMember(*body, "version") || !Json::stringMember(*body, "book"))
        return QStringLiteral("A report names its version and book.");
    if (!isWholeNumber(Json::member(*body, "chapter")) || !isWholeNumber(Json::member(*body, "verse")))
        return QStringLiteral("A report's chapter and verse are whole numbers.");
    if (const OJson *end = Json::member(*body, "verse_end"); end && !isWholeNumber(end))
        return QStringLiteral("A report's verse_end is a whole number.");
    return std::nullopt;
}

Response reportTypo(ServerStore &store, const Request &request)
{
    if (request.body.size() > maxReportBytes)
        return Response::error(413, QStringLiteral("The report is too long."));
    if (const std::optional<QString> refusal = reportRefusal(request.json()))
        return Response::error(400, *refusal);
    const std::optional<Account> account = Accounts::fromBearer(store, request);
    Statement insert = store.prepare("INSERT INTO typo_reports (user_id, report, received_at) VALUES (?1, ?2, ?3)");
    if (account)
        insert.bind(1, account->id);
    else
        insert.bindNull(1);
    insert.bindBlob(2, request.body).bind(3, ServerClock::nowMs()).run();
    return Response::json(200, {{"ok", true}});
}

Response readReportsControl(ServerStore &store)
{
    OJson reports = OJson::array();
    Statement rows = store.prepare("SELECT r.id, u.email, r.report FROM typo_reports r"
                                   " LEFT JOIN users u ON u.id = r.user_id ORDER BY r.id");
    while (rows.next()) {
        OJson report = Json::parse(rows.blob(2)).value_or(OJson());
        reports.push_back({{"id", rows.integer(0)},
                           {"email", rows.isNull(1) ? OJson() : OJson(Json::toStd(rows.text(1)))},
                           {"report", std::move(report)}});
    }
    return Response::json(200, {{"ok", true}, {"reports", std::move(reports)}});
}

const EndpointArea reportsArea("reports", [](ServerContext &server) {
    ServerStore &store = server.store;
    Accounts::ensureSchema(store);
    store.ensureSchema(QStringLiteral("typo reports"),
                       {QStringLiteral("CREATE TABLE IF NOT EXISTS typo_reports ("
                                       " id INTEGER PRIMARY KEY, user_id INTEGER, report BLOB NOT NULL,"
                                       " received_at INTEGER NOT NULL)")});
    server.api.add("POST", QStringLiteral("/biblesync/sync.php?action=report_typo"),
                   [&store](const Request &r) { return reportTypo(store, r); });
    server.control.add("GET", QStringLiteral("/control/reports"), [&store](const Request &) { return readReportsControl(store); });
    server.onReset([&store] { store.prepare("DELETE FROM typo_reports").run(); });
});

} // namespace
