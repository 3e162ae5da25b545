/*
 * Loads a list of reading plans, tracks the user's progress in the active ones, and stores every
 * change of that progress as preference keys. A detached load() fills m_plans first and m_active
 * second, because stored days are bounded by the length of their plan. startPlan, createPlan,
 * importSharedPlan and setReminder wait for that load through ready(), then change memory, write
 * the store, let syncReminder() recompute the one reminder, and emit changed. Each coroutine that
 * touches members after a suspension holds a QPointer to the provider and checks it first, since
 * the object may be destroyed in between.
 */
#include "providers/ReadingPlanProvider.h"

#include "l10n/AppMessages.h"
#include "platform/AppError.h"
#include "platform/BackgroundWorker.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/Folders.h"
#include "platform/PreferenceStore.h"
#include "services/NotificationService.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QFile>
#include <QPointer>
#include <algorithm>

namespace {
// These texts are the names under which users' data is already stored, so changing one makes the
// stored values unreachable. The constants ending in Prefix are completed with a plan id.
const QString rpCustomPlansKey = QStringLiteral("rp_custom_plans");
const QString rpActiveIdsKey = QStringLiteral("rp_active_ids");
const QString rpStartKeyPrefix = QStringLiteral("rp_start_");
const QString rpDoneKeyPrefix = QStringLiteral("rp_done_");
const QString rpGroupTypeKeyPrefix = QStringLiteral("rp_group_type_");
const QString rpGroupFriendsKeyPrefix = QStringLiteral("rp_group_friends_");
const QString rpReminderEnabledKey = QStringLiteral("rp_reminder_enabled");
const QString rpReminderHourKey = QStringLiteral("rp_reminder_hour");
const QString rpReminderMinuteKey = QStringLiteral("rp_reminder_minute");
const QString rpLegacyIdKey = QStringLiteral("reading_plan_id");
const QString rpLegacyStartKey = QStringLiteral("reading_plan_start");
const QString rpLegacyDoneKey = QStringLiteral("reading_plan_done");

constexpr qint64 planDayMs = 24 * 60 * 60 * 1000;

QString planText(const char *key)
{
    return AppMessages::instance().text(QString::fromLatin1(key));
}

// The built-in plans, read on the background worker.
QList<ReadingPlan> readPlanCatalogue(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Could not read %1: %2").arg(ReadingPlanProvider::catalogueAsset, file.errorString()));
    // Text that does not parse and valid JSON that is not an array end in the same error; the
    // parser's detail is appended only when there is one.
    QString error;
    const std::optional<OJson> json = Json::parse(file.readAll(), &error);
    if (!json || !json->is_array())
        throw AppError(QStringLiteral("%1 is not a JSON array of plans%2")
                           .arg(ReadingPlanProvider::catalogueAsset, error.isEmpty() ? QString() : QStringLiteral(": ") + error));
    QList<ReadingPlan> plans;
    for (const OJson &element : *json)
        plans.append(ReadingPlan::fromJson(element));
    return plans;
}

// A plan's stored days (decimal texts) within 1..lastDay, each once at its first place, in their order.
// Linear in the list: a sync or a backup may bring hundreds of thousands of entries. What is left out
// is logged once.
QList<int> storedPlanDays(const QStringList &texts, int lastDay, const QString &key)
{
    // The set does both the range check and the duplicate check through the result of insert. With
    // lastDay 365, the texts "3", "3", "x" and "400" give the single day 3 and a leftOut of 3.
    PlanDaySet days(lastDay);
    qsizetype leftOut = 0;
    for (const QString &text : texts) {
        bool ok = false;
        const qint64 day = text.toLongLong(&ok);
        if (!ok || !days.insert(day))
            ++leftOut;
    }
    if (leftOut > 0)
        debugLog(QStringLiteral("Left out %1 of the %2 days stored in %3: repeated, or not a whole number from 1 to %4")
                     .arg(leftOut)
                     .arg(texts.size())
                     .arg(key)
                     .arg(lastDay));
    return days.days();
}

QStringList planDayTexts(const QList<int> &days)
{
    QStringList texts;
    for (const int day : days)
        texts.append(QString::number(day));
    return texts;
}

// Both parameters are taken by value because the coroutine outlives the call that started it; a
// reference could dangle after the first suspension.
QCoro::Task<> runPlanCommandLogged(QCoro::Task<> command, QString what)
{
    try {
        co_await std::move(command);
    } catch (const std::exception &e) {
        // Nobody awaits this task, so an exception that left it would reach no caller; the log is
        // where the failure shows.
        debugLog(what + QStringLiteral(": ") + errorText(e));
    }
}
} // namespace

