#pragma once
// The state of the Today page (TodayPage.qml), the first main destination: the day it shows (date
// line and greeting), the verse of the day, the guided session's progress, the active reading plans
// and the activity counts (prayers, memorization, streak).
//
// Each loading section is a SectionValue: loading, its result or its failure, the newest request
// winning. Sections answered from memory settle inside the call that asked, before the view draws, so
// a refresh does not flash; only an answer that takes longer than a frame shows the loading state.
//
// The page stays fresh without the user: a precise one-shot timer at the next local midnight, the
// application becoming active, pull-to-refresh, a return from a page opened here (which also builds
// a fresh verse card: openCount is part of its identity) and the page becoming shown again (the
// workspace keeps it while another destination shows). The verse follows the selected version once
// the reading state has loaded.

#include "pages/today/SectionValue.h"
#include "pages/today/TodayPlanRows.h"
#include "models/BibleVersion.h"
#include "models/Verse.h"
#include "services/GuidedSessionService.h"
#include "services/TodayActivity.h"
#include "utils/RowListModel.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class MainProvider;
class ReadingPlanProvider;
Q_MOC_INCLUDE("providers/MainProvider.h")
Q_MOC_INCLUDE("providers/ReadingPlanProvider.h")

// Roles: planId, title (in the interface language), groupKind, badgeText, dayLabel, todayDone,
// readingsText, hasReadings, progress (0..1), progressLabel; the texts follow the interface
// language. A new list of the same plans changes the
// rows that differ; another set of plans is one reset.
class TodayPlanModel : public CountedListModel
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit TodayPlanModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QHash<int, QByteArray> roleNames() const override;
    QVariant data(const QModelIndex &index, int role) const override;

    const QList<TodayPlanRow> &rows() const { return m_rows; }
    void setRows(const QList<TodayPlanRow> &rows);

private:
    QList<TodayPlanRow> m_rows;
};

class TodayPageState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // Bound by the page.
    Q_PROPERTY(MainProvider *provider READ provider WRITE setProvider NOTIFY changed)
    Q_PROPERTY(ReadingPlanProvider *planProvider READ planProvider WRITE setPlanProvider NOTIFY changed)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY changed)
    Q_PROPERTY(bool geezNumerals READ geezNumerals WRITE setGeezNumerals NOTIFY changed)
    Q_PROPERTY(bool darkTheme READ darkTheme WRITE setDarkTheme NOTIFY changed)
    // The page can be seen: becoming shown again refreshes it.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY changed)

    Q_PROPERTY(QDateTime today READ today NOTIFY changed)
    Q_PROPERTY(QString dateLine READ dateLine NOTIFY changed)
    Q_PROPERTY(QString greetingKey READ greetingKey NOTIFY changed)
    // A refresh waits for the activity and the verse (the pull indicator).
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)

    Q_PROPERTY(Status verseStatus READ verseStatus NOTIFY changed)
    Q_PROPERTY(QString verseText READ verseText NOTIFY changed)
    Q_PROPERTY(QString verseReference READ verseReference NOTIFY changed)
    Q_PROPERTY(int versePresetIndex READ versePresetIndex NOTIFY changed)
    // The verse card's identity: a change builds a fresh card.
    Q_PROPERTY(QString verseCardKey READ verseCardKey NOTIFY changed)

    // The guided session's card: shown once its progress is read.
    Q_PROPERTY(bool sessionShown READ sessionShown NOTIFY changed)
    Q_PROPERTY(int sessionDone READ sessionDone NOTIFY changed)
    Q_PROPERTY(int sessionTotal READ sessionTotal NOTIFY changed)
    Q_PROPERTY(QString sessionStatusKey READ sessionStatusKey NOTIFY changed)

    // The plans' catalogue could not be read.
    Q_PROPERTY(bool plansFailed READ plansFailed NOTIFY changed)
    Q_PROPERTY(CountedListModel *activePlans READ activePlans CONSTANT)

    Q_PROPERTY(Status activityStatus READ activityStatus NOTIFY changed)
    Q_PROPERTY(int activePrayers READ activePrayers NOTIFY changed)
    Q_PROPERTY(int memorizationSaved READ memorizationSaved NOTIFY changed)
    Q_PROPERTY(int memorizationDue READ memorizationDue NOTIFY changed)
    Q_PROPERTY(int currentStreak READ currentStreak NOTIFY changed)

