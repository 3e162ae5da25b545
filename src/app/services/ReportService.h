#pragma once
// Verse-error reports to the account server, sent for the signed-in account.
//
// This build does not send reports yet: flushPending leaves the queue "pending_typo_reports" as it is,
// so nothing a user queued is lost before a build that sends it.

#include <QCoro/QCoroTask>

class AuthService;

class ReportService
{
public:
    explicit ReportService(AuthService *auth) : m_auth(auth) {}

    AuthService *auth() const { return m_auth; }
    // Sends the queued reports again (none are sent in this build).
    QCoro::Task<> flushPending() { co_return; }

private:
    AuthService *m_auth;
};
