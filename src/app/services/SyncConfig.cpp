/*
 * Builds the account server's addresses, each from scriptUrl with a query set on it.
 */
#include "services/SyncConfig.h"

#include "config/ServerAddresses.h"

namespace SyncConfig {
QUrl scriptUrl()
{
    return QUrl(ServerAddresses::accountServerBase() + QStringLiteral("/biblesync/sync.php"));
}

QUrl actionUrl(const QString &action)
{
    QUrl url = scriptUrl();
    // The name is encoded so that it stays one value: "a&b" becomes "a%26b" instead of starting a
    // second parameter.
    url.setQuery(QStringLiteral("action=") + QString::fromLatin1(QUrl::toPercentEncoding(action)));
    return url;
}

QUrl googleOAuthPollUrl(const QString &flowId)
{
    QUrl url = scriptUrl();
    url.setQuery(QStringLiteral("action=google_oauth_poll&flow_id=") + QString::fromLatin1(QUrl::toPercentEncoding(flowId)));
    return url;
}
} // namespace SyncConfig
