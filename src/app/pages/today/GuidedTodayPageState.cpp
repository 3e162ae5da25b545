/*
 * Loads the day's progress, activity and verse as one result, and records steps, prayers and plan
 * days against it. The getters derive their values from the last result and the active plans, and
 * changed announces them all together. Recordings end in record, which refuses while another is
 * busy and starts a new load on success; the request number in m_load makes sure that only the
 * newest load is shown.
 */
#include "pages/today/GuidedTodayPageState.h"

#include "l10n/AppMessages.h"
#include "pages/plans/PlanReadings.h"
#include "platform/AppError.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/SetIfChanged.h"
#include "providers/MainProvider.h"
#include "providers/ReadingPlanProvider.h"
#include "services/DailyVerseService.h"
#include "services/PrayerJournalService.h"
#include "services/StreakService.h"
#include "utils/FollowedSource.h"

#include <cmath>

GuidedTodayPageState::GuidedTodayPageState(QObject *parent) : QObject(parent), m_plans(new TodayPlanModel(this)) {}

// QML calls this once the initial properties are set, so the first load can already read the
// provider's version.
void GuidedTodayPageState::componentComplete()
{
    m_started = true;
    plansChanged();
    loadData();
}

MainProvider *GuidedTodayPageState::provider() const
{
    return m_provider;
}

void GuidedTodayPageState::setProvider(MainProvider *provider)
{
    if (setIfChanged(m_provider, provider))
        emit changed();
}

ReadingPlanProvider *GuidedTodayPageState::planProvider() const
{
    return m_planProvider;
}

void GuidedTodayPageState::setPlanProvider(ReadingPlanProvider *provider)
{
    if (!followSource(m_planProvider, provider, this, &ReadingPlanProvider::changed, &GuidedTodayPageState::plansChanged))
        return;
    plansChanged();
}

TodayPageState::Status GuidedTodayPageState::status() const
{
    // Nothing here calls showLoading, so Loading is seen only until the first answer; a reload
    // keeps the former status.
    switch (m_load.status()) {
    case SectionStatus::Ready: return TodayPageState::Ready;
    case SectionStatus::Failed: return TodayPageState::Failed;
    case SectionStatus::Loading: break;
    }
    return TodayPageState::Loading;
}

QList<GuidedSessionStep> GuidedTodayPageState::steps() const
{
    return GuidedSession::stepsOfDay(m_planProvider && m_planProvider->hasActivePlans());
}

QStringList GuidedTodayPageState::stepNames() const
{
    QStringList names;
    for (const GuidedSessionStep step : steps())
        names << GuidedSession::nameOf(step);
    return names;
}

QString GuidedTodayPageState::currentStep() const
{
    // Before the first result the first step is current; once all are completed the last one stays
    // current. The list must not be empty, because last() needs an element.
    const QList<GuidedSessionStep> all = steps();
    for (const GuidedSessionStep step : all) {
        if (!current() || !current()->progress.completed.contains(step))
            return GuidedSession::nameOf(step);
    }
    return GuidedSession::nameOf(all.last());
}

int GuidedTodayPageState::done() const
{
    return current() ? current()->progress.countFor(steps()) : 0;
}

bool GuidedTodayPageState::isSessionComplete() const
{
    return current() && current()->progress.isComplete(steps());
}

double GuidedTodayPageState::fraction() const
{
    const int all = total();
    return all > 0 ? double(done()) / all : 0;
}

int GuidedTodayPageState::percent() const
{
    // One of three steps done gives 33, two give 67.
    return int(std::lround(fraction() * 100));
}

QString GuidedTodayPageState::verseText() const
{
    return current() ? current()->verse.text() : QString();
}

QString GuidedTodayPageState::verseReference() const
{
    return current() ? TodayPageState::referenceOf(current()->verse) : QString();
}

int GuidedTodayPageState::memorizationDue() const
{
    return current() ? current()->activity.memorizationDue : 0;
}

void GuidedTodayPageState::loadData()
{
    runLoad(m_load.begin());
}

QCoro::Task<> GuidedTodayPageState::runLoad(quint64 request)
{
    // The page may be destroyed while the verse is awaited; self tells whether members may still
    // be used.
    QPointer<GuidedTodayPageState> self(this);
    std::optional<Load> load;
    QString failure;
    try {
        // Filled apart and copied to load only after the verse has arrived, so an exception at any
        // point leaves load empty and the whole load fails.
        Load next;
        next.progress = GuidedSessionService::load();
        next.activity = TodayActivity::load();
        const QString version = m_provider ? m_provider->selectedVersion() : QString();
        const QList<BibleVersion> versions = m_provider ? m_provider->availableVersions() : QList<BibleVersion>();
        next.verse = co_await DailyVerseService::verseForDate(Clock::now(), version, versions);
        load = next;
    } catch (const std::exception &e) {
        failure = AppMessages::instance().failureText(e);
        debugLog(QStringLiteral("Guided session: the day could not be loaded: ") + failure);
    }
    if (!self)
        co_return;
    // Both calls return false for an outdated request: if load 2 begins before load 1 ends, the
    // answer to 1 is dropped without a signal. A failure leaves the earlier value in place.
    if (load ? m_load.settle(request, *load) : m_load.fail(request, failure))
        emit changed();
}

