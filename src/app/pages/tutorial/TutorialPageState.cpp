/*
 * Runs the tutorial guide: fixed tables define the categories, lessons and steps, and the page
 * state adds what the user changes, namely completed steps, search text, category and the expanded
 * lesson. Every such change ends in refresh(), which rebuilds the step, lesson and category rows
 * from the tables and then emits changed(). Rows refer to table entries by index and look up their
 * texts when a role is read, so they hold no translated text. Completed step ids are kept in the
 * preference store, read by loadProgress() and written after each change to them.
 */
#include "pages/tutorial/TutorialPageState.h"

#include "l10n/AppMessages.h"
#include "platform/DebugLog.h"
#include "platform/PreferenceStore.h"
#include "platform/SetIfChanged.h"

#include <algorithm>
#include <cmath>

namespace TutorialGuide {

// Each lesson's category must match an id here or its lesson shows only under "all", which
// matches() treats as no category filter and which no lesson names.
const QList<Category> &categoryTable()
{
    static const QList<Category> list{
        {QStringLiteral("all"), QStringLiteral("grid_view"), QStringLiteral("guide_category_all")},
        {QStringLiteral("basics"), QStringLiteral("explore"), QStringLiteral("guide_category_getting_started")},
        {QStringLiteral("study"), QStringLiteral("menu_book"), QStringLiteral("guide_category_study")},
        {QStringLiteral("grow"), QStringLiteral("spa"), QStringLiteral("guide_category_grow")},
        {QStringLiteral("personalize"), QStringLiteral("tune"), QStringLiteral("guide_category_personalize")},
    };
    return list;
}

// The order matters: rows, step models and continueLearning() follow it. Step ids must be unique
// across all lessons, because completion is one set of step ids with no lesson beside them. They
// are also what is saved, so renaming one loses its stored tick. The list is built on the first
// call and never changes, so references and pointers into it stay valid.
const QList<Lesson> &lessonTable()
{
    static const QList<Lesson> list{
        {QStringLiteral("navigate"), QStringLiteral("basics"), QStringLiteral("auto_stories"), 0xFF2563EB,
         {{QStringLiteral("navigate_tabs"), QStringLiteral("dashboard")},
          {QStringLiteral("navigate_book"), QStringLiteral("library_books")},
          {QStringLiteral("navigate_chapter"), QStringLiteral("swipe")},
          {QStringLiteral("navigate_version"), QStringLiteral("translate")}}},
        {QStringLiteral("study"), QStringLiteral("study"), QStringLiteral("saved_search"), 0xFF7C3AED,
         {{QStringLiteral("study_select"), QStringLiteral("touch_app")},
          {QStringLiteral("study_actions"), QStringLiteral("handyman")},
          {QStringLiteral("study_notes"), QStringLiteral("edit_note")},
          {QStringLiteral("study_search"), QStringLiteral("manage_search")}}},
        {QStringLiteral("listen"), QStringLiteral("study"), QStringLiteral("headphones"), 0xFFDB2777,
         {{QStringLiteral("listen_start"), QStringLiteral("play_circle_outline")},
          {QStringLiteral("listen_controls"), QStringLiteral("queue_music")},
          {QStringLiteral("listen_offline"), QStringLiteral("download_for_offline")}}},
        {QStringLiteral("grow"), QStringLiteral("grow"), QStringLiteral("trending_up"), 0xFF059669,
         {{QStringLiteral("grow_plan"), QStringLiteral("calendar_month")},
          {QStringLiteral("grow_memory"), QStringLiteral("psychology")},
          {QStringLiteral("grow_streak"), QStringLiteral("local_fire_department")}}},
        {QStringLiteral("prayer"), QStringLiteral("grow"), QStringLiteral("self_improvement"), 0xFFD97706,
         {{QStringLiteral("prayer_add"), QStringLiteral("note_add")},
          {QStringLiteral("prayer_verse"), QStringLiteral("link")},
          {QStringLiteral("prayer_answered"), QStringLiteral("task_alt")}}},
        {QStringLiteral("personalize"), QStringLiteral("personalize"), QStringLiteral("palette"), 0xFF0891B2,
         {{QStringLiteral("personalize_font"), QStringLiteral("font_download")},
          {QStringLiteral("personalize_theme"), QStringLiteral("palette")},
          {QStringLiteral("personalize_language"), QStringLiteral("language")}}},
        {QStringLiteral("protect"), QStringLiteral("personalize"), QStringLiteral("cloud_done"), 0xFF475569,
         {{QStringLiteral("protect_find"), QStringLiteral("bookmarks")},
          {QStringLiteral("protect_backup"), QStringLiteral("backup")},
          {QStringLiteral("protect_update"), QStringLiteral("system_update")}}},
    };
    return list;
}

// Summed once and kept, which works because the table is constant: 4 + 4 + 3 + 3 + 3 + 3 + 3 = 23
// steps.
int totalStepCount()
{
    static const int total = [] {
        int count = 0;
        for (const Lesson &lesson : lessonTable())
            count += int(lesson.steps.size());
        return count;
    }();
    return total;
}

// A lesson must pass both the category and the search. The search text is matched as one phrase,
// not word by word, so its words have to stand next to each other in that order.
bool matches(const Lesson &lesson, const QString &category, const QString &query)
{
    if (category != QLatin1String("all") && category != lesson.category)
        return false;
    // Trimmed and lowercased like the text it is compared with, so "  Plan " looks for "plan", and
    // a search of blanks alone filters nothing.
    const QString wanted = query.trimmed().toLower();
    if (wanted.isEmpty())
        return true;
    const AppMessages &messages = AppMessages::instance();
    // The texts come from the current language, so the same search can give other lessons after a
    // language change; that is why the constructor refreshes on it. Titles and descriptions of the
    // steps count too, so a lesson can be found by a word that its card does not show in title or
    // summary.
    QStringList parts{messages.text(lesson.titleKey()), messages.text(lesson.summaryKey())};
    for (const Step &step : lesson.steps)
        parts << messages.text(step.titleKey()) << messages.text(step.descriptionKey());
    return parts.join(QLatin1Char(' ')).toLower().contains(wanted);
}

} // namespace TutorialGuide

