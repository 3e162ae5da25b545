#pragma once
// Addresses of the account server script, "<account server>/biblesync/sync.php". Every account,
// sync, report and community action is this script with "?action=<name>".

#include <QString>
#include <QUrl>

namespace SyncConfig {
// The largest snapshot the account server takes in an upload and hands back in a download (the same
// limit on both sides): room for about 200,000 of each kind of record.
inline constexpr qint64 maxSnapshotBytes = 256LL * 1024 * 1024;
// The largest reply of any other sync action.
inline constexpr qint64 maxReplyBytes = 1024 * 1024;
QUrl scriptUrl();
QUrl actionUrl(const QString &action);
// The poll address of a Google sign-in flow. The flow id comes from the server and is percent-encoded
// whole, so that no character of it can add to or change the query.
QUrl googleOAuthPollUrl(const QString &flowId);
} // namespace SyncConfig
