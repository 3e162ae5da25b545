#pragma once
// The level of a reading streak, shown by every view of the streak: its icon (an open book for 0
// days, a flame up to 6, a lightning bolt up to 29, a diamond up to 99, a premium badge from 100)
// and its name ("Seed" up to 6 days, "Flame" up to 29, "Gem" up to 99, "Crown" from 100).
// In QML: StreakLevel { id: level; currentStreak: 12 } gives level.icon and level.name.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class StreakLevel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int currentStreak READ currentStreak WRITE setCurrentStreak NOTIFY changed)
    Q_PROPERTY(QString icon READ icon NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)

public:
    explicit StreakLevel(QObject *parent = nullptr);

    // The icon name (AppIcons) and the name of the level of a current streak.
    static QString iconFor(int currentStreak);
    static QString nameFor(int currentStreak);

    int currentStreak() const { return m_currentStreak; }
    void setCurrentStreak(int days);
    QString icon() const { return iconFor(m_currentStreak); }
    QString name() const { return nameFor(m_currentStreak); }

signals:
    void changed();

private:
    int m_currentStreak = 0;
};
