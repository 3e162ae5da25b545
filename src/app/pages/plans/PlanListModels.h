#pragma once
// The lists the reading-plan views show, each a RowListModel changed row by row when the plans change.

#include "utils/RowListModel.h"

#include <QString>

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

// Roles: planId, title, titleAm, description, totalDays, active.
class PlanCatalogueModel : public RowListModel<PlanCatalogueRow>
{
public:
    explicit PlanCatalogueModel(QObject *parent = nullptr);
};

// An active plan, by id (its card reads the rest).
struct ActivePlanRow
{
    QString planId;

    QString key() const { return planId; }
    friend bool operator==(const ActivePlanRow &, const ActivePlanRow &) = default;
};

// Roles: planId.
class ActivePlanModel : public RowListModel<ActivePlanRow>
{
public:
    explicit ActivePlanModel(QObject *parent = nullptr);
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

// Roles: reading, label.
class PlanReadingModel : public RowListModel<PlanReadingRow>
{
public:
    explicit PlanReadingModel(QObject *parent = nullptr);
    // The readings of a day, labelled for the selected version.
    void setReadings(const QStringList &readings);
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

// Roles: day, completed, current, weekLabel, readingsLabel.
class PlanDayModel : public RowListModel<PlanDayRow>
{
public:
    explicit PlanDayModel(QObject *parent = nullptr);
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

// Roles: partnerId, name, selected.
class PlanPartnerModel : public RowListModel<PlanPartnerRow>
{
public:
    explicit PlanPartnerModel(QObject *parent = nullptr);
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

// Roles: english, title, chapters, selected.
class PlanBookModel : public RowListModel<PlanBookRow>
{
public:
    explicit PlanBookModel(QObject *parent = nullptr);
};
