#include "platform/HomeWidget.h"

#include "platform/AppError.h"

namespace {
[[noreturn]] void unavailable()
{
    throw AppError(QStringLiteral("Home-screen widgets are not available on this platform"));
}
} // namespace

namespace HomeWidget {
void saveWidgetData(const QString &, const QString &) { unavailable(); }
void requestUpdate() { unavailable(); }
} // namespace HomeWidget
