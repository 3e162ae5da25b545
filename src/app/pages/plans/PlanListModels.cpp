/*
 * Defines the role tables of the reading-plan lists: each constructor pairs the role names a view
 * uses with the row fields they read. The rows are filled by the page and sheet states, except
 * that PlanReadingModel builds its own from plain reading texts.
 */
#include "pages/plans/PlanListModels.h"

#include "pages/plans/PlanReadings.h"

PlanCatalogueModel::PlanCatalogueModel(QObject *parent)
    : RowListModel({{"planId", &PlanCatalogueRow::planId},
                    {"title", &PlanCatalogueRow::title},
                    {"titleAm", &PlanCatalogueRow::titleAm},
                    {"description", &PlanCatalogueRow::description},
                    {"totalDays", &PlanCatalogueRow::totalDays},
                    {"active", &PlanCatalogueRow::active}},
                   parent)
{
}

ActivePlanModel::ActivePlanModel(QObject *parent) : RowListModel({{"planId", &ActivePlanRow::planId}}, parent) {}

// The row's index has no role: it serves only as the key.
PlanReadingModel::PlanReadingModel(QObject *parent)
    : RowListModel({{"reading", &PlanReadingRow::reading}, {"label", &PlanReadingRow::label}}, parent)
{
}

// Labels are made at the call, so a later change of version or numerals shows only when the
// readings are set again.
void PlanReadingModel::setReadings(const QStringList &readings)
{
    QList<PlanReadingRow> rows;
    // A day that reads "Genesis 1" twice gets the keys "0" and "1", where the text alone would
    // give two equal rows.
    for (qsizetype i = 0; i < readings.size(); ++i)
        rows.append({readings.at(i), PlanReadings::label(readings.at(i)), int(i)});
    setRows(std::move(rows));
}

PlanDayModel::PlanDayModel(QObject *parent)
    : RowListModel({{"day", &PlanDayRow::day},
                    {"completed", &PlanDayRow::completed},
                    {"current", &PlanDayRow::current},
                    {"weekLabel", &PlanDayRow::weekLabel},
                    {"readingsLabel", &PlanDayRow::readingsLabel}},
                   parent)
{
}

// The id field goes out as "partnerId", since QML gives the word id a meaning of its own.
PlanPartnerModel::PlanPartnerModel(QObject *parent)
    : RowListModel({{"partnerId", &PlanPartnerRow::id}, {"name", &PlanPartnerRow::name}, {"selected", &PlanPartnerRow::selected}},
                   parent)
{
}

PlanBookModel::PlanBookModel(QObject *parent)
    : RowListModel({{"english", &PlanBookRow::english},
                    {"title", &PlanBookRow::title},
                    {"chapters", &PlanBookRow::chapters},
                    {"selected", &PlanBookRow::selected}},
                   parent)
{
}
