#pragma once
// The reading plans: the catalogue (the built-in plans of assets/reading_plans.json, then the user's
// custom and group plans), the active plans with their progress, and the one daily plan reminder.
//
// Made once with the root; the constructor starts loading at once (the catalogue is read on the
// background worker). The preference store is read only by that load; until it has finished the
// queries see an empty catalogue, no active plan and the default reminder (on, 19:00). A catalogue that
// cannot be read ends the load: its error is kept (loadError, which the plan page shows) and the
// commands that wait for the load fail with it.
//
// Queries read memory only. Commands change the state, write the plan's preference keys and notify
// (changed). Stored custom plans that cannot be read are left out of the catalogue and written back as
// they were stored. A day of a community group's plan is first marked on the server (the group-day
// marker); when that fails nothing changes here, and when the plan was abandoned meanwhile nothing is
// stored.
//
// Preference keys: rp_custom_plans (JSON array text), rp_active_ids (text list), per plan rp_start_<id>
// (ms since the epoch), rp_done_<id> (decimal day numbers in the order marked; read back within the
// plan's days, each once, and written back so by the next change of them), rp_group_type_<id>,
// rp_group_friends_<id>, and rp_reminder_enabled / _hour / _minute. The keys of the earlier single-plan
// format (reading_plan_id, _start, _done) are migrated once and removed.

#include "models/ReadingPlan.h"
#include "platform/ProvidedInstance.h"
#include "services/StoredRecords.h"
#include "utils/InsertionOrdered.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>
#include <functional>
#include <optional>

class QQmlEngine;
class QJSEngine;

class ReadingPlanProvider : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
    Q_PROPERTY(bool reminderEnabled READ reminderEnabled NOTIFY changed)
    Q_PROPERTY(int reminderHour READ reminderHour NOTIFY changed)
    Q_PROPERTY(int reminderMinute READ reminderMinute NOTIFY changed)
    Q_PROPERTY(bool remindersAvailable READ remindersAvailable NOTIFY changed)
    Q_PROPERTY(bool hasActivePlans READ hasActivePlans NOTIFY changed)
    Q_PROPERTY(bool hasUnfinishedPlans READ hasUnfinishedPlans NOTIFY changed)

