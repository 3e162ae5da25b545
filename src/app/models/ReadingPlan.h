#pragma once
// Reading plans: a plan is a numbered sequence of days, each listing the chapters to read ("Genesis 1",
// the English book name and the chapter). The same JSON object describes a built-in plan, a stored
// custom plan and a community group's plan:
//     {"id", "title", "titleAm", "description", "totalDays", "days": [{"day", "readings": [...]}]}
// An active plan's progress is an ActivePlanState.
//
// fromJson refuses an object that lacks a required member or has one of another kind, and a plan whose
// length or day numbers lie outside 1 to maxDays (such a plan would have no current day and no
// progress): nothing partial is built. The messages can be shown as they are.

#include "platform/Json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

struct ReadingPlanDay
{
    int day = 0;
    QStringList readings;

    static ReadingPlanDay fromJson(const OJson &object);
    OJson toJson() const;

    friend bool operator==(const ReadingPlanDay &, const ReadingPlanDay &) = default;
};

struct ReadingPlan
{
    // The longest plan taken in: ten years of days, and as many day entries.
    static constexpr int maxDays = 3660;
    static inline const QString customPrefix = QStringLiteral("custom_");
    static inline const QString groupPrefix = QStringLiteral("custom_group_");

    QString id;
    QString title;
    QString titleAm;
    QString description;
    int totalDays = 0;
    QList<ReadingPlanDay> days;

    // Created by the user or taken over from a community group.
    bool isCustom() const { return id.startsWith(customPrefix); }
    // The first entry of that day, or null.
    const ReadingPlanDay *dayEntry(int day) const;

    static ReadingPlan fromJson(const OJson &object);
    OJson toJson() const;

    friend bool operator==(const ReadingPlan &, const ReadingPlan &) = default;
};

// Days of a plan as a set kept in the order taken: only whole numbers within 1..lastDay, each once at
// its first place. Taking and asking take constant time (a flag per day), so a list of days brought
// from outside (the store, a group's answer), however long, is bounded and read in linear time.
// lastDay is taken within 0..ReadingPlan::maxDays: no plan has a day beyond that.
class PlanDaySet
{
public:
    explicit PlanDaySet(int lastDay);
    PlanDaySet(const QList<int> &days, int lastDay);

    // Takes the day; false when it lies outside 1..lastDay or was taken before.
    bool insert(qint64 day);
    bool contains(qint64 day) const { return day >= 1 && day < qint64(m_taken.size()) && m_taken[size_t(day)]; }
    // The days taken, in the order taken.
    const QList<int> &days() const { return m_days; }

private:
    std::vector<bool> m_taken; // by day number; [0] unused
    QList<int> m_days;
};

struct ActivePlanState
{
    static inline const QString solo = QStringLiteral("solo");
    static inline const QString friends = QStringLiteral("friends");
    static inline const QString community = QStringLiteral("community");

    QString planId;
    QDateTime startDate;
    QList<int> completed; // a set, in the order the days were marked
    QString groupType = solo;
    QStringList friendIds;

    bool isCompleted(int day) const { return completed.contains(day); }
    // A copy that also holds the day (appended when new).
    ActivePlanState withDay(int day) const;
    // A copy without the day.
    ActivePlanState withoutDay(int day) const;

    friend bool operator==(const ActivePlanState &, const ActivePlanState &) = default;
};
