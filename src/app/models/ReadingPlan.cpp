/*
 * Turns plan JSON into values and back, and records which days of a plan are done.
 * ReadingPlan::fromJson takes its members through the small required and optional readers and
 * hands each element of "days" to ReadingPlanDay::fromJson; a failed check ends in refusePlan,
 * which throws, so one bad day abandons the whole plan. The texts meant for display pass through
 * OutsideText on the way in, and toJson writes them back under the same keys. PlanDaySet pairs a
 * flag per day with a list in the order taken, while ActivePlanState answers changes with altered
 * copies.
 */
#include "models/ReadingPlan.h"

#include "l10n/AppMessages.h"
#include "platform/AppError.h"
#include "utils/OutsideText.h"

#include <algorithm>

namespace {
[[noreturn]] void refusePlan(const char *key, const char *member = nullptr)
{
    AppMessages::Params params;
    if (member)
        params.append({QStringLiteral("member"), QString::fromLatin1(member)});
    throw AppError(AppMessages::instance().text(QString::fromLatin1(key), params));
}

QString requiredPlanText(const OJson &object, const char *key)
{
    if (std::optional<QString> text = Json::stringMember(object, key))
        return *text;
    refusePlan("plan_json_member", key);
}

// A text, or null and absent alike.
std::optional<QString> optionalPlanText(const OJson &object, const char *key)
{
    const OJson *value = Json::member(object, key);
    if (!value || value->is_null())
        return std::nullopt;
    if (!value->is_string())
        refusePlan("plan_json_member", key);
    return Json::toQ(value->get_ref<const std::string &>());
}

qint64 requiredPlanInteger(const OJson &object, const char *key)
{
    if (std::optional<qint64> number = Json::intMember(object, key))
        return *number;
    refusePlan("plan_json_member", key);
}

const OJson &requiredPlanArray(const OJson &object, const char *key)
{
    const OJson *value = Json::member(object, key);
    if (!value || !value->is_array())
        refusePlan("plan_json_member", key);
    return *value;
}
} // namespace

ReadingPlanDay ReadingPlanDay::fromJson(const OJson &object)
{
    if (!object.is_object())
        refusePlan("plan_json_member", "days");
    ReadingPlanDay day;
    const qint64 number = requiredPlanInteger(object, "day");
    // Checked while still 64 bits wide: narrowing to int first could turn a huge number into one
    // that looks valid.
    if (number < 1 || number > ReadingPlan::maxDays)
        refusePlan("plan_json_day_number");
    day.day = int(number);
    for (const OJson &reading : requiredPlanArray(object, "readings")) {
        const std::optional<QString> text = Json::stringOf(reading);
        if (!text)
            refusePlan("plan_json_member", "readings");
        day.readings.append(OutsideText::line(*text));
    }
    return day;
}

OJson ReadingPlanDay::toJson() const
{
    return OJson{{"day", day}, {"readings", Json::fromStringList(readings)}};
}

const ReadingPlanDay *ReadingPlan::dayEntry(int day) const
{
    for (const ReadingPlanDay &entry : days)
        if (entry.day == day)
            return &entry;
    return nullptr;
}

ReadingPlan ReadingPlan::fromJson(const OJson &object)
{
    if (!object.is_object())
        refusePlan("plan_json_not_object");
    ReadingPlan plan;
    plan.id = requiredPlanText(object, "id");
    // A plan may come from a group: its texts are shown as written.
    plan.title = OutsideText::line(requiredPlanText(object, "title"));
    // A plan without "titleAm" repeats its main title, so the field is filled either way.
    plan.titleAm = OutsideText::line(optionalPlanText(object, "titleAm").value_or(plan.title));
    plan.description = OutsideText::lines(optionalPlanText(object, "description").value_or(QString()));
    const qint64 totalDays = requiredPlanInteger(object, "totalDays");
    const OJson &days = requiredPlanArray(object, "days");
    // The size of the list is bounded before any day is read. It need not equal totalDays, and
    // repeated day numbers are not refused; dayEntry then answers with the first.
    if (totalDays < 1 || totalDays > maxDays || days.size() > size_t(maxDays))
        refusePlan("plan_json_length");
    plan.totalDays = int(totalDays);
    for (const OJson &day : days)
        plan.days.append(ReadingPlanDay::fromJson(day));
    return plan;
}

OJson ReadingPlan::toJson() const
{
    OJson dayArray = OJson::array();
    for (const ReadingPlanDay &day : days)
        dayArray.push_back(day.toJson());
    return OJson{{"id", Json::toStd(id)},
                 {"title", Json::toStd(title)},
                 {"titleAm", Json::toStd(titleAm)},
                 {"description", Json::toStd(description)},
                 {"totalDays", totalDays},
                 {"days", std::move(dayArray)}};
}

// One flag more than the last day, so that a day number is its own index: lastDay 30 gives 31
// flags, 0 to 30. A negative lastDay leaves only flag 0, and insert then refuses every day.
PlanDaySet::PlanDaySet(int lastDay) : m_taken(size_t(std::clamp(lastDay, 0, ReadingPlan::maxDays)) + 1, false) {}

PlanDaySet::PlanDaySet(const QList<int> &days, int lastDay) : PlanDaySet(lastDay)
{
    for (const int day : days)
        insert(day);
}

bool PlanDaySet::insert(qint64 day)
{
    // The range test must come first, as it guards both the index into the flags and the later
    // cast to int.
    if (day < 1 || day >= qint64(m_taken.size()) || m_taken[size_t(day)])
        return false;
    m_taken[size_t(day)] = true;
    m_days.append(int(day));
    return true;
}

ActivePlanState ActivePlanState::withDay(int day) const
{
    ActivePlanState copy = *this;
    if (!copy.completed.contains(day))
        copy.completed.append(day);
    return copy;
}

ActivePlanState ActivePlanState::withoutDay(int day) const
{
    ActivePlanState copy = *this;
    // Removes every occurrence, so a list that holds the day twice does not still count it as
    // completed.
    copy.completed.removeAll(day);
    return copy;
}