void GuidedTodayPageState::complete(const QString &step)
{
    if (const std::optional<GuidedSessionStep> named = GuidedSession::stepNamed(step))
        completeTask(*named);
}

QCoro::Task<> GuidedTodayPageState::completeTask(GuidedSessionStep step)
{
    co_await record(step);
}

QCoro::Task<bool> GuidedTodayPageState::record(GuidedSessionStep step)
{
    if (m_busy)
        co_return false;
    m_busy = true;
    emit changed();
    bool recorded = false;
    try {
        GuidedSessionService::complete(step);
        if (step == GuidedSessionStep::Scripture)
            StreakService::checkAndUpdateStreak();
        // Set last, so an exception from either service call leaves it false and no reload starts.
        recorded = true;
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Guided session: the step could not be recorded: ") + errorText(e));
    }
    // Started before busy is cleared: a load that settles within the call has the new progress
    // ready when the controls are released.
    if (recorded)
        loadData();
    m_busy = false;
    emit changed();
    co_return recorded;
}

void GuidedTodayPageState::savePrayer(const QString &title, const QString &body)
{
    savePrayerTask(title, body);
}

// The texts are taken by value because a coroutine's reference parameters could dangle after it
// suspends.
QCoro::Task<> GuidedTodayPageState::savePrayerTask(QString title, QString body)
{
    title = title.trimmed();
    body = body.trimmed();
    // Comes before the busy check because record makes its own.
    if (title.isEmpty() && body.isEmpty()) {
        co_await record(GuidedSessionStep::Prayer);
        co_return;
    }
    if (m_busy)
        co_return;
    const Load *load = current();
    if (!load)
        co_return;
    m_busy = true;
    emit changed();
    if (title.isEmpty())
        title = AppMessages::instance().text(QStringLiteral("today_session_prayer_default_title"));
    // load points into m_load, which a later load can overwrite, so it is used before the first
    // co_await.
    const PrayerJournalService::Added added =
        PrayerJournalService::add(title, body, {TodayPageState::referenceOf(load->verse)});
    // Must be cleared before record is called, which would otherwise refuse and leave the prayer
    // step open.
    m_busy = false;
    if (!added.stored) {
        debugLog(QStringLiteral("Guided session: the prayer could not be saved"));
        emit changed();
        co_return;
    }
    if (co_await record(GuidedSessionStep::Prayer))
        emit prayerSaved();
}

void GuidedTodayPageState::markPlanStep()
{
    markPlanStepTask();
}

QCoro::Task<> GuidedTodayPageState::markPlanStepTask()
{
    QPointer<GuidedTodayPageState> self(this);
    QPointer<ReadingPlanProvider> plans = m_planProvider;
    if (!plans)
        co_return;
    // The rows are fetched once, so each currentDay is the one from before the first marking.
    for (const TodayPlanRow &row : activePlanRows(*plans)) {
        if (row.todayDone)
            continue;
        try {
            co_await plans->markDayComplete(row.planId, row.currentDay);
        } catch (const std::exception &e) {
            debugLog(QStringLiteral("Guided session: the plan day could not be marked: ") + errorText(e));
            co_return;
        }
        // Either object can be gone after the wait; the next round needs plans, and record needs
        // the page.
        if (!self || !plans)
            co_return;
    }
    // Also reached when every row was already done, so the step can still be recorded.
    co_await record(GuidedSessionStep::Plan);
}

QVariant GuidedTodayPageState::readingVerse() const
{
    // Plans without readings today are passed over; the first that has some decides.
    for (const TodayPlanRow &row : m_plans->rows()) {
        if (!row.readings.isEmpty())
            return PlanReadings::verseFor(row.readings.first());
    }
    return {};
}

QVariant GuidedTodayPageState::scriptureVerse() const
{
    return current() ? QVariant::fromValue(current()->verse) : QVariant();
}

void GuidedTodayPageState::plansChanged()
{
    // The steps depend on the active plans, so the signal also updates the totals, percentage and
    // current step.
    m_plans->setRows(m_planProvider ? activePlanRows(*m_planProvider) : QList<TodayPlanRow>());
    emit changed();
}
