/*
 * Keeps the data of a daily start screen current and hands it to QML, mostly through one shared
 * changed() signal, with the plans in a list model of their own. Activity, session and verse wait
 * until componentComplete() sets m_started; from then on refresh() takes a new m_today before the
 * loads that read it. Activity and session are read inside the call, while the verse comes from a
 * coroutine that may finish later. Each load gets a request number from begin() and passes it back
 * to settle() or fail(). Plan rows take a separate path: plansChanged() rebuilds them and
 * TodayPlanModel picks a reset or single row updates.
 */
#include "pages/today/TodayPageState.h"

#include "l10n/AppMessages.h"
#include "pages/plans/PlanReadings.h"
#include "platform/AppError.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/SetIfChanged.h"
#include "providers/MainProvider.h"
#include "providers/ReadingPlanProvider.h"
#include "services/DailyVerseService.h"
#include "utils/EthiopianDate.h"
#include "utils/FollowedSource.h"
#include "utils/FrameScheduler.h"

#include <QGuiApplication>
#include <QLocale>

namespace {
// The order is a contract with data(): the name at place i becomes role Qt::UserRole + 1 + i, and
// data() switches on that same i. "badgeText" stands at place 3, so its role is Qt::UserRole + 4
// and case 3 answers it.
const QList<QByteArray> todayPlanRoles{"planId", "title", "groupKind", "badgeText", "dayLabel", "todayDone",
                                       "readingsText", "hasReadings", "progress", "progressLabel"};
} // namespace

TodayPlanModel::TodayPlanModel(QObject *parent) : CountedListModel(parent)
{
    connect(&AppMessages::instance(), &AppMessages::changed, this, [this] {
        // An empty list would ask for index(-1), which is no valid end of a range. The rows
        // themselves need no change, because data() looks up the translated texts at each read.
        if (!m_rows.isEmpty())
            emit dataChanged(index(0), index(int(m_rows.size()) - 1));
    });
}

int TodayPlanModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QHash<int, QByteArray> TodayPlanModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (qsizetype i = 0; i < todayPlanRoles.size(); ++i)
        names.insert(Qt::UserRole + 1 + int(i), todayPlanRoles.at(i));
    return names;
}

QVariant TodayPlanModel::data(const QModelIndex &index, int role) const
{
    // Turns away invalid, foreign and out-of-range indexes before m_rows.at(), which needs a row
    // that exists.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TodayPlanRow &row = m_rows.at(index.row());
    switch (role - Qt::UserRole - 1) {
    case 0: return row.planId;
    case 1: return row.titleIn(AppMessages::instance().language());
    case 2: return row.groupKind;
    case 3: return row.badgeText();
    case 4: return row.dayLabel();
    case 5: return row.todayDone;
    case 6: return row.readingsText;
    case 7: return !row.readings.isEmpty();
    case 8: return row.barValue();
    case 9: return row.progressLabel();
    }
    return {};
}

void TodayPlanModel::setRows(const QList<TodayPlanRow> &rows)
{
    // The sizes are compared first because this form of std::equal() reads as many elements from
    // m_rows as rows has. Order counts too: going from plans A, B to B, A is a reset, while A, B
    // with new progress on B only reports row 1.
    const bool samePlans = rows.size() == m_rows.size()
        && std::equal(rows.cbegin(), rows.cend(), m_rows.cbegin(),
                      [](const TodayPlanRow &a, const TodayPlanRow &b) { return a.planId == b.planId; });
    if (!samePlans) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i) == m_rows.at(i))
            continue;
        m_rows[i] = rows.at(i);
        emit dataChanged(index(int(i)), index(int(i)));
    }
}

TodayPageState::TodayPageState(QObject *parent) : QObject(parent), m_today(Clock::now()), m_plans(new TodayPlanModel(this))
{
    m_midnightTimer.setSingleShot(true);
    // A coarse timer may be off by 5 percent, which is half an hour on a wait of ten hours, so the
    // new day needs the precise type.
    m_midnightTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_midnightTimer, &QTimer::timeout, this, &TodayPageState::refresh);
    // Under a plain QCoreApplication the cast gives null and the page goes without this trigger.
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                refresh();
        });
    }
}

TodayPageState::~TodayPageState() = default;

void TodayPageState::componentComplete()
{
    // Set before the calls below, since readingStateChanged() returns early without it. The first
    // verse load happens there if the provider is already initialized, otherwise on a later
    // changed() from the provider.
    m_started = true;
    loadActivity();
    loadSession();
    readingStateChanged();
    plansChanged();
    scheduleRefresh();
    updateRefreshing();
    emit changed();
}

MainProvider *TodayPageState::provider() const
{
    return m_provider;
}