// Delegates with a scheduler that looks up the notification service when a reminder is scheduled,
// not while the provider is being constructed. The other constructor takes any scheduler, so the
// provider can run without that service.
ReadingPlanProvider::ReadingPlanProvider(GroupDayMarker markGroupDay, QObject *parent)
    : ReadingPlanProvider(
          std::move(markGroupDay),
          [](bool enabled, int hour, int minute) {
              return NotificationService::instance().schedulePlanReminder(enabled, hour, minute);
          },
          parent)
{
}

ReadingPlanProvider::ReadingPlanProvider(GroupDayMarker markGroupDay, ReminderScheduler scheduleReminder, QObject *parent)
    : QObject(parent), m_markGroupDay(std::move(markGroupDay)), m_scheduleReminder(std::move(scheduleReminder))
{
    // The returned task is dropped, but a QCoro coroutine goes on running without it. Its end is
    // announced by loadFinished.
    load(); // not waited for
}

// ---- queries ----

const ReadingPlan *ReadingPlanProvider::plan(const QString &id) const
{
    // The first match wins. Built-in plans come before custom ones in m_plans, so a built-in plan
    // hides a custom one with the same id. The pointer refers into m_plans and must not be kept
    // across a change of that list.
    for (const ReadingPlan &plan : m_plans)
        if (plan.id == id)
            return &plan;
    return nullptr;
}

int ReadingPlanProvider::lastPlanDay(const QString &id) const
{
    const ReadingPlan *found = plan(id);
    return found ? found->totalDays : ReadingPlan::maxDays;
}

bool ReadingPlanProvider::hasUnfinishedPlans() const
{
    const QStringList &ids = m_active.keys();
    // A plan the catalogue lacks has the fraction 0 and therefore counts as unfinished here, while
    // syncReminder() leaves such a plan out.
    return std::any_of(ids.cbegin(), ids.cend(), [this](const QString &id) { return progressFraction(id) < 1; });
}

bool ReadingPlanProvider::isDayCompleted(const QString &id, int day) const
{
    const ActivePlanState *state = m_active.find(id);
    return state && state->isCompleted(day);
}

PlanDaySet ReadingPlanProvider::completedDays(const QString &id) const
{
    const ActivePlanState *state = m_active.find(id);
    // For a plan that is not active the set has the bound 0, so there is no day it could contain.
    return state ? PlanDaySet(state->completed, lastPlanDay(id)) : PlanDaySet(0);
}

int ReadingPlanProvider::currentDay(const QString &id) const
{
    const ActivePlanState *state = m_active.find(id);
    const ReadingPlan *found = plan(id);
    if (!state || !found)
        return 1;
    // Elapsed time, not calendar days: a change of the clocks moves no day. Division truncates toward
    // zero, so a start in the future is day 1 too.
    const qint64 periods = (Clock::nowMs() - state->startDate.toMSecsSinceEpoch()) / planDayMs;
    return int(std::clamp<qint64>(periods + 1, 1, found->totalDays));
}

std::optional<ReadingPlanDay> ReadingPlanProvider::todayReading(const QString &id) const
{
    const ReadingPlan *found = plan(id);
    if (!found)
        return std::nullopt;
    const ReadingPlanDay *entry = found->dayEntry(currentDay(id));
    return entry ? std::optional<ReadingPlanDay>(*entry) : std::nullopt;
}

