#pragma once
// The state of the streak statistics page (StreakStatsPage.qml): the statistics and the restore
// information, read at creation, by the refresh button and after a restore, and what the page makes
// of them: the streak text ("1 Day", "2 Days"), today's status, the next goal and the progress to it,
// the six achievements and the motivational texts. A restore information that cannot be read (a
// damaged loss date) offers no restore; the page does not follow counts made while it is shown.

#include "utils/RowListModel.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

struct StreakAchievementRow
{
    QString id;
    QString nameKey;
    QString descriptionKey;
    QString icon;
    QColor colour;
    bool achieved = false;

    QString key() const { return id; }
    friend bool operator==(const StreakAchievementRow &, const StreakAchievementRow &) = default;
};

// Roles: name, description, icon, colour, achieved.
class StreakAchievementModel : public RowListModel<StreakAchievementRow>
{
public:
    explicit StreakAchievementModel(QObject *parent = nullptr);
};

class StreakStatsPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // Statistics were loaded at least once (the share preview needs them).
    Q_PROPERTY(bool hasStats READ hasStats NOTIFY changed)
    Q_PROPERTY(int currentStreak READ currentStreak NOTIFY changed)
    Q_PROPERTY(int longestStreak READ longestStreak NOTIFY changed)
    Q_PROPERTY(int totalReadDays READ totalReadDays NOTIFY changed)
    Q_PROPERTY(int daysSinceFirstRead READ daysSinceFirstRead NOTIFY changed)
    Q_PROPERTY(bool readToday READ readToday NOTIFY changed)
    Q_PROPERTY(bool showRestoreButton READ showRestoreButton NOTIFY changed)
    Q_PROPERTY(QString streakText READ streakText NOTIFY changed)
    Q_PROPERTY(QString todayStatus READ todayStatus NOTIFY changed)
    Q_PROPERTY(QString progressTitle READ progressTitle NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString percentText READ percentText NOTIFY changed)
    Q_PROPERTY(QString panelText READ panelText NOTIFY changed)
    Q_PROPERTY(QString motivationalMessage READ motivationalMessage NOTIFY changed)
    Q_PROPERTY(CountedListModel *achievements READ achievements CONSTANT)

public:
    // Colossians 3:16 as the streak's views quote it, in Amharic whatever the interface language.
    static inline const QString scriptureText{QStringLiteral("የእግዚአብሔር ቃል በሙላት ይኑርባችሁ")};
    static inline const QString scriptureReference{QStringLiteral("ቆላ 3:16")};

    explicit StreakStatsPageState(QObject *parent = nullptr);

    // The next goal of a current streak: 7, 30, 100, then one day more than the streak.
    static int goalFor(int currentStreak);
    // "7-Day Streak", "30-Day Streak", "100-Day Streak", "101 Days!".
    static QString goalLabelFor(int currentStreak);
    // The share of the goal reached, between 0 and 1.
    static double progressFor(int currentStreak);
    static QString motivationalMessageFor(int currentStreak);

    bool loading() const { return m_loading; }
    bool hasStats() const { return m_hasStats; }
    int currentStreak() const { return m_currentStreak; }
    int longestStreak() const { return m_longestStreak; }
    int totalReadDays() const { return m_totalReadDays; }
    int daysSinceFirstRead() const { return m_daysSinceFirstRead; }
    bool readToday() const { return m_readToday; }
    bool showRestoreButton() const;
    QString streakText() const;
    QString todayStatus() const;
    QString progressTitle() const;
    double progress() const { return progressFor(m_currentStreak); }
    QString percentText() const;
    QString panelText() const;
    QString motivationalMessage() const { return motivationalMessageFor(m_currentStreak); }
    StreakAchievementModel *achievements() const { return m_achievements; }

    // Loads the statistics, then the restore information. The refresh button shows loading first.
    Q_INVOKABLE void loadStreakStats();
    Q_INVOKABLE void refresh();

signals:
    void changed();

private:
    void updateAchievements();

    bool m_loading = true;
    bool m_hasStats = false;
    int m_currentStreak = 0;
    int m_longestStreak = 0;
    int m_totalReadDays = 0;
    int m_daysSinceFirstRead = 0;
    bool m_readToday = false;
    bool m_canRestore = false;
    StreakAchievementModel *m_achievements;
};