using TutorialGuide::lessonTable;

// Uses the lesson id as the row's identity. The index must be a valid position in lessonTable(),
// as at() does not accept others.
QString GuideLessonRow::key() const
{
    return lessonTable().at(index).id;
}

QString GuideCategoryRow::key() const
{
    return TutorialGuide::categoryTable().at(index).id;
}

namespace {
QString guideText(const QString &key)
{
    return AppMessages::instance().text(key);
}

// Gives null for an unknown pair of ids. The step models use the result unchecked, which holds as
// long as refresh() fills each model only with the steps of its own lesson.
const TutorialGuide::Step *findStep(const QString &lessonId, const QString &stepId)
{
    for (const TutorialGuide::Lesson &lesson : lessonTable())
        if (lesson.id == lessonId)
            for (const TutorialGuide::Step &step : lesson.steps)
                if (step.id == stepId)
                    return &step;
    return nullptr;
}
} // namespace

// Most lesson roles are computed from the table through row.index; only done, expanded and shown
// are stored in the row. The steps role reads m_stepModels when asked, so capturing this before
// the models exist is fine: there are no lesson rows until refresh() runs at the end of the
// constructor.
TutorialPageState::TutorialPageState(QObject *parent)
    : QObject(parent)
    , m_lessons({{"lessonId", [](const GuideLessonRow &row) { return lessonTable().at(row.index).id; }},
                 {"title", [](const GuideLessonRow &row) { return guideText(lessonTable().at(row.index).titleKey()); }},
                 {"summary", [](const GuideLessonRow &row) { return guideText(lessonTable().at(row.index).summaryKey()); }},
                 {"icon", [](const GuideLessonRow &row) { return lessonTable().at(row.index).icon; }},
                 {"accent", [](const GuideLessonRow &row) { return QColor::fromRgba(lessonTable().at(row.index).accent); }},
                 {"done", &GuideLessonRow::done},
                 {"total", [](const GuideLessonRow &row) { return int(lessonTable().at(row.index).steps.size()); }},
                 {"complete",
                  [](const GuideLessonRow &row) { return row.done == int(lessonTable().at(row.index).steps.size()); }},
                 {"countText",
                  [](const GuideLessonRow &row) {
                      // The count is formatted from the row's done and the table's step total, so
                      // two of three steps pass "2" and "3" to the message.
                      return AppMessages::instance().text(
                          QStringLiteral("guide_lesson_count"),
                          {{QStringLiteral("done"), QString::number(row.done)},
                           {QStringLiteral("total"), QString::number(lessonTable().at(row.index).steps.size())}});
                  }},
                 {"expanded", &GuideLessonRow::expanded},
                 {"shown", &GuideLessonRow::shown},
                 {"steps", [this](const GuideLessonRow &row) { return QVariant::fromValue<QObject *>(m_stepModels.at(row.index)); }}},
                this)
    , m_categories({{"categoryId", [](const GuideCategoryRow &row) { return TutorialGuide::categoryTable().at(row.index).id; }},
                    {"label", [](const GuideCategoryRow &row) { return guideText(TutorialGuide::categoryTable().at(row.index).labelKey); }},
                    {"categoryIcon", [](const GuideCategoryRow &row) { return TutorialGuide::categoryTable().at(row.index).icon; }},
                    {"selected", &GuideCategoryRow::selected}},
                   this)
{
    // Appends one step model per lesson in table order, so that position i in m_stepModels belongs
    // to lesson i. The lambdas capture the lesson id by value, as they outlive this loop.
    for (qsizetype i = 0; i < lessonTable().size(); ++i) {
        const QString lessonId = lessonTable().at(i).id;
        m_stepModels.append(new RowListModel<GuideStepRow>(
            {{"stepId", &GuideStepRow::id},
             {"title", [lessonId](const GuideStepRow &row) { return guideText(findStep(lessonId, row.id)->titleKey()); }},
             {"description",
              [lessonId](const GuideStepRow &row) { return guideText(findStep(lessonId, row.id)->descriptionKey()); }},
             {"stepIcon", &GuideStepRow::icon},
             {"done", &GuideStepRow::done}},
            this));
    }
    connect(&AppMessages::instance(), &AppMessages::changed, this, [this] {
        refresh(); // the search reads the texts of the new language
        emit textsChanged();
    });
    // The derived texts depend on progress and filters as well as on the language, so they are
    // announced with every change. Connected before the first refresh() so that it is covered too.
    connect(this, &TutorialPageState::changed, this, &TutorialPageState::textsChanged);
    refresh();
}