double ReadingPlanProvider::progressFraction(const QString &id) const
{
    const ActivePlanState *state = m_active.find(id);
    const ReadingPlan *found = plan(id);
    if (!state || !found)
        return 0;
    // The cast comes before the division; two integers would give 0 until the plan is complete.
    return double(state->completed.size()) / found->totalDays;
}

// ---- the initial load ----

QCoro::Task<> ReadingPlanProvider::load()
{
    // Becomes null when the provider is destroyed, which a bare this could not tell after a
    // suspension.
    QPointer<ReadingPlanProvider> self(this);
    co_await QCoro::sleepFor(std::chrono::milliseconds(0)); // the constructor returns first
    if (!self)
        co_return;
    QList<ReadingPlan> builtIn;
    try {
        // The path is worked out here, before the worker starts, and is all the lambda captures,
        // so the worker never touches the provider.
        auto read = [path = Folders::assetPath(catalogueAsset)] { return readPlanCatalogue(path); };
        builtIn = co_await BackgroundWorker::run(std::move(read));
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // The text is also the mark of a failed load: the step below and ready() both test whether
        // it is empty.
        m_loadError = AppMessages::instance().failureText(e);
        debugLog(QStringLiteral("Could not load the reading plans: ") + m_loadError);
    }
    if (!self)
        co_return;
    if (m_loadError.isEmpty()) {
        // Must come before restoreStoredState(), which appends the custom plans to this list and
        // looks up plan lengths in it.
        m_plans = builtIn;
        restoreStoredState();
        co_await syncReminder();
        if (!self)
            co_return;
    }
    // Set before the signal, so that a command started from a slot of loadFinished passes ready()
    // at once instead of waiting for a signal that has already been sent.
    m_loadFinished = true;
    emit loadFinished();
    emit changed();
}

void ReadingPlanProvider::restoreStoredState()
{
    const PreferenceStore &store = PreferenceStore::instance();
    // The fallbacks 19, 0 and true equal the member initialisers in the header, so a store without
    // these keys leaves the reminder as it was before the load.
    m_reminderHour = int(store.getInt(rpReminderHourKey).value_or(19));
    m_reminderMinute = int(store.getInt(rpReminderMinuteKey).value_or(0));
    m_reminderEnabled = store.getBool(rpReminderEnabledKey).value_or(true);
    // A stored plan that cannot be read is left out for this run and written back as it was stored.
    m_storedCustomPlans = StoredRecords<ReadingPlan>::read(rpCustomPlansKey);
    m_plans.append(m_storedCustomPlans.records());
    // Runs after the custom plans are in m_plans, so that their lengths are known, and before
    // restoreActivePlans(), which reads the id list written here and skips the plan already
    // inserted.
    migrateSinglePlan();
    restoreActivePlans();
}

void ReadingPlanProvider::migrateSinglePlan()
{
    PreferenceStore &store = PreferenceStore::instance();
    // The old id key decides whether there is anything to migrate. It is removed at the end, so
    // later runs return here.
    const std::optional<QString> id = store.getString(rpLegacyIdKey);
    if (!id)
        return;
    ActivePlanState state;
    state.planId = *id;
    const std::optional<qint64> start = store.getInt(rpLegacyStartKey);
    // Without a stored start the plan begins now, which makes its current day 1.
    state.startDate = start ? QDateTime::fromMSecsSinceEpoch(*start) : Clock::now();
    state.completed = storedPlanDays(store.getStringList(rpLegacyDoneKey).value_or(QStringList()), lastPlanDay(state.planId),
                                     rpLegacyDoneKey);
    m_active.insert(state.planId, state);
    // The new keys are set before the old ones are removed, so the progress is in the store under
    // at least one format at each step.
    persistPlan(state);
    // The plans stored as active beside the earlier keys stay active after the migrated one.
    QStringList ids{state.planId};
    // With the migrated id "b" and the stored list "a", "b", the new list is "b", "a": the
    // migrated plan leads and is not repeated.
    for (const QString &stored : store.getStringList(rpActiveIdsKey).value_or(QStringList()))
        if (!ids.contains(stored))
            ids.append(stored);
    store.setStringList(rpActiveIdsKey, ids);
    store.remove(rpLegacyIdKey);
    store.remove(rpLegacyStartKey);
    store.remove(rpLegacyDoneKey);
}

