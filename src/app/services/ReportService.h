#pragma once
// Verse-error reports to the account server ("report_typo"), sent with the bearer of the session when
// there is one. A report the server did not accept is kept in the queue "pending_typo_reports" (the
// JSON text of each report, oldest first) and sent again by flushPending: at start-up and after every
// report the server accepted. Nothing a user submitted is lost for lack of a connection.
//
// Appending and flushing never overwrite each other: an append goes into the queue at once, one flush
// runs at a time (a flush asked for meanwhile runs after it), and a flush takes out of the queue as it
// then stands only the entries it sent or dropped.

#include "models/Verse.h"
#include "platform/Json.h"
#include "platform/ProvidedInstance.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>
#include <chrono>
#include <optional>

class AuthService;

enum class ReportResult { Sent, Queued };

// What the reader reports: a correction ("typo") or a missing verse ("missing").
struct VerseReport
{
    QString kind;
    Verse verse; // a range has a verse end; its text is what the reader showed ("" for "missing")
    QString version;
    std::optional<QString> suggestedText;
    std::optional<QString> comment;
    std::optional<QString> contact;
};

class ReportService : public QObject
{
    Q_OBJECT
public:
    static inline const QString queueKey = QStringLiteral("pending_typo_reports");

    explicit ReportService(AuthService *auth, QObject *parent = nullptr);

    AuthService *auth() const { return m_auth; }

    // Sent when the server accepted it (a flush of the queue then starts, not waited for), else queued.
    // Fails only when the queue cannot be written.
    QCoro::Task<ReportResult> submitReport(VerseReport report);
    // Sends the queued reports, oldest first, one after the other; never fails for the network.
    QCoro::Task<> flushPending();

    // The report as sent: keys in the order of the protocol, optional ones left out (device_id is
    // null until the installation has an id).
    static OJson buildPayload(const VerseReport &report);

    void setPostTimeout(std::chrono::milliseconds timeout) { m_postTimeout = timeout; }

signals:
    // A flush ended (the queue is as it left it).
    void flushFinished();

private:
    // Whether the server accepted the report (200 and "ok": true); never fails.
    QCoro::Task<bool> post(OJson payload);
    QCoro::Task<> flushOnce();

    QPointer<AuthService> m_auth;
    std::chrono::milliseconds m_postTimeout{20000};
    bool m_flushing = false;
    bool m_flushAgain = false;
};

// ReportService in QML: the singleton the start-up provides (the report dialog's state takes it from
// there as well).
struct ReportServiceForQml
{
    Q_GADGET
    QML_FOREIGN(ReportService)
    QML_NAMED_ELEMENT(ReportService)
    QML_SINGLETON
public:
    static ReportService *create(QQmlEngine *, QJSEngine *) { return ProvidedInstance<ReportService>::forQml(); }
};
