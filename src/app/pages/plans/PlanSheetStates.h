#pragma once
// The two sheets that show a plan day by day, following the reading plans while they are open:
// - PlanScheduleState: every day entry of the plan with its readings and whether it is done;
// - PlanDaySheetState: one day, its readings (taken once, when the day is set) and whether it is done;
//   its button toggles the day through saveReadingProgress.

#include "pages/plans/PlanListModels.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class ReadingPlanProvider;
Q_MOC_INCLUDE("providers/ReadingPlanProvider.h")

class PlanScheduleState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ReadingPlanProvider *provider READ provider WRITE setProvider NOTIFY changed)
    Q_PROPERTY(QString planId READ planId WRITE setPlanId NOTIFY changed)
    // "<title> (<n> Days)"
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(CountedListModel *days READ days CONSTANT)

public:
    explicit PlanScheduleState(QObject *parent = nullptr) : QObject(parent) {}

    ReadingPlanProvider *provider() const { return m_provider; }
    void setProvider(ReadingPlanProvider *provider);
    QString planId() const { return m_planId; }
    void setPlanId(const QString &planId);
    QString subtitle() const { return m_subtitle; }
    PlanDayModel *days() { return &m_days; }

signals:
    void changed();

private:
    void refresh();

    QPointer<ReadingPlanProvider> m_provider;
    QString m_planId;
    QString m_subtitle;
    PlanDayModel m_days;
};

class PlanDaySheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ReadingPlanProvider *provider READ provider WRITE setProvider NOTIFY changed)
    Q_PROPERTY(QString planId READ planId WRITE setPlanId NOTIFY changed)
    Q_PROPERTY(int day READ day WRITE setDay NOTIFY changed)
    // "Day <day> of <total>"
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool done READ done NOTIFY changed)
    Q_PROPERTY(CountedListModel *readings READ readings CONSTANT)

public:
    explicit PlanDaySheetState(QObject *parent = nullptr) : QObject(parent) {}

    ReadingPlanProvider *provider() const { return m_provider; }
    void setProvider(ReadingPlanProvider *provider);
    QString planId() const { return m_planId; }
    void setPlanId(const QString &planId);
    int day() const { return m_day; }
    void setDay(int day);
    QString title() const;
    bool done() const;
    PlanReadingModel *readings() { return &m_readings; }

    Q_INVOKABLE void toggle();

signals:
    void changed();

private:
    void takeEntry();

    QPointer<ReadingPlanProvider> m_provider;
    QString m_planId;
    int m_day = 0;
    PlanReadingModel m_readings;
};
