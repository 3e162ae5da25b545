#pragma once
// The values of one active plan's card, recomputed whenever the reading plans change: progress,
// today's reading and whether it is done, the next open day once today is done, the figures, and the
// strip of day chips. A plan the catalogue no longer has shows as its id with "Abandon" alone.
//
// Marking a day goes through saveReadingProgress: a failure is told while the card is shown.

#include "pages/plans/PlanListModels.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class ReadingPlanProvider;
Q_MOC_INCLUDE("providers/ReadingPlanProvider.h")

class ActivePlanCardState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ReadingPlanProvider *provider READ provider WRITE setProvider NOTIFY changed)
    Q_PROPERTY(QString planId READ planId WRITE setPlanId NOTIFY changed)
    // The catalogue has no plan of this id: only the header and "Abandon" are shown.
    Q_PROPERTY(bool missing READ missing NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString titleAm READ titleAm NOTIFY changed)
    // "" (solo), "community" or "friends", and the badge's text.
    Q_PROPERTY(QString groupKind READ groupKind NOTIFY changed)
    Q_PROPERTY(QString groupBadge READ groupBadge NOTIFY changed)
    Q_PROPERTY(bool finished READ finished NOTIFY changed)
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    Q_PROPERTY(int percentage READ percentage NOTIFY changed)
    Q_PROPERTY(int currentDay READ currentDay NOTIFY changed)
    Q_PROPERTY(int totalDays READ totalDays NOTIFY changed)
    Q_PROPERTY(bool hasToday READ hasToday NOTIFY changed)
    Q_PROPERTY(bool todayDone READ todayDone NOTIFY changed)
    // The first open day after today once today is done; 0 when there is none.
    Q_PROPERTY(int nextDay READ nextDay NOTIFY changed)
    Q_PROPERTY(int doneCount READ doneCount NOTIFY changed)
    Q_PROPERTY(int remaining READ remaining NOTIFY changed)
    Q_PROPERTY(CountedListModel *todayReadings READ todayReadings CONSTANT)
    Q_PROPERTY(CountedListModel *nextReadings READ nextReadings CONSTANT)
    Q_PROPERTY(CountedListModel *days READ days CONSTANT)

public:
    explicit ActivePlanCardState(QObject *parent = nullptr);

    ReadingPlanProvider *provider() const { return m_provider; }
    void setProvider(ReadingPlanProvider *provider);
    QString planId() const { return m_planId; }
    void setPlanId(const QString &planId);

    bool missing() const { return m_missing; }
    QString title() const { return m_title; }
    QString titleAm() const { return m_titleAm; }
    QString groupKind() const { return m_groupKind; }
    QString groupBadge() const { return m_groupBadge; }
    bool finished() const { return m_finished; }
    double fraction() const { return m_fraction; }
    int percentage() const { return m_percentage; }
    int currentDay() const { return m_currentDay; }
    int totalDays() const { return m_totalDays; }
    bool hasToday() const { return m_hasToday; }
    bool todayDone() const { return m_todayDone; }
    int nextDay() const { return m_nextDay; }
    int doneCount() const { return m_doneCount; }
    int remaining() const { return m_totalDays - m_doneCount; }
    PlanReadingModel *todayReadings() { return &m_todayReadings; }
    PlanReadingModel *nextReadings() { return &m_nextReadings; }
    PlanDayModel *days() { return &m_days; }

    // Marks the day complete (today's or the next day's button).
    Q_INVOKABLE void markDay(int day);

signals:
    void changed();

private:
    void refresh();

    QPointer<ReadingPlanProvider> m_provider;
    QString m_planId;
    bool m_missing = false;
    QString m_title;
    QString m_titleAm;
    QString m_groupKind;
    QString m_groupBadge;
    bool m_finished = false;
    double m_fraction = 0;
    int m_percentage = 0;
    int m_currentDay = 1;
    int m_totalDays = 0;
    bool m_hasToday = false;
    bool m_todayDone = false;
    int m_nextDay = 0;
    int m_doneCount = 0;
    PlanReadingModel m_todayReadings;
    PlanReadingModel m_nextReadings;
    PlanDayModel m_days;
};
