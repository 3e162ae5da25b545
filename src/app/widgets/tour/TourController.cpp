/*
 * Keeps the tour's fixed list of steps and moves an index along it. start, next, previous and
 * finish change the state first and then emit changed, so a reader woken by the signal already
 * sees the new step. The constructor passes changed on to textsChanged, while a change in
 * AppMessages emits textsChanged alone. Texts are looked up again at each read, so that signal is
 * enough to refresh them.
 */
#include "widgets/tour/TourController.h"

#include "l10n/AppMessages.h"

QString TourStep::title() const
{
    return AppMessages::instance().text(titleKey);
}

QString TourStep::description() const
{
    return AppMessages::instance().text(descriptionKey);
}

TourController::TourController(QObject *parent) : QObject(parent)
{
    // title, description, counterText and nextLabel notify through textsChanged only. Without this
    // link a move to another step would leave the old texts showing.
    connect(this, &TourController::changed, this, &TourController::textsChanged);
    connect(&AppMessages::instance(), &AppMessages::changed, this, &TourController::textsChanged);
}

const QList<TourStep> &TourController::steps()
{
    // Built on the first call and then shared, so references from steps() and current() stay
    // valid. The second row has to stay at index 1: its key is empty, and targetRect in
    // TourGeometry recognises it by that index.
    static const QList<TourStep> list{
        {QString(), QStringLiteral("auto_awesome"), QStringLiteral("welcome_tour_title"), QStringLiteral("welcome_tour_desc"), false},
        {QString(), QStringLiteral("dashboard"), QStringLiteral("bible_tab_tour_title"), QStringLiteral("bible_tab_tour_desc"), false},
        {QStringLiteral("bookChapterPill"), QStringLiteral("menu_book"), QStringLiteral("chapter_nav_tour_title"),
         QStringLiteral("chapter_nav_tour_desc"), false},
        {QStringLiteral("versionChip"), QStringLiteral("translate"), QStringLiteral("version_tour_title"),
         QStringLiteral("version_tour_desc"), false},
        {QStringLiteral("splitViewButton"), QStringLiteral("view_column"), QStringLiteral("split_view_tour_title"),
         QStringLiteral("split_view_tour_desc"), true},
        {QStringLiteral("searchButton"), QStringLiteral("manage_search"), QStringLiteral("search_tour_title"),
         QStringLiteral("search_tour_desc"), true},
        {QStringLiteral("readingArea"), QStringLiteral("touch_app"), QStringLiteral("reading_area_tour_title"),
         QStringLiteral("reading_area_tour_desc"), false},
        {QStringLiteral("selectionToolbar"), QStringLiteral("handyman"), QStringLiteral("selection_tour_title"),
         QStringLiteral("selection_tour_desc"), false},
        {QStringLiteral("historyButton"), QStringLiteral("history"), QStringLiteral("history_tour_title"),
         QStringLiteral("history_tour_desc"), true},
        {QStringLiteral("chapterNavigation"), QStringLiteral("swap_horiz"), QStringLiteral("chapter_controls_tour_title"),
         QStringLiteral("chapter_controls_tour_desc"), false},
        {QStringLiteral("audioPill"), QStringLiteral("headphones"), QStringLiteral("audio_tour_title"),
         QStringLiteral("audio_tour_desc"), false},
        {QString(), QStringLiteral("celebration"), QStringLiteral("done_tour_title"), QStringLiteral("done_tour_desc"), false},
    };
    return list;
}

TourStep TourController::stepAt(int index)
{
    // Indexes such as -1 or 12 give a default step here, whereas current() reads the list without
    // a check and relies on m_index staying in range.
    return index >= 0 && index < steps().size() ? steps().at(index) : TourStep{};
}

QString TourController::counterText() const
{
    // The words for "step" and "of" are messages themselves, filled into the tour_counter message
    // by name. At index 2 the number is 3 and the total 12.
    return AppMessages::instance().text(QStringLiteral("tour_counter"),
                                        {{QStringLiteral("step"), AppMessages::instance().text(QStringLiteral("tour_step"))},
                                         {QStringLiteral("number"), QString::number(stepNumber())},
                                         {QStringLiteral("of"), AppMessages::instance().text(QStringLiteral("tour_of"))},
                                         {QStringLiteral("total"), QString::number(stepCount())}});
}

QString TourController::nextLabel() const
{
    return AppMessages::instance().text(isLast() ? QStringLiteral("tour_get_started") : QStringLiteral("tour_next"));
}

void TourController::start()
{
    m_index = 0;
    m_active = true;
    emit changed();
}

void TourController::next()
{
    // Keeps m_index valid for current(): from index 10 the tour moves to 11, and at 11 the test 12
    // >= 12 stops it without a signal.
    if (m_index + 1 >= stepCount())
        return;
    ++m_index;
    emit changed();
}

void TourController::previous()
{
    if (m_index <= 0)
        return;
    --m_index;
    emit changed();
}

void TourController::finish()
{
    m_active = false;
    m_index = 0;
    emit changed();
}