void TodayPageState::setProvider(MainProvider *provider)
{
    if (!followSource(m_provider, provider, this, &MainProvider::changed, &TodayPageState::readingStateChanged))
        return;
    // This may return without a signal, for instance when the version is unchanged, so changed()
    // is emitted separately for the provider property.
    readingStateChanged();
    emit changed();
}

ReadingPlanProvider *TodayPageState::planProvider() const
{
    return m_planProvider;
}

void TodayPageState::setPlanProvider(ReadingPlanProvider *provider)
{
    if (!followSource(m_planProvider, provider, this, &ReadingPlanProvider::changed, &TodayPageState::plansChanged))
        return;
    // Emits changed() itself, which also announces the new planProvider.
    plansChanged();
}

void TodayPageState::setLanguage(const QString &language)
{
    if (setIfChanged(m_language, language))
        emit changed();
}

void TodayPageState::setGeezNumerals(bool geez)
{
    // The labels are stored in the rows as finished text, so the rows must be rebuilt. The
    // changed() that follows also renews dateLine(), which uses the same setting in Amharic.
    if (setIfChanged(m_geezNumerals, geez))
        plansChanged(); // the readings' chapter numerals
}

void TodayPageState::setDarkTheme(bool dark)
{
    if (setIfChanged(m_darkTheme, dark))
        emit changed();
}

void TodayPageState::setShown(bool shown)
{
    // m_shown starts as true, so a first binding to true is no return to the page and triggers
    // nothing.
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (shown && m_started) {
        // Only a return after pageOpened() raises the count; being shown again after another
        // destination just refreshes. The flag is cleared so that one opened page counts once.
        if (m_awaitingReturn) {
            m_awaitingReturn = false;
            ++m_openCount;
        }
        refresh();
    }
    emit changed();
}

QString TodayPageState::dateLine() const
{
    if (m_language == QLatin1String("am"))
        return EthiopianDateConverter::fromGregorian(m_today).formatFullAmharic(m_today, m_geezNumerals);
    // The locale is fixed, so languages other than "am" get English day and month names whatever
    // the system is set to.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(m_today.date(), QStringLiteral("dddd, MMMM d, yyyy"));
}

QString TodayPageState::greetingKeyFor(int hour)
{
    if (hour < 12)
        return QStringLiteral("today_morning");
    if (hour < 18)
        return QStringLiteral("today_afternoon");
    return QStringLiteral("today_evening");
}

QString TodayPageState::greetingKey() const
{
    return greetingKeyFor(m_today.time().hour());
}

QString TodayPageState::referenceOf(const Verse &verse)
{
    return verse.book() + QLatin1Char(' ') + QString::number(verse.chapter()) + QLatin1Char(':')
        + QString::number(verse.verse());
}

QString TodayPageState::verseText() const
{
    return m_verse.value() ? m_verse.value()->text() : QString();
}

QString TodayPageState::verseReference() const
{
    return m_verse.value() ? referenceOf(*m_verse.value()) : QString();
}

// Joins the text, the preset and the open count, so a new verse, a theme switch (preset 0 to 1) or
// a return from an opened page each gives another key. It is empty until the verse is ready.
QString TodayPageState::verseCardKey() const
{
    if (!m_verse.isReady())
        return {};
    return QStringLiteral("today-poster-%1-%2-%3").arg(verseText()).arg(versePresetIndex()).arg(m_openCount);
}

QList<GuidedSessionStep> TodayPageState::sessionSteps() const
{
    // Worked out at each read, because the steps depend on whether a plan is active. The total,
    // the count and the status key therefore use the same list.
    return GuidedSession::stepsOfDay(m_planProvider && m_planProvider->hasActivePlans());
}

int TodayPageState::sessionDone() const
{
    return m_session.value() ? m_session.value()->countFor(sessionSteps()) : 0;
}

QString TodayPageState::sessionStatusKey() const
{
    if (!m_session.value())
        return {};
    const QList<GuidedSessionStep> steps = sessionSteps();
    // Completeness is asked first, since a finished session also has a count above zero and would
    // otherwise read as one to continue.
    if (m_session.value()->isComplete(steps))
        return QStringLiteral("today_session_done");
    if (m_session.value()->countFor(steps) > 0)
        return QStringLiteral("today_session_continue");
    return QStringLiteral("today_session_start");
}

bool TodayPageState::plansFailed() const
{
    return m_planProvider && !m_planProvider->loadError().isEmpty();
}

TodayPageState::Status TodayPageState::statusOf(SectionStatus status)
{
    // Without a default case, compilers that check enum switches can point out a new SectionStatus
    // value that is not mapped here.
    switch (status) {
    case SectionStatus::Ready: return Ready;
    case SectionStatus::Failed: return Failed;
    case SectionStatus::Loading: break;
    }
    return Loading;
}

