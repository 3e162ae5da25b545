#pragma once
// The lists the reading-plan views show, each a RowListModel changed row by row when the plans change.

#include "utils/RowListModel.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

// A plan of the catalogue, and whether it is active.
struct PlanCatalogueRow
{
    QString planId;
    QString title;
    QString titleAm;
    QString description;
    int totalDays = 0;
    bool active = false;

    QString key() const { return planId; }
    friend bool operator==(const PlanCatalogueRow &, const PlanCatalogueRow &) = default;
};

class PlanCatalogueModel : public RowListModel<PlanCatalogueRow>
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { PlanIdRole = Qt::UserRole + 1, TitleRole, TitleAmRole, DescriptionRole, TotalDaysRole, ActiveRole };
    using RowListModel<PlanCatalogueRow>::RowListModel;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant dataFor(const PlanCatalogueRow &row, int role) const override;
};

// An active plan, by id (its card reads the rest).
struct ActivePlanRow
{
    QString planId;

    QString key() const { return planId; }
    friend bool operator==(const ActivePlanRow &, const ActivePlanRow &) = default;
};

class ActivePlanModel : public RowListModel<ActivePlanRow>
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { PlanIdRole = Qt::UserRole + 1 };
    using RowListModel<ActivePlanRow>::RowListModel;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant dataFor(const ActivePlanRow &row, int role) const override;
};

// A reading of a day: as stored ("Genesis 1", what opening it uses) and as shown.
struct PlanReadingRow
{
    QString reading;
    QString label;
    int index = 0; // its place in the day: one day may read a chapter twice

    QString key() const { return QString::number(index); }
    friend bool operator==(const PlanReadingRow &, const PlanReadingRow &) = default;
};

class PlanReadingModel : public RowListModel<PlanReadingRow>
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { ReadingRole = Qt::UserRole + 1, LabelRole };
    using RowListModel<PlanReadingRow>::RowListModel;
    QHash<int, QByteArray> roleNames() const override;
    // The readings of a day, labelled for the selected version.
    void setReadings(const QStringList &readings);

protected:
    QVariant dataFor(const PlanReadingRow &row, int role) const override;
};

// One day of a plan: a chip of the card's strip, or a row of the full schedule.
struct PlanDayRow
{
    int day = 0;
    bool completed = false;
    bool current = false;
    QString weekLabel;     // "W2" over days 8, 15, 22, ... of the strip
    QString readingsLabel; // the schedule's readings joined by " • "

    QString key() const { return QString::number(day); }
    friend bool operator==(const PlanDayRow &, const PlanDayRow &) = default;
};

class PlanDayModel : public RowListModel<PlanDayRow>
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { DayRole = Qt::UserRole + 1, CompletedRole, CurrentRole, WeekLabelRole, ReadingsLabelRole };
    using RowListModel<PlanDayRow>::RowListModel;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant dataFor(const PlanDayRow &row, int role) const override;
};

// A friend or a community to start a plan with, and whether it is chosen.
struct PlanPartnerRow
{
    QString id;
    QString name;
    bool selected = false;

    QString key() const { return id; }
    friend bool operator==(const PlanPartnerRow &, const PlanPartnerRow &) = default;
};

class PlanPartnerModel : public RowListModel<PlanPartnerRow>
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, SelectedRole };
    using RowListModel<PlanPartnerRow>::RowListModel;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant dataFor(const PlanPartnerRow &row, int role) const override;
};

// A book the create page offers: its English name, its name in the version's language, the number of
// its loaded chapters, and whether it is chosen.
struct PlanBookRow
{
    QString english;
    QString title;
    int chapters = 0;
    bool selected = false;

    QString key() const { return english; }
    friend bool operator==(const PlanBookRow &, const PlanBookRow &) = default;
};

class PlanBookModel : public RowListModel<PlanBookRow>
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { EnglishRole = Qt::UserRole + 1, TitleRole, ChaptersRole, SelectedRole };
    using RowListModel<PlanBookRow>::RowListModel;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant dataFor(const PlanBookRow &row, int role) const override;
};
