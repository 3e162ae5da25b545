#pragma once
// The screen wake lock: keeps the display from sleeping while it is held.
//
// On the Linux desktop it asks the freedesktop screen saver (org.freedesktop.ScreenSaver Inhibit)
// over the session bus; without a bus or screen saver the request is only recorded. The lock ends
// with the process in any case.

#include <QString>

namespace WakeLock {
// The reason is what the screen saver is told (the first request of a hold carries it).
void setEnabled(bool enabled, const QString &reason = QString());
// What was asked last (also when no screen saver answered).
bool isEnabled();
} // namespace WakeLock
