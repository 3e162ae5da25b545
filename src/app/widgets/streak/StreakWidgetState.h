#pragma once
// The state of the streak summary card (StreakWidget.qml): the current, longest and total counts,
// whether today is counted, and whether a lost streak can be restored from the card. It reads the
// streak when the view calls loadStreakInfo (once at creation, again after a restore) and does not
// follow later counts.

#include <QObject>
#include <QtQml/qqmlregistration.h>

class StreakWidgetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(int currentStreak READ currentStreak NOTIFY changed)
    Q_PROPERTY(int longestStreak READ longestStreak NOTIFY changed)
    Q_PROPERTY(int totalReadDays READ totalReadDays NOTIFY changed)
    Q_PROPERTY(bool readToday READ readToday NOTIFY changed)
    Q_PROPERTY(bool showRestoreButton READ showRestoreButton NOTIFY changed)

public:
    using QObject::QObject;

    // A lost streak is offered for restoring while it can be restored and the current one is 1 day at most.
    static bool offersRestore(bool canRestore, int currentStreak) { return canRestore && currentStreak <= 1; }

    bool loading() const { return m_loading; }
    int currentStreak() const { return m_currentStreak; }
    int longestStreak() const { return m_longestStreak; }
    int totalReadDays() const { return m_totalReadDays; }
    bool readToday() const { return m_readToday; }
    bool showRestoreButton() const { return offersRestore(m_canRestore, m_currentStreak); }

    // Reads the streak and the restore information; a restore information that cannot be read
    // (a damaged loss date) offers no restore. The load always ends.
    Q_INVOKABLE void loadStreakInfo();

signals:
    void changed();

private:
    bool m_loading = true;
    int m_currentStreak = 0;
    int m_longestStreak = 0;
    int m_totalReadDays = 0;
    bool m_readToday = false;
    bool m_canRestore = false;
};
