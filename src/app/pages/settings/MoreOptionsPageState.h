#pragma once
// The state of the account and settings page: the reading streak its header shows, and the sync
// button's action and texts.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>

class MoreOptionsPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // As stored by the reading streak; read once when the page opens (opening the page is no reading).
    Q_PROPERTY(int currentStreak READ currentStreak CONSTANT)

public:
    explicit MoreOptionsPageState(QObject *parent = nullptr);

    int currentStreak() const { return m_currentStreak; }

    // Runs one sync cycle with its state shown, then, while the page is still there, says "Your data
    // is backed up." or "Sync failed. Check your connection." (nothing while the question about
    // another account's data is asked instead).
    Q_INVOKABLE void handleSyncNow();
    QCoro::Task<> syncNow();
    // "just now", or the whole minutes, hours or days since `then` ("5m ago", "2h ago", "3d ago").
    Q_INVOKABLE static QString relativeTime(const QDateTime &then);

private:
    int m_currentStreak = 0;
};
