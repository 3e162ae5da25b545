// A state of the check's fixture tree: its texts are looked up; the other literals are keys of the
// preference store, names for code, log lines and a failure's cause for the log.

#include "l10n/AppMessages.h"
#include "platform/UserError.h"
#include "platform/DebugLog.h"

QString sampleTitle(int count)
{
    debugLog(QStringLiteral("Sample state: %1 rows shown").arg(count));
    if (count < 0)
        throw UserError(QStringLiteral("nav_today"), QStringLiteral("The sample count is negative"));
    const QString key = count == 1 ? QStringLiteral("nav_today") : QStringLiteral("nav_bible");
    return AppMessages::instance().text(key, {{QStringLiteral("count"), QString::number(count)}});
}

QString sampleSetting()
{
    return QStringLiteral("sample_view_layout_mode");
}
