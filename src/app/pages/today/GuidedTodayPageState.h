#pragma once
// The state of the guided session page (GuidedTodayPage.qml): one load of the day's progress, the
// activity counts and the verse of the day (all three, or the page's error view), the steps of the
// day (the plan step only while a reading plan is active, following the plans), the current step
// (the first open one), and the recordings: a step done or skipped, the plan step's day marking and
// a prayer saved to the journal.
//
// One recording at a time (busy). A recording reloads; while a reload runs the last result stays
// shown, and loads answered from memory settle within the call. A failed recording clears busy and
// nothing else: the step stays, and the prayer's typed text with it.

#include "models/Verse.h"
#include "pages/today/SectionValue.h"
#include "pages/today/TodayPageState.h"
#include "services/GuidedSessionService.h"
#include "services/TodayActivity.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class MainProvider;
class ReadingPlanProvider;

class GuidedTodayPageState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(MainProvider *provider READ provider WRITE setProvider NOTIFY changed)
    Q_PROPERTY(ReadingPlanProvider *planProvider READ planProvider WRITE setPlanProvider NOTIFY changed)

    Q_PROPERTY(TodayPageState::Status status READ status NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // Step names of the day ("scripture", "plan", "prayer", "review") and the current one.
    Q_PROPERTY(QStringList steps READ stepNames NOTIFY changed)
    Q_PROPERTY(QString currentStep READ currentStep NOTIFY changed)
    Q_PROPERTY(int done READ done NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(bool sessionComplete READ isSessionComplete NOTIFY changed)
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    // The fraction in whole percent, halves away from zero.
    Q_PROPERTY(int percent READ percent NOTIFY changed)
    Q_PROPERTY(QString verseText READ verseText NOTIFY changed)
    Q_PROPERTY(QString verseReference READ verseReference NOTIFY changed)
    Q_PROPERTY(int memorizationDue READ memorizationDue NOTIFY changed)
    Q_PROPERTY(CountedListModel *activePlans READ activePlans CONSTANT)

public:
    struct Load
    {
        GuidedSessionProgress progress;
        TodayActivity activity;
        Verse verse;
    };

    explicit GuidedTodayPageState(QObject *parent = nullptr);

    void classBegin() override {}
    void componentComplete() override;

    MainProvider *provider() const;
    void setProvider(MainProvider *provider);
    ReadingPlanProvider *planProvider() const;
    void setPlanProvider(ReadingPlanProvider *provider);

    TodayPageState::Status status() const;
    bool busy() const { return m_busy; }
    QList<GuidedSessionStep> steps() const;
    QStringList stepNames() const;
    QString currentStep() const;
    int done() const;
    int total() const { return int(steps().size()); }
    bool isSessionComplete() const;
    double fraction() const;
    int percent() const;
    QString verseText() const;
    QString verseReference() const;
    int memorizationDue() const;
    TodayPlanModel *activePlans() const { return m_plans; }

    // A new load (the first, the retry, a return from a page opened here).
    Q_INVOKABLE void loadData();
    // Records the step (a name) for today; "scripture" also counts the reading streak.
    Q_INVOKABLE void complete(const QString &step);
    // The prayer step's "Save": both texts blank records the step only; otherwise the prayer (titled
    // "Today's prayer" when the subject is blank) goes to the journal linked to the verse, then the
    // step is recorded and prayerSaved tells the view to clear its fields.
    Q_INVOKABLE void savePrayer(const QString &title, const QString &body);
    // The plan step's "Mark": today's day of each active plan not yet done, in order, then the step;
    // a plan that refuses (a community group's day) stops it.
    Q_INVOKABLE void markPlanStep();
    // The reader's verse for the first of today's readings of all active plans; null when none.
    Q_INVOKABLE QVariant readingVerse() const;
    // The verse of the day for the reader.
    Q_INVOKABLE QVariant scriptureVerse() const;

    // Tests: the recording in flight.
    QCoro::Task<> completeTask(GuidedSessionStep step);
    QCoro::Task<> savePrayerTask(QString title, QString body);
    QCoro::Task<> markPlanStepTask();

signals:
    void changed();
    void prayerSaved();

private:
    QCoro::Task<> runLoad(quint64 request);
    QCoro::Task<bool> record(GuidedSessionStep step);
    const Load *current() const { return m_load.value() ? &*m_load.value() : nullptr; }
    void plansChanged();

    QPointer<MainProvider> m_provider;
    QPointer<ReadingPlanProvider> m_planProvider;
    bool m_started = false;
    bool m_busy = false;
    SectionValue<Load> m_load;
    TodayPlanModel *m_plans;
};
