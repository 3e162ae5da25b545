#pragma once
// The active reading plans as the Today page and the guided session's plan step show them: the
// catalogue's plans that are active, in catalogue order, each with its group, its current day and
// that day's readings, and its progress.

#include <QList>
#include <QString>
#include <QStringList>

class ReadingPlanProvider;

struct TodayPlanRow
{
    QString planId;
    QString title;
    QString titleAm;
    QString groupKind; // "" (solo), "community" or "friends"
    int friendCount = 0;
    int currentDay = 1;
    int totalDays = 0;
    bool todayDone = false;       // the current day is marked complete
    QStringList readings;         // the current day's readings as stored ("Genesis 1")
    QString readingsText;         // their labels in the selected version's language, joined by " · "
    double fraction = 0;          // completed days / length, may pass 1

    QString key() const { return planId; }
    // The title in the interface language ("am": the Amharic title).
    QString titleIn(const QString &language) const;
    // "Community Cohort", "With 2 friends", "With Friends"; "" for a solo plan.
    QString badgeText() const;
    // "Day 3 of 7".
    QString dayLabel() const;
    // "13% complete": the unclamped fraction in whole percent, halves away from zero.
    QString progressLabel() const;
    // The bar's value, within 0 to 1.
    double barValue() const;

    friend bool operator==(const TodayPlanRow &, const TodayPlanRow &) = default;
};

QList<TodayPlanRow> activePlanRows(const ReadingPlanProvider &plans);
