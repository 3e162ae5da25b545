#pragma once
// What the reading plan page shows of the reading plans: the reminder's subtitle, the active plans
// (each card reads its own plan) and the catalogue with each plan's active mark. Follows the provider.

#include "pages/plans/PlanListModels.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>

class ReadingPlanProvider;
Q_MOC_INCLUDE("providers/ReadingPlanProvider.h")

class ReadingPlanPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ReadingPlanProvider *provider READ provider WRITE setProvider NOTIFY changed)
    Q_PROPERTY(QString reminderSubtitle READ reminderSubtitle NOTIFY changed)
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
    Q_PROPERTY(CountedListModel *catalogue READ catalogue CONSTANT)
    Q_PROPERTY(CountedListModel *activePlans READ activePlans CONSTANT)

public:
    explicit ReadingPlanPageState(QObject *parent = nullptr);

    ReadingPlanProvider *provider() const { return m_provider; }
    void setProvider(ReadingPlanProvider *provider);

    // "For all active plans · <time>", or why reminders cannot be shown.
    QString reminderSubtitle() const;
    // The catalogue's error, as the page shows it; empty when it was read.
    QString loadError() const;
    PlanCatalogueModel *catalogue() { return &m_catalogue; }
    ActivePlanModel *activePlans() { return &m_activePlans; }

    // Abandons the plan and, once that is done, tells the page to offer its start options again.
    Q_INVOKABLE void restartPlan(const QString &planId);

    // The time of day as the current locale writes it.
    Q_INVOKABLE static QString timeText(int hour, int minute);

signals:
    void changed();
    void restarted(const QString &planId);

private:
    void refresh();
    static QCoro::Task<> restart(QPointer<ReadingPlanPageState> self, QPointer<ReadingPlanProvider> provider,
                                 QString planId);

    QPointer<ReadingPlanProvider> m_provider;
    PlanCatalogueModel m_catalogue;
    ActivePlanModel m_activePlans;
};
