#pragma once
// The reading plans and their progress.
//
// This build has no reading plans yet: the provider starts with the reminder time 19:00 and an empty
// plan list, and keeps the group-day marker that plans of a community group will report through.

#include "platform/ProvidedInstance.h"

#include <QObject>
#include <QString>
#include <QTime>
#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>
#include <functional>

class QQmlEngine;
class QJSEngine;

class ReadingPlanProvider : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QTime reminderTime READ reminderTime NOTIFY changed)
    Q_PROPERTY(int planCount READ planCount NOTIFY changed)

public:
    // Marks a day of a community group's plan: group id, day, completed.
    using GroupDayMarker = std::function<QCoro::Task<>(QString groupId, int day, bool complete)>;

    explicit ReadingPlanProvider(GroupDayMarker markGroupDay, QObject *parent = nullptr)
        : QObject(parent), m_markGroupDay(std::move(markGroupDay))
    {
    }

    QTime reminderTime() const { return m_reminderTime; }
    int planCount() const { return 0; }
    const GroupDayMarker &groupDayMarker() const { return m_markGroupDay; }

signals:
    void changed();

private:
    GroupDayMarker m_markGroupDay;
    QTime m_reminderTime{19, 0};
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