void ReadingPlanProvider::restoreActivePlans()
{
    const PreferenceStore &store = PreferenceStore::instance();
    for (const QString &id : store.getStringList(rpActiveIdsKey).value_or(QStringList())) {
        if (m_active.contains(id))
            continue;
        const std::optional<qint64> start = store.getInt(rpStartKeyPrefix + id);
        // An id without a start time is not made active, and the next saveActiveIds() drops it
        // from the stored list, since that writes only the keys of m_active.
        if (!start)
            continue;
        ActivePlanState state;
        state.planId = id;
        state.startDate = QDateTime::fromMSecsSinceEpoch(*start);
        state.completed = storedPlanDays(store.getStringList(rpDoneKeyPrefix + id).value_or(QStringList()), lastPlanDay(id),
                                         rpDoneKeyPrefix + id);
        state.groupType = store.getString(rpGroupTypeKeyPrefix + id).value_or(ActivePlanState::solo);
        state.friendIds = store.getStringList(rpGroupFriendsKeyPrefix + id).value_or(QStringList());
        m_active.insert(id, state);
    }
}

// ---- commands ----

QCoro::Task<> ReadingPlanProvider::ready()
{
    // Once the load has ended this does not suspend, so the caller goes straight on.
    if (!m_loadFinished) {
        QPointer<ReadingPlanProvider> self(this);
        co_await qCoro(this, &ReadingPlanProvider::loadFinished);
        // Throws rather than returns, because a plain return would tell the waiting command that
        // the plans are ready.
        if (!self)
            throw AppError(QStringLiteral("The reading plans are gone"));
    }
    if (!m_loadError.isEmpty())
        throw AppError(m_loadError);
}

QCoro::Task<> ReadingPlanProvider::startPlan(QString id, QString groupType)
{
    QPointer<ReadingPlanProvider> self(this);
    co_await ready();
    if (!self)
        co_return;
    // Checked before the active test, so a plan that is active but absent from the catalogue fails
    // here too.
    if (!plan(id))
        throw AppError(planText("plan_unknown"));
    // Starting a plan again keeps its start date, completed days and group type.
    // importSharedPlan() relies on this when the plan is already running.
    if (m_active.contains(id))
        co_return;
    ActivePlanState state;
    state.planId = id;
    state.startDate = Clock::now();
    state.groupType = groupType;
    m_active.insert(id, state);
    persistPlan(state);
    // persistPlan() writes only the plan's own keys. Without its id in this list the next run
    // would not look for them.
    saveActiveIds();
    co_await syncReminder();
    if (self)
        emit changed();
}

QCoro::Task<ReadingPlan> ReadingPlanProvider::createPlan(QStringList readings, int chaptersPerDay, QString title)
{
    QPointer<ReadingPlanProvider> self(this);
    co_await ready();
    if (!self)
        throw AppError(QStringLiteral("The reading plans are gone"));
    title = title.trimmed();
    // The lower bound on chaptersPerDay also protects the loop below, which would never advance
    // with a step of 0.
    if (title.isEmpty() || readings.isEmpty() || chaptersPerDay < 1)
        throw AppError(planText("plan_create_invalid"));
    ReadingPlan created;
    created.id = newCustomId();
    created.title = title;
    created.titleAm = title;
    created.description = planText("plan_custom_description");
    // Seven readings at three a day start at 0, 3 and 6 and give days 1, 2 and 3 with 3, 3 and 1
    // readings; mid() returns what is left for the last day.
    for (qsizetype first = 0; first < readings.size(); first += chaptersPerDay)
        created.days.append({int(created.days.size()) + 1, readings.mid(first, chaptersPerDay)});
    created.totalDays = int(created.days.size());
    // Throws when the plan cannot be stored, so changed is emitted only for a plan that is in the
    // catalogue.
    addCustomPlan(created);
    emit changed();
    co_return created;
}

