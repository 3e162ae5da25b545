/*
 * Supplies the support sheet's texts and carries out its actions from one stored copy of the
 * support settings. Payment, store and Telegram links go through open(), which shows a notice when
 * the launcher reports failure. The mail link calls the launcher itself, because its failure has a
 * different message.
 */
#include "widgets/support/SupportSheetState.h"

#include "l10n/AppMessages.h"
#include "platform/Clipboard.h"
#include "platform/ShareService.h"
#include "platform/UrlLauncher.h"
#include "widgets/common/MessageHost.h"

#include <QUrlQuery>

// The settings are copied once, at construction, so the properties read from them can be CONSTANT.
SupportSheetState::SupportSheetState(QObject *parent) : QObject(parent), m_config(SupportConfig::current()) {}

QString SupportSheetState::telegramSubtitle() const
{
    return AppMessages::instance().text(QStringLiteral("support_telegram_subtitle"), {{QStringLiteral("bot"), m_config.telegramBot}});
}

QString SupportSheetState::masked(const QString &value)
{
    const QString bullet = QStringLiteral("•");
    // Up to four characters, or none, give a fixed four bullets, so a short value shows neither
    // its text nor its length. 1234567890 has ten characters and gives six bullets, then 7890.
    if (value.size() <= 4)
        return bullet.repeated(4);
    return bullet.repeated(value.size() - 4) + value.right(4);
}

void SupportSheetState::say(const char *key, const QList<std::pair<QString, QString>> &params)
{
    MessageHost::instance().showNotice(QString::fromLatin1(key), params, messageMs);
}

void SupportSheetState::copy(const QString &value, const QString &title)
{
    Clipboard::instance().setText(value);
    say("support_copied", {{QStringLiteral("title"), title}});
}

void SupportSheetState::launch(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    // Blank text, text that strict parsing rejects and an address without a scheme, such as a bare
    // host name, end here without a notice.
    if (address.trimmed().isEmpty() || !url.isValid() || url.scheme().isEmpty())
        return;
    open(url);
}

void SupportSheetState::open(const QUrl &url)
{
    if (!UrlLauncher::instance().openUrl(url))
        say("support_link_failed");
}

void SupportSheetState::share()
{
    ShareService::instance().shareText(
        AppMessages::instance().text(QStringLiteral("support_share_text"), {{QStringLiteral("url"), m_config.shareUrl()}}));
}

QUrl SupportSheetState::feedbackUrl(const QString &email)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(email.trimmed());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), AppMessages::instance().text(QStringLiteral("support_mail_subject")));
    url.setQuery(query);
    return url;
}

void SupportSheetState::feedback()
{
    if (!UrlLauncher::instance().openUrl(feedbackUrl(m_config.supportEmail)))
        say("support_mail_failed");
}

QUrl SupportSheetState::telegramUrl(const QString &bot)
{
    QUrl url(QStringLiteral("https://t.me/"));
    // A URL with a host is invalid unless its path starts with a slash. The name is trimmed first,
    // so " helper " becomes /helper.
    url.setPath(QLatin1Char('/') + bot.trimmed());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("text"), AppMessages::instance().text(QStringLiteral("support_telegram_text")));
    url.setQuery(query);
    return url;
}

void SupportSheetState::openTelegram()
{
    open(telegramUrl(m_config.telegramBot));
}