// Walks the table instead of taking the size of the set, so a stored id that no lesson has cannot
// push the count above the total.
int TutorialPageState::completedStepCount() const
{
    int count = 0;
    for (const TutorialGuide::Lesson &lesson : lessonTable())
        for (const TutorialGuide::Step &step : lesson.steps)
            count += m_completed.contains(step.id) ? 1 : 0;
    return count;
}

// A fraction from 0 to 1; the test avoids a division by zero for an empty table, and the cast
// keeps it from being an integer division.
double TutorialPageState::progress() const
{
    return totalStepCount() == 0 ? 0.0 : double(completedStepCount()) / totalStepCount();
}

QString TutorialPageState::percentText() const
{
    // Rounded to the nearest whole number: 5 of 23 steps is 21.7, shown as 22.
    return AppMessages::instance().text(QStringLiteral("guide_percent"),
                                        {{QStringLiteral("percent"), QString::number(std::lround(progress() * 100))}});
}

QString TutorialPageState::progressText() const
{
    return AppMessages::instance().text(QStringLiteral("guide_progress_count"),
                                        {{QStringLiteral("done"), QString::number(completedStepCount())},
                                         {QStringLiteral("total"), QString::number(totalStepCount())},
                                         {QStringLiteral("label"), guideText(QStringLiteral("guide_steps_complete"))}});
}

QString TutorialPageState::topicCountText() const
{
    return AppMessages::instance().text(QStringLiteral("guide_topic_count"),
                                        {{QStringLiteral("count"), QString::number(visibleCount())},
                                         {QStringLiteral("label"), guideText(QStringLiteral("guide_topics"))}});
}

// The rows include the hidden lessons, so the shown flag is counted, not the rows. The figure is
// that of the last refresh().
int TutorialPageState::visibleCount() const
{
    return int(std::count_if(m_lessons.rows().cbegin(), m_lessons.rows().cend(),
                             [](const GuideLessonRow &row) { return row.shown; }));
}

void TutorialPageState::setQuery(const QString &query)
{
    if (setIfChanged(m_query, query))
        refresh();
}

// Also closes the open lesson, even when the same category is chosen again.
void TutorialPageState::selectCategory(const QString &category)
{
    m_category = category;
    m_expanded.clear();
    refresh();
}

