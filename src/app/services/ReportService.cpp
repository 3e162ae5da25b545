/*
 * Turns a verse report into JSON, posts it and keeps what was refused in a string list in the
 * preference store. submitReport tries the network first: an accepted report starts a flush of the
 * queue, a refused one is appended to it. flushPending guards against overlapping passes and
 * leaves each pass to flushOnce, which posts through the same post method as a fresh report. Since
 * the queue can change at a co_await, it is read again before each change to it.
 */
#include "services/ReportService.h"

#include "config/BuildConfig.h"
#include "platform/AppError.h"
#include "platform/DebugLog.h"
#include "platform/HttpClient.h"
#include "platform/PreferenceStore.h"
#include "services/AiService.h"
#include "services/AuthService.h"
#include "services/SyncConfig.h"

#include <QCoro/QCoroSignal>

namespace {
// An absent value and one of nothing but white space are treated alike: the key is not written.
// Other text goes in trimmed, so " typo " becomes "typo".
void putText(OJson &payload, const char *key, const std::optional<QString> &value)
{
    if (!value)
        return;
    const QString trimmed = value->trimmed();
    if (!trimmed.isEmpty())
        payload[key] = trimmed.toStdString();
}

// Removes the first occurrence of each of the entries from the list.
QStringList withoutEntries(QStringList list, const QStringList &entries)
{
    // removeOne takes out one equal entry per pass, so two identical reports count as two: [A, A,
    // B] without [A] leaves [A, B].
    for (const QString &entry : entries)
        list.removeOne(entry);
    return list;
}
} // namespace

ReportService::ReportService(AuthService *auth, QObject *parent) : QObject(parent), m_auth(auth) {}

OJson ReportService::buildPayload(const VerseReport &report)
{
    const Verse &verse = report.verse;
    OJson payload = OJson::object();
    payload["kind"] = report.kind.toStdString();
    payload["version"] = report.version.toStdString();
    payload["book"] = verse.book().toStdString();
    payload["chapter"] = verse.chapter();
    payload["verse"] = verse.verse();
    if (verse.verseEnd())
        payload["verse_end"] = *verse.verseEnd();
    payload["original_text"] = verse.text().toStdString();
    putText(payload, "suggested_text", report.suggestedText);
    putText(payload, "comment", report.comment);
    putText(payload, "contact", report.contact);
    const std::optional<QString> deviceId = PreferenceStore::instance().getString(AiService::deviceIdKey);
    payload["device_id"] = deviceId ? OJson(deviceId->toStdString()) : OJson();
    payload["app_version"] =
        (QString::fromUtf8(buildconfig::appVersion) + QLatin1Char('+') + QString::number(buildconfig::buildNumber)).toStdString();
    payload["platform"] = "windows";
    return payload;
}

QCoro::Task<ReportResult> ReportService::submitReport(VerseReport report)
{
    QPointer<ReportService> self(this);
    const OJson payload = buildPayload(report);
    const bool accepted = co_await post(payload);
    if (!self)
        co_return accepted ? ReportResult::Sent : ReportResult::Queued;
    if (accepted) {
        flushPending(); // not waited for
        co_return ReportResult::Sent;
    }
    PreferenceStore &store = PreferenceStore::instance();
    // This exact text also identifies the entry later: taking it out of the queue compares whole
    // strings.
    const QString entry = QString::fromUtf8(Json::dump(payload));
    // Nothing is awaited between this read and setStringList, so no flush can change the queue in
    // between and have its change overwritten.
    QStringList queue = store.getStringList(queueKey).value_or(QStringList());
    queue.append(entry);
    store.setStringList(queueKey, queue);
    if (!co_await store.written()) {
        // Taken out again, so that the user's retry does not send it twice.
        QStringList now = store.getStringList(queueKey).value_or(QStringList());
        now.removeOne(entry);
        if (now.isEmpty())
            store.remove(queueKey);
        else
            store.setStringList(queueKey, now);
        throw AppError(QStringLiteral("The report queue could not be written."));
    }
    co_return ReportResult::Queued;
}

QCoro::Task<bool> ReportService::post(OJson payload)
{
    HttpOptions options;
    options.timeout = m_postTimeout;
    options.maxRedirects = 0;
    // The token is read at each post, so a queued report goes out with the session of that moment,
    // not the one it was written in.
    if (m_auth && m_auth->token())
        options.headers.append({"Authorization", "Bearer " + m_auth->token()->toUtf8()});
    const QUrl url = SyncConfig::actionUrl(QStringLiteral("report_typo"));
    const HttpResponse response = co_await HttpClient::postJson(url, std::move(payload), options);
    // HttpStatus is let through because the server did answer; the status test below then decides.
    if (response.error != HttpError::None && response.error != HttpError::HttpStatus) {
        debugLog(QStringLiteral("typo report post failed: ") + response.errorText);
        co_return false;
    }
    if (response.status != 200)
        co_return false;
    // A 200 alone is not enough: a body that is not a JSON object, or lacks a true "ok", counts as
    // refused.
    const std::optional<OJson> reply = Json::parse(response.text(TextFallback::Utf8).toUtf8());
    co_return reply && reply->is_object() && Json::boolMember(*reply, "ok").value_or(false);
}

QCoro::Task<> ReportService::flushPending()
{
    QPointer<ReportService> self(this);
    if (m_flushing) {
        // The running flush goes round once more for what was queued since it read the queue.
        m_flushAgain = true;
        co_await qCoro(this, &ReportService::flushFinished);
        co_return;
    }
    m_flushing = true;
    do {
        // Cleared before the pass, so that a request arriving during it sets the flag again and
        // causes another round.
        m_flushAgain = false;
        co_await flushOnce();
        if (!self)
            co_return;
    } while (m_flushAgain);
    // Reset before the signal, so that a waiter resumed by it can start a new flush.
    m_flushing = false;
    emit flushFinished();
}

QCoro::Task<> ReportService::flushOnce()
{
    QPointer<ReportService> self(this);
    const QStringList read = PreferenceStore::instance().getStringList(queueKey).value_or(QStringList());
    if (read.isEmpty())
        co_return;
    QStringList done; // sent or dropped
    for (const QString &entry : read) {
        const std::optional<OJson> payload = Json::parse(entry.toUtf8());
        if (!payload || !payload->is_object()) {
            // Text that is not a JSON object could never be posted, so it is dropped instead of
            // being tried at every flush.
            done.append(entry);
            continue;
        }
        const bool accepted = co_await post(*payload);
        if (!self)
            co_return;
        // A refused entry stays queued, and the loop still goes on to the next one.
        if (accepted)
            done.append(entry);
    }
    if (done.isEmpty())
        co_return; // nothing sent or dropped: the queue stays as it is
    // The queue as it stands now, which may have grown while the reports were being sent.
    PreferenceStore &store = PreferenceStore::instance();
    // If [A, B] was read, A was sent and C was appended meanwhile, [A, B, C] without [A] leaves
    // [B, C].
    const QStringList remainder = withoutEntries(store.getStringList(queueKey).value_or(QStringList()), done);
    if (remainder.isEmpty())
        store.remove(queueKey);
    else
        store.setStringList(queueKey, remainder);
}
