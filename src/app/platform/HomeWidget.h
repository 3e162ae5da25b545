#pragma once
// The home-screen widget data facility: save a named data item for the widget, ask for a refresh.
// The desktop has no home-screen widget: every call fails with an AppError, and callers ignore it.

#include <QString>

namespace HomeWidget {
void saveWidgetData(const QString &name, const QString &value);
void requestUpdate();
} // namespace HomeWidget
