#pragma once
// The guided daily session's progress: which of its steps the user has recorded today, kept under
// two preference keys ("guided_session_date", the day; "guided_session_completed", the step names in
// the order they were recorded). A progress of an earlier day stops counting at the next local
// midnight (Clock); nothing removes it, the first recording of a new day replaces it.
//
// Synchronous over the preference store, which reads back what was set at once; a step recorded twice
// counts once. Stored names of no step are left out when read.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

// The steps, in the order the session lists them; stored by name ("scripture", "plan", "prayer",
// "review").
class GuidedSession
{
    Q_GADGET
public:
    enum class Step { Scripture, Plan, Prayer, Review };
    Q_ENUM(Step)

    static QString nameOf(Step step);
    static std::optional<Step> stepNamed(const QString &name);
    // The steps of a day: scripture, the plan only while a reading plan is active, prayer, review.
    static QList<Step> stepsOfDay(bool withActivePlan);
};
using GuidedSessionStep = GuidedSession::Step;

struct GuidedSessionProgress
{
    QString dateKey;                    // the day, "yyyy-MM-dd"
    QList<GuidedSessionStep> completed; // in the order recorded, each once

    // How many of the steps are completed (completed steps not in the list do not count).
    int countFor(const QList<GuidedSessionStep> &steps) const;
    // Every step of a non-empty list is completed.
    bool isComplete(const QList<GuidedSessionStep> &steps) const;
    QStringList completedNames() const;

    friend bool operator==(const GuidedSessionProgress &, const GuidedSessionProgress &) = default;
};

class GuidedSessionService
{
public:
    static inline const QString dateKeyName = QStringLiteral("guided_session_date");
    static inline const QString completedKeyName = QStringLiteral("guided_session_completed");

    // The day key of the local day of `date` (of now when absent): "2027-03-05".
    static QString dateKey(const std::optional<QDateTime> &date = std::nullopt);
    // The progress of the day of `date` (today when absent): empty unless the stored day is that day.
    static GuidedSessionProgress load(const std::optional<QDateTime> &date = std::nullopt);
    // Records the step for the current day and answers the new progress.
    static GuidedSessionProgress complete(GuidedSessionStep step);
};
