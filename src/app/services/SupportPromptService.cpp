/*
 * Decides from stored values when the support invitation is due, and fetches, reads and
 * acknowledges the account server's thank-you popup. registerVisit only answers: the pause between
 * invitations starts when markShown writes the time that registerVisit reads. check turns a failed
 * request, an unusable reply or an exception into an empty result, so its caller sees no
 * difference between a failure and no popup.
 */
#include "services/SupportPromptService.h"

#include "l10n/AppMessages.h"
#include "platform/AppError.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/HttpClient.h"
#include "platform/PreferenceStore.h"
#include "services/AiService.h"
#include "services/SyncConfig.h"
#include "utils/OutsideText.h"

#include <QRegularExpression>
#include <QUrlQuery>
#include <cmath>

bool SupportPromptService::registerVisit()
{
    PreferenceStore &store = PreferenceStore::instance();
    // Counted before the disabled check, so visits made while the invitation is off still count
    // towards the three.
    const qint64 visits = store.getInt(visitsKey).value_or(0) + 1;
    store.setInt(visitsKey, visits);
    if (store.getBool(disabledKey).value_or(false))
        return false;
    if (visits < 3)
        return false;
    const QDateTime last = QDateTime::fromString(store.getString(lastShownKey).value_or(QString()), Qt::ISODateWithMs);
    // A time that is missing or unreadable counts as never shown, which makes the invitation due.
    if (!last.isValid())
        return true;
    // The division drops the part day: 89 days and 23 hours give 89, which is still too early. A
    // stored time later than the clock gives zero or less and also waits.
    return last.msecsTo(Clock::now()) / 86400000 >= intervalDays;
}

void SupportPromptService::markShown()
{
    PreferenceStore::instance().setString(lastShownKey, Clock::now().toString(Qt::ISODateWithMs));
}

void SupportPromptService::setDisabled(bool disabled)
{
    PreferenceStore::instance().setBool(disabledKey, disabled);
}

SupportPopupData SupportPopupData::fromJson(const OJson &popup)
{
    SupportPopupData data;
    const auto text = [&popup](const char *key) -> std::optional<QString> {
        const OJson *value = Json::member(popup, key);
        return value ? Json::textOf(*value) : std::nullopt;
    };
    data.id = text("id").value_or(QString());
    data.donorName = OutsideText::line(text("donorName").value_or(QString())).trimmed();
    // Checked after the cleaning, so a name of nothing but spaces gets the default just as a
    // missing one does.
    if (data.donorName.isEmpty())
        data.donorName = AppMessages::instance().text(QStringLiteral("thanks_default_donor"));
    if (const OJson *amount = Json::member(popup, "amountEtb"); amount && !amount->is_null()) {
        if (!amount->is_number())
            throw AppError(QStringLiteral("The popup's amountEtb is not a number."));
        // A missing or null amount stays 0; a fraction is cut off, so 1500.9 becomes 1500.
        data.amountEtb = qint64(std::trunc(amount->get<double>()));
    }
    data.tier = text("tier").value_or(QStringLiteral("bronze")).toLower().trimmed();
    const std::optional<QString> message = text("thankYouMessage");
    // The default stands in only for a missing message; one that is present but empty stays empty.
    data.thankYouMessage = message ? OutsideText::lines(*message) : AppMessages::instance().text(QStringLiteral("thanks_default_message"));
    return data;
}

QString SupportPopupData::badgeTier() const
{
    if (tier == QLatin1String("diamond") || tier == QLatin1String("gold") || tier == QLatin1String("silver"))
        return tier;
    return QStringLiteral("bronze");
}

QCoro::Task<std::optional<SupportPopupData>> SupportPopupService::check(QString email, std::chrono::milliseconds timeout)
{
    try {
        const QString code = co_await AiService::installationId();
        QUrl url = SyncConfig::scriptUrl();
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("action"), QStringLiteral("check_support_popup"));
        // Encoded beforehand because QUrlQuery leaves a "+" as it is, and servers commonly read
        // that as a space; a "+" in the e-mail goes out as "%2B".
        query.addQueryItem(QStringLiteral("support_code"), QString::fromLatin1(QUrl::toPercentEncoding(code)));
        query.addQueryItem(QStringLiteral("email"), QString::fromLatin1(QUrl::toPercentEncoding(email)));
        query.addQueryItem(QStringLiteral("include_shown"), QStringLiteral("0"));
        url.setQuery(query);
        HttpOptions options;
        options.timeout = timeout;
        options.maxRedirects = 0;
        const HttpResponse response = co_await HttpClient::get(url, options);
        if (!response.ok() || response.status != 200) {
            if (!response.ok())
                debugLog(QStringLiteral("Support popup check failed: ") + response.errorText);
            co_return std::nullopt;
        }
        // JSON without a named charset is UTF-8.
        const std::optional<OJson> reply = Json::parse(response.text(TextFallback::Utf8).toUtf8());
        if (!reply || !reply->is_object() || !Json::boolMember(*reply, "ok").value_or(false))
            co_return std::nullopt;
        const OJson *popup = Json::member(*reply, "popup");
        if (!popup || !popup->is_object())
            co_return std::nullopt;
        // An amount that is not a number throws here, and the catch below makes it an empty
        // result.
        co_return SupportPopupData::fromJson(*popup);
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Support popup check failed: ") + errorText(e));
    }
    co_return std::nullopt;
}

namespace {
// The id is taken by value: the coroutine outlives the call that started it, so a reference could
// dangle while the request is out.
QCoro::Task<> postAcknowledgement(QString id)
{
    HttpOptions options;
    options.maxRedirects = 0;
    options.timeout = SupportPopupService::checkTimeout; // a small answer, as the check's
    const QUrl url = SyncConfig::actionUrl(QStringLiteral("mark_support_popup_shown"));
    OJson body = OJson::object();
    body["id"] = id.toStdString();
    const HttpResponse response = co_await HttpClient::postJson(url, std::move(body), options);
    if (!response.ok())
        debugLog(QStringLiteral("Support popup acknowledgement failed: ") + response.errorText);
}
} // namespace

void SupportPopupService::acknowledge(const QString &id)
{
    postAcknowledgement(id); // not waited for
}

QString withThousandsSeparators(qint64 amount)
{
    // Matches one to three digits only where the digits left after them form whole groups of
    // three. In 1234567 it takes 1 (234567 follows), then 234 (567 follows), and leaves 567,
    // giving "1,234,567". A minus sign is not matched and stays in front.
    static const QRegularExpression groups(QStringLiteral("(\\d{1,3})(?=(\\d{3})+(?!\\d))"));
    QString text = QString::number(amount);
    return text.replace(groups, QStringLiteral("\\1,"));
}
