/*
 * Looks up the fixed facts of each destination in one static table and computes the height of the
 * bottom bar. The lookups check the index first and return an empty string outside their range.
 * Labels are kept as message keys, and sidebarLabel() resolves its key at the time of the call.
 * bottomItems() packs the first rows into maps for QML.
 */
#include "l10n/AppMessages.h"
#include "widgets/navigation/Destinations.h"

#include <QVariantMap>
#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

const QList<Destination> &Destinations::all()
{
    // Rows must stay in the order of the Index enum, since lookups use the number as list
    // position; the first bottomCount rows need route and bottom-bar entries.
    static const QList<Destination> table{
        {Today, "nav_today", "calendar_today", "calendar_month", "TodayPage", "sidebar_today", "calendar_today"},
        {Bible, "nav_bible", "auto_stories", "menu_book", "HomePage", "sidebar_bible", "auto_stories"},
        {Library, "nav_library", "bookmark_border", "bookmark", "LibraryPage", "sidebar_library", "bookmarks"},
        {Community, "nav_community", "people_outline", "groups", "CommunityPage", "sidebar_community",
         "people_outline"},
        {Account, "nav_profile", "person_outline", "person", "MoreOptionsPage", "sidebar_your_account",
         "person_outline"},
        {Notes, {}, {}, {}, {}, "sidebar_notes", "edit_note"},
        {SavedVerses, {}, {}, {}, {}, "sidebar_saved_verses", "bookmark_border"},
    };
    return table;
}

double Destinations::contentHeight(double textScale)
{
    const double scaled = 12 * textScale;
    // Scale 1 gives 64, scale 2 gives 64 + 18 = 82, and from scale 4 on it stays at 118.
    return 64 + std::clamp((scaled - 12) * 1.5, 0.0, 54.0);
}

double Destinations::bottomExtent(double textScale, bool floating, double bottomInset)
{
    return contentHeight(textScale) + (floating ? 22 : 0) + bottomInset;
}

QString Destinations::routeName(int index)
{
    // 5 and 6 are valid destinations but have no route, so they too give an empty string.
    return index >= 0 && index < bottomCount ? all().at(index).routeName : QString();
}

QString Destinations::sidebarLabel(int index)
{
    return index >= 0 && index < count ? AppMessages::instance().text(sidebarLabelKey(index)) : QString();
}

QString Destinations::sidebarLabelKey(int index)
{
    return index >= 0 && index < count ? all().at(index).sidebarLabelKey : QString();
}

QString Destinations::sidebarIcon(int index)
{
    return index >= 0 && index < count ? all().at(index).sidebarIcon : QString();
}

bool Destinations::reducedAnimations()
{
#ifdef Q_OS_WIN
    BOOL animations = TRUE;
    // If the call fails, control falls through to false, so animations stay on.
    if (SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animations, 0))
        return !animations;
#endif
    return false;
}

QVariantList Destinations::bottomItems() const
{
    QVariantList items;
    for (int i = 0; i < bottomCount; ++i) {
        const Destination &d = all().at(i);
        items.append(QVariantMap{{"index", d.index},
                                 {"labelKey", d.labelKey},
                                 {"icon", d.icon},
                                 {"selectedIcon", d.selectedIcon},
                                 {"routeName", d.routeName}});
    }
    return items;
}