void TodayPageState::refresh()
{
    if (!m_started)
        return;
    // Must come before the loads: the session and the verse are both read for m_today.
    m_today = Clock::now();
    loadActivity();
    loadSession();
    // Before the provider is initialized the verse is left out; readingStateChanged() loads it
    // later. Here it is loaded even for an unchanged version, as the day may be another one.
    // Noting the version keeps the next provider signal from loading it again.
    if (m_provider && m_provider->isInitialized()) {
        m_verseVersion = m_provider->selectedVersion();
        loadVerse();
    }
    scheduleRefresh();
    updateRefreshing();
    emit changed();
}

void TodayPageState::pageOpened()
{
    m_awaitingReturn = true;
}

// Searches the rows as last built by plansChanged(). An unknown plan and a plan without readings
// today both give an invalid QVariant.
QVariant TodayPageState::readingVerse(const QString &planId) const
{
    for (const TodayPlanRow &row : m_plans->rows()) {
        if (row.planId == planId && !row.readings.isEmpty())
            return PlanReadings::verseFor(row.readings.first());
    }
    return {};
}

void TodayPageState::loadActivity()
{
    const quint64 request = m_activity.begin();
    try {
        m_activity.settle(request, TodayActivity::load());
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Today: the activity could not be read: ") + errorText(e));
        m_activity.fail(request, AppMessages::instance().failureText(e));
    }
}

void TodayPageState::loadSession()
{
    const quint64 request = m_session.begin();
    try {
        m_session.settle(request, GuidedSessionService::load(m_today));
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Today: the guided session could not be read: ") + errorText(e));
        m_session.fail(request, AppMessages::instance().failureText(e));
    }
}

// Needs a provider that is set and initialized; both callers check this first.
void TodayPageState::loadVerse()
{
    const quint64 request = m_verse.begin();
    // The coroutine runs at once up to its first real wait. An answer from memory is thus settled
    // when this call returns, and isPending() below tells the two cases apart.
    runVerseLoad(request, m_today, m_provider->selectedVersion(), m_provider->availableVersions());
    if (!m_verse.isPending())
        return;
    // Not answered from memory: the card shows its loading state from the next frame on.
    FrameScheduler::afterFrame(this, [this, request] {
        // The request number ties this callback to its own load, so changed() is emitted only if
        // showLoading() accepts it.
        if (m_verse.showLoading(request))
            emit changed();
    });
}

// The parameters are taken by value because the coroutine can outlive the caller's arguments.
QCoro::Task<> TodayPageState::runVerseLoad(quint64 request, QDateTime day, QString version, QList<BibleVersion> versions)
{
    QPointer<TodayPageState> self(this);
    std::optional<Verse> verse;
    QString failure;
    try {
        verse = co_await DailyVerseService::verseForDate(day, version, versions);
    } catch (const std::exception &e) {
        failure = AppMessages::instance().failureText(e);
        debugLog(QStringLiteral("Today: the verse of the day could not be loaded: ") + failure);
    }
    // The page may have been destroyed during the wait, so no member is touched before this check.
    // The catch block above uses only locals and shared instances.
    if (!self)
        co_return;
    // An outdated request is not settled, and then neither the indicator nor the view is told.
    const bool settled = verse ? m_verse.settle(request, *verse) : m_verse.fail(request, failure);
    if (settled) {
        updateRefreshing();
        emit changed();
    }
}

void TodayPageState::readingStateChanged()
{
    if (!m_started || !m_provider || !m_provider->isInitialized())
        return;
    // m_verseVersion is empty before the first load, so it differs from any version and the first
    // call gets through. Later provider signals that leave the version alone stop here.
    if (m_verseVersion == m_provider->selectedVersion())
        return;
    m_verseVersion = m_provider->selectedVersion();
    loadVerse();
    emit changed();
}

void TodayPageState::plansChanged()
{
    m_plans->setRows(m_planProvider ? activePlanRows(*m_planProvider) : QList<TodayPlanRow>());
    emit changed();
}

void TodayPageState::scheduleRefresh()
{
    const qint64 wait = Clock::now().msecsTo(Clock::nextLocalMidnight());
    // Starting a running timer replaces its wait, so repeated refreshes leave one timer pending.
    // The lower bound of 1 ms covers a midnight reached between the two clock reads, and a day's
    // 86,400,000 ms fits in an int.
    m_midnightTimer.start(int(std::max<qint64>(wait, 1)));
}

void TodayPageState::updateRefreshing()
{
    m_refreshing = m_activity.isPending() || m_verse.isPending();
}
