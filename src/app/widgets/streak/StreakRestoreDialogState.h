#pragma once
// The state of the streak restore dialog (StreakRestoreDialog.qml): the restore information, loaded
// each time the dialog opens and not again while it is shown, and the restore itself, whose outcome
// the dialog's user hears as feedback ("Streak restored successfully! 🎉", "Failed to restore streak.
// Please try again.", "An error occurred. Please try again.").

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class StreakRestoreDialogState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool restoring READ restoring NOTIFY changed)
    Q_PROPERTY(bool canRestore READ canRestore NOTIFY changed)
    Q_PROPERTY(int restoreChances READ restoreChances NOTIFY changed)
    Q_PROPERTY(int streakBeforeLoss READ streakBeforeLoss NOTIFY changed)
    // Unavailable: the window has passed while chances are left, else no chance is left.
    Q_PROPERTY(bool windowExpired READ windowExpired NOTIFY changed)

public:
    using QObject::QObject;

    bool loading() const { return m_loading; }
    bool restoring() const { return m_restoring; }
    bool canRestore() const { return m_canRestore; }
    int restoreChances() const { return m_restoreChances; }
    int streakBeforeLoss() const { return m_streakBeforeLoss; }
    bool windowExpired() const { return m_restoreChances > 0; }

    // Reads the restore information; when it cannot be read, the dialog has none (no chances).
    Q_INVOKABLE void loadRestoreInfo();
    // "Restore Streak": restores and says how it went; `restored` follows a restore.
    Q_INVOKABLE void restoreStreak();

signals:
    void changed();
    // The streak was restored (after the success feedback): the dialog's onRestored runs, then it closes.
    void restored();

private:
    bool m_loading = true;
    bool m_restoring = false;
    bool m_canRestore = false;
    int m_restoreChances = 0;
    int m_streakBeforeLoss = 0;
};
