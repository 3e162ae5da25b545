#include "pages/plans/PlanListModels.h"

#include "pages/plans/PlanReadings.h"

QHash<int, QByteArray> PlanCatalogueModel::roleNames() const
{
    return {{PlanIdRole, "planId"},           {TitleRole, "title"},         {TitleAmRole, "titleAm"},
            {DescriptionRole, "description"}, {TotalDaysRole, "totalDays"}, {ActiveRole, "active"}};
}

QVariant PlanCatalogueModel::dataFor(const PlanCatalogueRow &row, int role) const
{
    switch (role) {
    case PlanIdRole: return row.planId;
    case TitleRole: return row.title;
    case TitleAmRole: return row.titleAm;
    case DescriptionRole: return row.description;
    case TotalDaysRole: return row.totalDays;
    case ActiveRole: return row.active;
    default: return {};
    }
}

QHash<int, QByteArray> ActivePlanModel::roleNames() const
{
    return {{PlanIdRole, "planId"}};
}

QVariant ActivePlanModel::dataFor(const ActivePlanRow &row, int role) const
{
    return role == PlanIdRole ? QVariant(row.planId) : QVariant();
}

QHash<int, QByteArray> PlanReadingModel::roleNames() const
{
    return {{ReadingRole, "reading"}, {LabelRole, "label"}};
}

void PlanReadingModel::setReadings(const QStringList &readings)
{
    QList<PlanReadingRow> rows;
    for (qsizetype i = 0; i < readings.size(); ++i)
        rows.append({readings.at(i), PlanReadings::label(readings.at(i)), int(i)});
    setRows(std::move(rows));
}

QVariant PlanReadingModel::dataFor(const PlanReadingRow &row, int role) const
{
    switch (role) {
    case ReadingRole: return row.reading;
    case LabelRole: return row.label;
    default: return {};
    }
}

QHash<int, QByteArray> PlanDayModel::roleNames() const
{
    return {{DayRole, "day"},
            {CompletedRole, "completed"},
            {CurrentRole, "current"},
            {WeekLabelRole, "weekLabel"},
            {ReadingsLabelRole, "readingsLabel"}};
}

QVariant PlanDayModel::dataFor(const PlanDayRow &row, int role) const
{
    switch (role) {
    case DayRole: return row.day;
    case CompletedRole: return row.completed;
    case CurrentRole: return row.current;
    case WeekLabelRole: return row.weekLabel;
    case ReadingsLabelRole: return row.readingsLabel;
    default: return {};
    }
}

QHash<int, QByteArray> PlanPartnerModel::roleNames() const
{
    return {{IdRole, "partnerId"}, {NameRole, "name"}, {SelectedRole, "selected"}};
}

QVariant PlanPartnerModel::dataFor(const PlanPartnerRow &row, int role) const
{
    switch (role) {
    case IdRole: return row.id;
    case NameRole: return row.name;
    case SelectedRole: return row.selected;
    default: return {};
    }
}

QHash<int, QByteArray> PlanBookModel::roleNames() const
{
    return {{EnglishRole, "english"}, {TitleRole, "title"}, {ChaptersRole, "chapters"}, {SelectedRole, "selected"}};
}

QVariant PlanBookModel::dataFor(const PlanBookRow &row, int role) const
{
    switch (role) {
    case EnglishRole: return row.english;
    case TitleRole: return row.title;
    case ChaptersRole: return row.chapters;
    case SelectedRole: return row.selected;
    default: return {};
    }
}
