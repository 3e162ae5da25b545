#pragma once
// Notices for the user from the layers below the screens: stored data that was set aside, changes
// that cannot be saved, a sign-in that lasts for this run only. A notice names an interface-string
// key and its parameters; the start-up hands every notice to the message host, which shows the text
// in the current language.
//
// Each notice is shown once per run: posting one equal to an earlier one does nothing. Notices posted
// before a receiver is set wait for it.

#include <QList>
#include <QString>
#include <functional>
#include <utility>

struct UserNotice
{
    QString key;                                 // interface-string key
    QList<std::pair<QString, QString>> params;   // "@name" in the text -> value
    bool operator==(const UserNotice &) const = default;
};

namespace UserNotices {
void post(const UserNotice &notice);
// The notice is no longer true: one still waiting for its receiver is dropped, and it may be posted
// again.
void withdraw(const UserNotice &notice);
// The one receiver; the notices waiting are handed to it at once, in the order posted.
void deliverTo(std::function<void(const UserNotice &)> receiver);
// Tests: the notices posted so far in this run (delivered or not).
QList<UserNotice> postedForTests();
// Tests: forget the notices and the receiver.
void resetForTests();
} // namespace UserNotices