QCoro::Task<> ReadingPlanProvider::importSharedPlan(QString groupId, OJson planJson, std::optional<QDateTime> startDate,
                                                    std::optional<QList<int>> completed)
{
    QPointer<ReadingPlanProvider> self(this);
    co_await ready();
    if (!self)
        co_return;
    const QString id = ReadingPlan::groupPrefix + groupId;
    if (!plan(id)) {
        // The id is replaced before parsing, whatever the sender put there, so that plan(id) and
        // the preference keys find the plan under its group id. JSON that is not an object cannot
        // take a member and goes to fromJson as it came.
        if (planJson.is_object())
            planJson["id"] = Json::toStd(id);
        addCustomPlan(ReadingPlan::fromJson(planJson));
    }
    co_await startPlan(id, ActivePlanState::community);
    if (!self || (!startDate && !completed))
        co_return;
    // Looked up again because the plan may have been abandoned while startPlan() was suspended; in
    // that case it is not brought back.
    const ActivePlanState *present = m_active.find(id);
    if (!present)
        co_return;
    ActivePlanState state;
    state.planId = id;
    state.startDate = startDate.value_or(present->startDate);
    // The given days pass through a set bounded by the plan's last day, as the stored ones do when
    // they are read.
    state.completed = PlanDaySet(completed.value_or(present->completed), lastPlanDay(id)).days();
    state.groupType = present->groupType;
    m_active.insert(id, state);
    persistPlan(state);
    co_await syncReminder();
    if (self)
        emit changed();
}

QCoro::Task<> ReadingPlanProvider::abandonPlan(QString id)
{
    QPointer<ReadingPlanProvider> self(this);
    // Only the progress goes. The plan stays in m_plans and in the stored custom plans, so it can
    // be started again.
    m_active.remove(id);
    PreferenceStore &store = PreferenceStore::instance();
    for (const QString &prefix : {rpStartKeyPrefix, rpDoneKeyPrefix, rpGroupTypeKeyPrefix, rpGroupFriendsKeyPrefix})
        store.remove(prefix + id);
    saveActiveIds();
    co_await syncReminder();
    if (self)
        emit changed();
}

QCoro::Task<> ReadingPlanProvider::toggleDayComplete(QString id, int day)
{
    return changeDay(std::move(id), day, DayChange::Toggle);
}

QCoro::Task<> ReadingPlanProvider::markDayComplete(QString id, int day)
{
    return changeDay(std::move(id), day, DayChange::Mark);
}

QCoro::Task<> ReadingPlanProvider::changeDay(QString id, int day, DayChange change)
{
    QPointer<ReadingPlanProvider> self(this);
    const ActivePlanState *state = m_active.find(id);
    if (!state)
        co_return;
    const ReadingPlan *found = plan(id);
    if (!found)
        throw AppError(planText("plan_unknown"));
    // Out-of-range days end here, before the group is asked about them.
    if (day < 1 || day > found->totalDays)
        co_return;
    // Decided once, before the suspension, so that the group and the local state receive the same
    // value even if the day changes meanwhile. Mark always completes; Toggle reverses the present
    // state.
    const bool complete = change == DayChange::Mark || !state->isCompleted(day);
    if (id.startsWith(ReadingPlan::groupPrefix)) {
        // The marker gets the bare group id: "custom_group_ab12" becomes "ab12". An exception from
        // it leaves this coroutine before anything is changed or stored.
        co_await m_markGroupDay(id.mid(ReadingPlan::groupPrefix.size()), day, complete);
        if (!self)
            co_return;
    }
    // The state as it is now: a day marked while the group was asked stays marked, and a plan
    // abandoned meanwhile stays abandoned.
    state = m_active.find(id);
    if (!state)
        co_return;
    const ActivePlanState next = complete ? state->withDay(day) : state->withoutDay(day);
    m_active.insert(id, next);
    persistPlan(next);
    co_await syncReminder();
    if (self)
        emit changed();
}