void TutorialPageState::loadProgress()
{
    // A missing entry counts as no progress. The stored set replaces the one in memory; the two
    // are not merged.
    const QStringList stored = PreferenceStore::instance().getStringList(storeKey).value_or(QStringList());
    m_completed = QSet<QString>(stored.cbegin(), stored.cend());
    m_loading = false;
    refresh();
}

void TutorialPageState::toggleStep(const QString &stepId)
{
    // remove() tells whether the id was there, so one call both unticks a completed step and
    // detects one that has to be ticked.
    if (!m_completed.remove(stepId))
        m_completed.insert(stepId);
    refresh();
    saveProgress();
}

void TutorialPageState::toggleGuide(const QString &lessonId)
{
    for (const TutorialGuide::Lesson &lesson : lessonTable()) {
        if (lesson.id != lessonId)
            continue;
        // Decided before the loop, which changes the same set. With two of four steps done the
        // guide becomes fully done; only a guide with all four done is cleared. An unknown lesson
        // id changes and saves nothing.
        const bool allDone = std::all_of(lesson.steps.cbegin(), lesson.steps.cend(),
                                         [this](const TutorialGuide::Step &step) { return m_completed.contains(step.id); });
        for (const TutorialGuide::Step &step : lesson.steps) {
            if (allDone)
                m_completed.remove(step.id);
            else
                m_completed.insert(step.id);
        }
        refresh();
        saveProgress();
        return;
    }
}

void TutorialPageState::toggleExpanded(const QString &lessonId)
{
    // A single id is held, so opening one lesson closes the other, and toggling the open one
    // leaves none.
    m_expanded = m_expanded == lessonId ? QString() : lessonId;
    refresh();
}

void TutorialPageState::showAllGuides()
{
    m_query.clear();
    m_category = QStringLiteral("all");
    refresh();
}

// Finds the first lesson in table order with an open step: if "navigate" is complete and "study"
// has one step done, it expands and returns "study". The filters are cleared first because they
// could hide that lesson. When everything is complete it returns an empty string and leaves the
// filters alone.
QString TutorialPageState::continueLearning()
{
    for (const TutorialGuide::Lesson &lesson : lessonTable()) {
        const bool unfinished = std::any_of(lesson.steps.cbegin(), lesson.steps.cend(),
                                            [this](const TutorialGuide::Step &step) { return !m_completed.contains(step.id); });
        if (!unfinished)
            continue;
        m_query.clear();
        m_category = QStringLiteral("all");
        m_expanded = lesson.id;
        refresh();
        return lesson.id;
    }
    return QString();
}

void TutorialPageState::resetProgress()
{
    m_completed.clear();
    refresh();
    saveProgress();
    // A failed write is only logged; the progress on the page stays cleared.
    PreferenceStore::instance().whenWritten(this, [](bool written) {
        if (!written)
            debugLog(QStringLiteral("Writing the cleared tutorial progress failed; it is written with the next change"));
    });
}

void TutorialPageState::saveProgress()
{
    QStringList list(m_completed.cbegin(), m_completed.cend());
    // A QSet has no defined order, so sorting makes the same progress give the same stored list.
    std::sort(list.begin(), list.end());
    PreferenceStore::instance().setStringList(storeKey, list);
}

// Must follow each change to the completed steps, search, category or expanded lesson, since rows
// and counts are not updated anywhere else.
void TutorialPageState::refresh()
{
    QList<GuideLessonRow> rows;
    for (qsizetype i = 0; i < lessonTable().size(); ++i) {
        const TutorialGuide::Lesson &lesson = lessonTable().at(i);
        QList<GuideStepRow> steps;
        int done = 0;
        for (const TutorialGuide::Step &step : lesson.steps) {
            const bool isDone = m_completed.contains(step.id);
            done += isDone ? 1 : 0;
            steps.append({step.id, step.icon, isDone});
        }
        m_stepModels.at(i)->setRows(steps);
        // Filtered lessons stay in the list with shown at false, which keeps row i equal to lesson
        // i and to step model i.
        rows.append({int(i), done, m_expanded == lesson.id, TutorialGuide::matches(lesson, m_category, m_query)});
    }
    m_lessons.setRows(rows);
    QList<GuideCategoryRow> chips;
    for (qsizetype i = 0; i < TutorialGuide::categoryTable().size(); ++i)
        chips.append({int(i), TutorialGuide::categoryTable().at(i).id == m_category});
    m_categories.setRows(chips);
    // Emitted last, because visibleCount() reads the lesson rows and must find the new ones.
    emit changed();
}
