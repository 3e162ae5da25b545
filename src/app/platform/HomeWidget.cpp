/*
 * Answers both widget calls by throwing the same AppError from one helper; arguments are ignored
 * and nothing is stored.
 */
#include "platform/HomeWidget.h"

#include "platform/AppError.h"

namespace {
[[noreturn]] void refuseWidget()
{
    throw AppError(QStringLiteral("Home-screen widgets are not available on this platform"));
}
} // namespace

namespace HomeWidget {
void saveWidgetData(const QString &, const QString &) { refuseWidget(); }
void requestUpdate() { refuseWidget(); }
} // namespace HomeWidget