public:
    enum Status { Loading, Ready, Failed };
    Q_ENUM(Status)

    explicit TodayPageState(QObject *parent = nullptr);
    ~TodayPageState() override;

    void classBegin() override {}
    void componentComplete() override;

    MainProvider *provider() const;
    void setProvider(MainProvider *provider);
    ReadingPlanProvider *planProvider() const;
    void setPlanProvider(ReadingPlanProvider *provider);
    QString language() const { return m_language; }
    void setLanguage(const QString &language);
    bool geezNumerals() const { return m_geezNumerals; }
    void setGeezNumerals(bool geez);
    bool darkTheme() const { return m_darkTheme; }
    void setDarkTheme(bool dark);
    bool shown() const { return m_shown; }
    void setShown(bool shown);

    QDateTime today() const { return m_today; }
    QString dateLine() const;
    QString greetingKey() const;
    bool refreshing() const { return m_refreshing; }

    Status verseStatus() const { return statusOf(m_verse.status()); }
    QString verseText() const;
    QString verseReference() const;
    int versePresetIndex() const { return m_darkTheme ? 1 : 0; }
    QString verseCardKey() const;
    int openCount() const { return m_openCount; }

    bool sessionShown() const { return m_session.isReady(); }
    QList<GuidedSessionStep> sessionSteps() const;
    int sessionDone() const;
    int sessionTotal() const { return int(sessionSteps().size()); }
    QString sessionStatusKey() const;

    bool plansFailed() const;
    TodayPlanModel *activePlans() const { return m_plans; }

    Status activityStatus() const { return statusOf(m_activity.status()); }
    int activePrayers() const { return activityValue().activePrayers; }
    int memorizationSaved() const { return activityValue().memorizationSaved; }
    int memorizationDue() const { return activityValue().memorizationDue; }
    int currentStreak() const { return activityValue().currentStreak; }

    // Reloads every section for now and re-arms the midnight timer.
    Q_INVOKABLE void refresh();
    // The page opened another page above itself: its return counts (openCount) and refreshes.
    Q_INVOKABLE void pageOpened();
    // The reader's verse for the first of today's readings of the plan; null when it has none.
    Q_INVOKABLE QVariant readingVerse(const QString &planId) const;

    // The greeting for an hour: morning 0-11, afternoon 12-17, evening 18-23.
    static QString greetingKeyFor(int hour);
    // "Psalms 23:1": the book as the version spells it.
    static QString referenceOf(const Verse &verse);
    // Tests: the midnight timer.
    const QTimer &midnightTimer() const { return m_midnightTimer; }

signals:
    void changed();

private:
    static Status statusOf(SectionStatus status);
    TodayActivity activityValue() const { return m_activity.value().value_or(TodayActivity{}); }
    void loadActivity();
    void loadSession();
    void loadVerse();
    QCoro::Task<> runVerseLoad(quint64 request, QDateTime day, QString version, QList<BibleVersion> versions);
    void readingStateChanged();
    void plansChanged();
    void scheduleRefresh();
    void updateRefreshing();

    QPointer<MainProvider> m_provider;
    QPointer<ReadingPlanProvider> m_planProvider;
    QString m_language = QStringLiteral("en");
    bool m_geezNumerals = false;
    bool m_darkTheme = false;
    bool m_shown = true;
    bool m_started = false;
    bool m_awaitingReturn = false;
    bool m_refreshing = false;

    QDateTime m_today;
    SectionValue<TodayActivity> m_activity;
    SectionValue<GuidedSessionProgress> m_session;
    SectionValue<Verse> m_verse;
    std::optional<QString> m_verseVersion;
    int m_openCount = 0;
    QTimer m_midnightTimer;
    TodayPlanModel *m_plans;
};