public:
    // Marks a day of a community group's plan on the server: group id, day, completed.
    using GroupDayMarker = std::function<QCoro::Task<>(QString groupId, int day, bool complete)>;
    // Schedules (enabled) or cancels the daily reminder; true when it was scheduled.
    using ReminderScheduler = std::function<QCoro::Task<bool>(bool enabled, int hour, int minute)>;

    static inline const QString catalogueAsset = QStringLiteral("assets/reading_plans.json");

    // The reminder goes through the notification service.
    explicit ReadingPlanProvider(GroupDayMarker markGroupDay, QObject *parent = nullptr);
    ReadingPlanProvider(GroupDayMarker markGroupDay, ReminderScheduler scheduleReminder, QObject *parent = nullptr);

    // ---- queries ----
    const QList<ReadingPlan> &plans() const { return m_plans; }
    // The catalogue plan with the id, or null.
    const ReadingPlan *plan(const QString &id) const;
    // The active plans by id, in the order they were restored or started.
    OrderedMap<ActivePlanState> activePlans() const { return m_active; }
    const ActivePlanState *activeState(const QString &id) const { return m_active.find(id); }
    Q_INVOKABLE bool isPlanActive(const QString &id) const { return m_active.contains(id); }
    bool hasActivePlans() const { return !m_active.isEmpty(); }
    // Some active plan has a progress below 1.
    bool hasUnfinishedPlans() const;
    bool isDayCompleted(const QString &id, int day) const;
    // The completed days of an active plan as a set, for views that ask about every day of it.
    PlanDaySet completedDays(const QString &id) const;
    // Whole 24-hour periods since the start, plus 1, within 1 to the plan's length; 1 when the plan is
    // not active or not in the catalogue.
    int currentDay(const QString &id) const;
    // The entry of the current day; none when the catalogue lacks the plan or the day.
    std::optional<ReadingPlanDay> todayReading(const QString &id) const;
    // Completed days / the plan's length (may pass 1); 0 when not active or not in the catalogue.
    double progressFraction(const QString &id) const;

    QString loadError() const { return m_loadError; }
    bool reminderEnabled() const { return m_reminderEnabled; }
    int reminderHour() const { return m_reminderHour; }
    int reminderMinute() const { return m_reminderMinute; }
    bool remindersAvailable() const { return m_remindersAvailable; }

    // ---- commands ----
    // Finishes with the initial load; fails with the catalogue's error.
    QCoro::Task<> ready();
    // Fails with "Unknown plan" for an id the catalogue lacks; an active plan stays as it is.
    QCoro::Task<> startPlan(QString id, QString groupType = ActivePlanState::solo);
    // A new custom plan of the readings cut into days of chaptersPerDay; not started.
    QCoro::Task<ReadingPlan> createPlan(QStringList readings, int chaptersPerDay, QString title);
    // Takes over a community group's plan as "custom_group_<groupId>" (kept when already there) and
    // starts it; a given start or completed list replaces those of its state.
    QCoro::Task<> importSharedPlan(QString groupId, OJson planJson, std::optional<QDateTime> startDate = std::nullopt,
                                   std::optional<QList<int>> completed = std::nullopt);
    QCoro::Task<> abandonPlan(QString id);
    QCoro::Task<> toggleDayComplete(QString id, int day);
    QCoro::Task<> markDayComplete(QString id, int day);
    QCoro::Task<> setReminder(bool enabled, int hour, int minute);

    // For views: start a command without waiting; a failure is logged.
    Q_INVOKABLE void startSetReminder(bool enabled, int hour, int minute);
    Q_INVOKABLE void startAbandonPlan(const QString &id);

signals:
    void changed();
    // The initial load has ended, read or failed.
    void loadFinished();

private:
    enum class DayChange { Toggle, Mark };

    QCoro::Task<> load();
    void restoreStoredState();
    void migrateSinglePlan();
    void restoreActivePlans();
    QCoro::Task<> changeDay(QString id, int day, DayChange change);
    QCoro::Task<> syncReminder();
    // Adds a custom plan to the catalogue and the stored list; fails when the list cannot reach the
    // store's file (a write that fails later is told by UnwrittenRecords).
    void addCustomPlan(const ReadingPlan &plan);
    QString newCustomId() const;
    // The last day a plan's progress may name: its length, or for a plan the catalogue lacks (a custom
    // plan that cannot be read this run, a group plan not taken over again) the longest a plan may
    // be, so that its stored days are bounded but none it may hold is lost.
    int lastPlanDay(const QString &id) const;
    void persistPlan(const ActivePlanState &state);
    void saveActiveIds();

    GroupDayMarker m_markGroupDay;
    ReminderScheduler m_scheduleReminder;
    QList<ReadingPlan> m_plans;
    StoredRecords<ReadingPlan> m_storedCustomPlans;
    OrderedMap<ActivePlanState> m_active;
    bool m_loadFinished = false;
    QString m_loadError;
    bool m_reminderEnabled = true;
    int m_reminderHour = 19;
    int m_reminderMinute = 0;
    bool m_remindersAvailable = false;
};

// ReadingPlanProvider in QML: the singleton the start-up provides (ProvidedInstance<ReadingPlanProvider>::provide).
struct ReadingPlanProviderForQml
{
    Q_GADGET
    QML_FOREIGN(ReadingPlanProvider)
    QML_NAMED_ELEMENT(ReadingPlanProvider)
    QML_SINGLETON
public:
    static ReadingPlanProvider *create(QQmlEngine *, QJSEngine *) { return ProvidedInstance<ReadingPlanProvider>::forQml(); }
};