QCoro::Task<> ReadingPlanProvider::setReminder(bool enabled, int hour, int minute)
{
    QPointer<ReadingPlanProvider> self(this);
    co_await ready();
    if (!self)
        co_return;
    // The members are set before syncReminder(), which takes the reminder's time from them.
    m_reminderEnabled = enabled;
    m_reminderHour = hour;
    m_reminderMinute = minute;
    PreferenceStore &store = PreferenceStore::instance();
    store.setBool(rpReminderEnabledKey, enabled);
    store.setInt(rpReminderHourKey, hour);
    store.setInt(rpReminderMinuteKey, minute);
    co_await syncReminder();
    if (self)
        emit changed();
}

void ReadingPlanProvider::startSetReminder(bool enabled, int hour, int minute)
{
    runPlanCommandLogged(setReminder(enabled, hour, minute), QStringLiteral("Could not set the reading plan reminder"));
}

void ReadingPlanProvider::startAbandonPlan(const QString &id)
{
    // abandonPlan() takes its id by value, so the caller's string need not outlive this call.
    runPlanCommandLogged(abandonPlan(id), QStringLiteral("Could not abandon the reading plan"));
}

// ---- internal steps ----

QCoro::Task<> ReadingPlanProvider::syncReminder()
{
    QPointer<ReadingPlanProvider> self(this);
    const QStringList &ids = m_active.keys();
    const bool wanted = m_reminderEnabled && std::any_of(ids.cbegin(), ids.cend(), [this](const QString &id) {
                            // The catalogue test is needed because progressFraction() returns 0
                            // for an unknown plan, which would keep the reminder on for a plan
                            // with nothing to show. 364 of 365 days still wants it; 365 of 365
                            // does not.
                            return plan(id) && progressFraction(id) < 1;
                        });
    // Stays false when the scheduler throws. The failure is logged and goes no further, so a plan
    // command still succeeds without a reminder.
    bool available = false;
    try {
        available = co_await m_scheduleReminder(wanted, m_reminderHour, m_reminderMinute);
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Could not schedule the reading plan reminder: ") + errorText(e));
    }
    if (self)
        m_remindersAvailable = available;
}

void ReadingPlanProvider::addCustomPlan(const ReadingPlan &plan)
{
    m_storedCustomPlans.append(plan);
    if (!m_storedCustomPlans.write(QStringLiteral("plan_not_stored"))) {
        // Takes the plan back out of the list, so that a later successful write does not store a
        // plan whose creation was reported as failed. m_plans is extended only after the write.
        m_storedCustomPlans.removeAll(plan.id);
        throw AppError(planText("plan_not_stored"));
    }
    m_plans.append(plan);
}

QString ReadingPlanProvider::newCustomId() const
{
    // The creation time in microseconds; a time already taken (two plans in one microsecond, or a
    // clock set back) moves on to the next free one.
    for (qint64 micros = Clock::nowMicros();; ++micros) {
        const QString id = ReadingPlan::customPrefix + QString::number(micros);
        if (!plan(id) && !m_storedCustomPlans.idTaken(id))
            return id;
    }
}

// Writes all four keys of one plan and leaves the list of active ids alone. A caller that adds a
// plan must save that list as well; a change of days needs only this.
void ReadingPlanProvider::persistPlan(const ActivePlanState &state)
{
    PreferenceStore &store = PreferenceStore::instance();
    store.setInt(rpStartKeyPrefix + state.planId, state.startDate.toMSecsSinceEpoch());
    store.setStringList(rpDoneKeyPrefix + state.planId, planDayTexts(state.completed));
    store.setString(rpGroupTypeKeyPrefix + state.planId, state.groupType);
    store.setStringList(rpGroupFriendsKeyPrefix + state.planId, state.friendIds);
}

void ReadingPlanProvider::saveActiveIds()
{
    // The order of the keys is stored too and becomes the order in which the next run restores the
    // plans.
    PreferenceStore::instance().setStringList(rpActiveIdsKey, m_active.keys());
}
