#pragma once
// The state of "How to Use the App": seven lessons of practical steps in five categories, the steps
// the user has checked off (stored under "how_to_use_completed_steps", sorted, after every change),
// the progress over all 23 steps, the category filter and the search over the lessons' texts in the
// interface language, the one expanded lesson, "Continue" and the reset of all progress.
//
// Every lesson has a row in `lessons` whether or not it passes the filter (`shown`), so a lesson's
// card exists for "Continue" to find; each row carries the list model of its steps.

#include "utils/RowListModel.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace TutorialGuide {
struct Category
{
    QString id;
    QString icon;
    QString labelKey;
};
struct Step
{
    QString id;
    QString icon;
    QString titleKey() const { return QStringLiteral("guide_") + id + QStringLiteral("_title"); }
    QString descriptionKey() const { return QStringLiteral("guide_") + id + QStringLiteral("_desc"); }
};
struct Lesson
{
    QString id;
    QString category;
    QString icon;
    QRgb accent;
    QList<Step> steps;
    QString titleKey() const { return QStringLiteral("guide_") + id + QStringLiteral("_title"); }
    QString summaryKey() const { return QStringLiteral("guide_") + id + QStringLiteral("_summary"); }
};

// The five categories in chip order, "all" first.
const QList<Category> &categoryTable();
// The seven lessons in display order.
const QList<Lesson> &lessonTable();
int totalStepCount();
// Whether a lesson passes the category and the (trimmed, lower-cased) query, in the current language.
bool matches(const Lesson &lesson, const QString &category, const QString &query);
} // namespace TutorialGuide

struct GuideStepRow
{
    QString id;
    QString icon;
    bool done = false;
    QString key() const { return id; }
    friend bool operator==(const GuideStepRow &, const GuideStepRow &) = default;
};

struct GuideLessonRow
{
    int index = 0; // in TutorialGuide::lessons()
    int done = 0;
    bool expanded = false;
    bool shown = true;
    QString key() const;
    friend bool operator==(const GuideLessonRow &, const GuideLessonRow &) = default;
};

struct GuideCategoryRow
{
    int index = 0; // in TutorialGuide::categories()
    bool selected = false;
    QString key() const;
    friend bool operator==(const GuideCategoryRow &, const GuideCategoryRow &) = default;
};

class TutorialPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(int totalStepCount READ totalStepCount CONSTANT)
    Q_PROPERTY(int completedStepCount READ completedStepCount NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(bool allDone READ allDone NOTIFY changed)
    // The reset has something to clear (also ids no step has).
    Q_PROPERTY(bool hasProgress READ hasProgress NOTIFY changed)
    Q_PROPERTY(QString percentText READ percentText NOTIFY textsChanged)
    // "5 / 23 steps completed".
    Q_PROPERTY(QString progressText READ progressText NOTIFY textsChanged)
    // "7 topics": the lessons shown.
    Q_PROPERTY(QString topicCountText READ topicCountText NOTIFY textsChanged)
    Q_PROPERTY(int visibleCount READ visibleCount NOTIFY changed)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(QString selectedCategory READ selectedCategory WRITE selectCategory NOTIFY changed)
    Q_PROPERTY(QString expandedSectionId READ expandedSectionId NOTIFY changed)
    // Roles: lessonId, title, summary, icon, accent, done, total, complete, countText, expanded,
    // shown, steps (the lesson's steps: stepId, title, description, stepIcon, done).
    Q_PROPERTY(CountedListModel *lessons READ lessons CONSTANT)
    // Roles: categoryId, label, categoryIcon, selected.
    Q_PROPERTY(CountedListModel *categories READ categories CONSTANT)

public:
    static inline const QString storeKey = QStringLiteral("how_to_use_completed_steps");

    explicit TutorialPageState(QObject *parent = nullptr);

    bool isLoading() const { return m_loading; }
    int totalStepCount() const { return TutorialGuide::totalStepCount(); }
    int completedStepCount() const;
    double progress() const;
    bool allDone() const { return completedStepCount() == totalStepCount(); }
    bool hasProgress() const { return !m_completed.isEmpty(); }
    QString percentText() const;
    QString progressText() const;
    QString topicCountText() const;
    int visibleCount() const;
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    QString selectedCategory() const { return m_category; }
    // Also collapses the expanded lesson.
    void selectCategory(const QString &category);
    QString expandedSectionId() const { return m_expanded; }
    const QSet<QString> &completedSteps() const { return m_completed; }
    CountedListModel *lessons() { return &m_lessons; }
    CountedListModel *categories() { return &m_categories; }

    // Reads the stored set (a missing list is none) and ends the loading.
    Q_INVOKABLE void loadProgress();
    Q_INVOKABLE void toggleStep(const QString &stepId);
    // All of the lesson's steps off when all are done, else all on.
    Q_INVOKABLE void toggleGuide(const QString &lessonId);
    // Expands the lesson, or collapses it when it was the expanded one.
    Q_INVOKABLE void toggleExpanded(const QString &lessonId);
    // "Show all guides": no query, every category.
    Q_INVOKABLE void showAllGuides();
    // The first lesson (in table order) with a step not done: the filters cleared and that lesson
    // expanded; its id, for the view to scroll to. "" when every step is done (nothing changes).
    Q_INVOKABLE QString continueLearning();
    // Clears every mark and writes the empty list before it returns (the view asks first).
    Q_INVOKABLE void resetProgress();

signals:
    void changed();
    void textsChanged();

private:
    void saveProgress();
    void refresh();

    RowListModel<GuideLessonRow> m_lessons;
    RowListModel<GuideCategoryRow> m_categories;
    QList<RowListModel<GuideStepRow> *> m_stepModels; // one per lesson, children of the state
    QSet<QString> m_completed;
    QString m_category = QStringLiteral("all");
    QString m_expanded;
    QString m_query;
    bool m_loading = true;
};
