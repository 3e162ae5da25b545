#pragma once
// Addresses of the account server script, "<account server>/biblesync/sync.php". Every account,
// sync, report and community action is this script with "?action=<name>".

#include <QString>
#include <QUrl>

namespace SyncConfig {
QUrl scriptUrl();
QUrl actionUrl(const QString &action);
// The poll address of a Google sign-in flow. The flow id comes from the server and is percent-encoded
// whole, so that no character of it can add to or change the query.
QUrl googleOAuthPollUrl(const QString &flowId);
} // namespace SyncConfig
