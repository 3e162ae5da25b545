#pragma once
// A reading-plan provider over a catalogue written for the test, a fresh preference store, and
// recorded calls of the reminder scheduler and the group-day marker (their answers set by the test).

#include "TestSupport.h"
#include "platform/AppError.h"
#include "platform/Clock.h"
#include "platform/PreferenceStore.h"
#include "providers/ReadingPlanProvider.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest/QtTest>

namespace plans {
using namespace testsupport;

// A plan object whose day k reads "Genesis k".
inline OJson numberedPlan(const QString &id, int totalDays, const QString &title = {})
{
    OJson days = OJson::array();
    for (int day = 1; day <= totalDays; ++day)
        days.push_back({{"day", day}, {"readings", {Json::toStd(QStringLiteral("Genesis %1").arg(day))}}});
    return {{"id", Json::toStd(id)},
            {"title", Json::toStd(title.isEmpty() ? id : title)},
            {"totalDays", totalDays},
            {"days", days}};
}

// The catalogue of most tests: a week and a month.
inline QByteArray smallCatalogue()
{
    return QByteArray::fromStdString(
        OJson::array({numberedPlan("week", 7, "One Week"), numberedPlan("month", 30, "One Month")}).dump());
}

// Opens when told; what waits on it (a group-day call) goes on then.
class Gate : public QObject
{
    Q_OBJECT
public:
    void open() { emit opened(); }
signals:
    void opened();
};

struct ReminderCall
{
    bool enabled;
    int hour;
    int minute;
    friend bool operator==(const ReminderCall &, const ReminderCall &) = default;
};

struct GroupCall
{
    QString groupId;
    int day;
    bool complete;
    friend bool operator==(const GroupCall &, const GroupCall &) = default;
};

inline QCoro::Task<bool> answerReminder(bool answer, bool fail)
{
    if (fail)
        throw AppError(QStringLiteral("notifications refused"));
    co_return answer;
}

inline QCoro::Task<> answerGroupDay(std::optional<QString> failure, QPointer<Gate> gate)
{
    if (gate)
        co_await qCoro(gate.data(), &Gate::opened);
    if (failure)
        throw AppError(*failure);
}

// A reading-plan provider whose reminder scheduler and group-day marker record their calls and answer
// as the test says. The catalogue and the store are the test's.
struct PlanRoads
{
    // What the scheduler answers, and whether it fails.
    bool reminderAnswer = true;
    bool reminderFails = false;
    QList<ReminderCall> reminderCalls;
    // What the group-day marker answers: a failure's text, and a gate the next call waits at.
    std::optional<QString> groupFailure;
    QPointer<Gate> groupGate;
    QList<GroupCall> groupCalls;
    std::unique_ptr<ReadingPlanProvider> provider;

    ~PlanRoads() { provider.reset(); }

    PreferenceStore &store() { return PreferenceStore::instance(); }

    // A provider, not waited for.
    ReadingPlanProvider &make()
    {
        provider = std::make_unique<ReadingPlanProvider>(
            [this](QString groupId, int day, bool complete) {
                groupCalls.append({groupId, day, complete});
                return answerGroupDay(groupFailure, std::exchange(groupGate, nullptr));
            },
            [this](bool enabled, int hour, int minute) {
                reminderCalls.append({enabled, hour, minute});
                return answerReminder(reminderAnswer, reminderFails);
            });
        return *provider;
    }
    // A provider whose initial load has ended.
    ReadingPlanProvider &start()
    {
        ReadingPlanProvider &made = make();
        QSignalSpy finished(&made, &ReadingPlanProvider::loadFinished);
        if (!finished.wait(10000))
            qWarning("the reading plans did not finish loading");
        return made;
    }

    QStringList storedList(const QString &key) { return store().getStringList(key).value_or(QStringList{"<absent>"}); }
};

// The roads over fresh folders, a fresh store and the small catalogue.
struct PlanWorld : PlanRoads
{
    TestFolders folders;
    TemporaryAssets assets;

    PlanWorld() { assets.write(ReadingPlanProvider::catalogueAsset, smallCatalogue()); }
    ~PlanWorld() { provider.reset(); }
};
} // namespace plans
