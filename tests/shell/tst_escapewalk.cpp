// Every full-window page of the application, in the whole application against the local server at
// 1280 x 800 (the sidebar beside the workspace): pushed over the reader, Escape goes back from it, and
// the sidebar then takes a click at its point. The pages are read from the sources, so a new page is
// walked as soon as it exists. So with every sheet a reader opens from a page, reached from the sidebar
// and opened by clicks on the buttons a reader clicks (or the keys a reader presses, a notification
// tapped, a prompt that comes by itself): Escape closes it, its page stays, the keys still reach the
// window, and the sidebar takes the next click (after Escape has gone back from the pages pushed over
// the destinations); the study sheets over the reader likewise at 420 x 900.

#include "../readerpage/ReaderPageFixture.h"
#include "AccountTestEnvironment.h"
#include "RecordingNotificationLayer.h"
#include "ViewFixture.h"
#include "db/StudyDatabase.h"
#include "pages/tutorial/TutorialPageState.h"
#include "platform/Clock.h"
#include "platform/Json.h"
#include "platform/PreferenceStore.h"
#include "platform/ProvidedInstance.h"
#include "providers/ColorProvider.h"
#include "providers/FontProvider.h"
#include "providers/MainProvider.h"
#include "providers/ReadingPlanProvider.h"
#include "services/AiHistoryService.h"
#include "services/BookmarkManager.h"
#include "services/DailyVerseService.h"
#include "services/DesktopUpdateService.h"
#include "services/PrayerJournalService.h"
#include "services/StreakService.h"
#include "services/SupportPromptService.h"
#include "widgets/common/MessageHost.h"
#include "widgets/support/ReaderPrompts.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRegularExpression>
#include <QStyleHints>
#include <QtTest/QtTest>

using namespace testsupport;

namespace {
// The pages the navigator shows over the destinations: each *Page.qml under src/app/pages that is
// not a destination's (those stand in an AppExitScope) and that is given a navigator (it declares
// one, or is a community subpage), by file name without ".qml", with its file's address in the module.
QMap<QString, QString> fullWindowPages()
{
    QMap<QString, QString> pages;
    const QString root = QDir(testDataPath(QStringLiteral("../../src/app"))).absolutePath();
    QDirIterator files(root + QStringLiteral("/pages"), {QStringLiteral("*Page.qml")}, QDir::Files, QDirIterator::Subdirectories);
    static const QRegularExpression rootType(QStringLiteral("^([A-Za-z.]+) \\{"), QRegularExpression::MultilineOption);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        const QString type = rootType.match(text).captured(1);
        const bool navigated = text.contains(QLatin1String("property AppNavigator navigator")) || type == QLatin1String("CommunitySubpage");
        if (type != QLatin1String("AppExitScope") && navigated)
            pages.insert(QFileInfo(path).completeBaseName(),
                         QStringLiteral("qrc:/qt/qml/Veltrane/") + QDir(root).relativeFilePath(path));
    }
    return pages;
}

// What the pages that show one thing are opened with, as the screens that open them give it.
QVariantMap propertiesFor(const QString &page)
{
    static const QMap<QString, QVariantMap> given{
        {QStringLiteral("CommunityPersonPage"), {{QStringLiteral("userId"), QStringLiteral("someone")}, {QStringLiteral("userName"), QStringLiteral("Hanna")}}},
        {QStringLiteral("CommunityTimelinePage"), {{QStringLiteral("communityId"), QStringLiteral("choir")}, {QStringLiteral("communityName"), QStringLiteral("Choir")}}},
        {QStringLiteral("CommunityGroupPlanPage"), {{QStringLiteral("groupId"), QStringLiteral("group")}, {QStringLiteral("planTitle"), QStringLiteral("Gospels")}}},
        {QStringLiteral("TagManagementPage"), {{QStringLiteral("embedded"), false}}},
        {QStringLiteral("VerseOfTheDayPage"), {{QStringLiteral("text"), QStringLiteral("In the beginning")}, {QStringLiteral("reference"), QStringLiteral("Genesis 1:1")}}},
    };
    return given.value(page);
}

// Every sheet a reader opens from a page, by the area of the window it lies in: the clicks that reach
// its page from the sidebar, and the button that opens it.
struct SheetCase
{
    QString area;      // the walk it belongs to
    QStringList path;  // clicked in turn: a destination of the sidebar, then what leads to the page
    const char *shown; // an item of that page
    QString opener;    // the button that opens the sheet; none for a prompt that comes by itself
    const char *sheet; // the sheet (a popup of that name), or an item shown while it is
    // The sheet it opens over, when it does (a confirmation over its sheet): the first Escape closes
    // the top one only, and the next one this.
    const char *over = nullptr;
    // An item of the page under it, when its page stands only for the sheet and closes with it.
    const char *back = nullptr;
};

QString sidebarButton(const char *key)
{
    return QStringLiteral("sidebar-button-") + AppMessages::instance().text(QString::fromLatin1(key));
}

QList<SheetCase> sheetCases()
{
    const QString reader = sidebarButton("sidebar_bible");
    const QString today = sidebarButton("sidebar_today");
    const QString library = sidebarButton("sidebar_library");
    const QString community = sidebarButton("sidebar_community");
    const QString saved = sidebarButton("sidebar_saved_verses");
    const QString notes = sidebarButton("sidebar_notes");
    const QString hub = QStringLiteral("sidebar-button-Your account");
    QList<SheetCase> cases;
    const auto add = [&](const QString &area, const QStringList &path, const char *shown, const QString &opener, const char *sheet,
                         const char *over = nullptr, const char *back = nullptr) { cases.append({area, path, shown, opener, sheet, over, back}); };
    add(QStringLiteral("reader"), {reader}, "chapterView", QStringLiteral("desktop-version-picker"), "versionPickerSurface");
    add(QStringLiteral("reader"), {reader}, "chapterView", sidebarButton("sidebar_reading_settings"), "readingSettingsPopup");
    add(QStringLiteral("reader"), {reader}, "chapterView", QStringLiteral("desktopHistoryButton"), "historySheet");
    add(QStringLiteral("reader"), {reader, QStringLiteral("desktopHistoryButton")}, "chapterView", QStringLiteral("clearHistoryButton"),
        "clearHistoryDialog", "historySheet");
    add(QStringLiteral("reader"), {reader, QStringLiteral("verseText")}, "chapterView", QStringLiteral("rail_note"), "noteDialog");
    add(QStringLiteral("reader"), {reader, QStringLiteral("verseText"), QStringLiteral("rail_more"), QStringLiteral("more_ask_ai")}, "aiChatPage", QStringLiteral("aiHistoryButton"), "aiHistorySheet");
    // The Strong's panel beside the text (its file in place as downloaded), and the sources of
    // a word's entry over it.
    const QStringList strongs{reader, QStringLiteral("verseText"), QStringLiteral("rail_more")};
    add(QStringLiteral("reader"), strongs, "chapterView", QStringLiteral("more_strongs"), "desktopStrongsPanel");
    add(QStringLiteral("reader"), strongs + QStringList{QStringLiteral("more_strongs"), QStringLiteral("strongTile-3")}, "desktopStrongsPanel",
        QStringLiteral("lexiconCredit"), "dictionarySources");
    // An entry related to that word's ("God", the plural of H433), over the window.
    add(QStringLiteral("reader"), strongs + QStringList{QStringLiteral("more_strongs"), QStringLiteral("strongTile-3")}, "desktopStrongsPanel",
        QStringLiteral("related-H433"), "strongsEntryDialog");
    // A hold on a downloaded version manages it, over the version sheet.
    add(QStringLiteral("reader"), {reader, QStringLiteral("desktop-version-picker")}, "chapterView", QStringLiteral("hold:versionRow_KJV"),
        "versionManageSheet", "versionSelectorSheet");
    add(QStringLiteral("reader"), {reader, QStringLiteral("verseText")}, "chapterView", QStringLiteral("rail_more"), "selectionMoreSheet");
    // The verse stays selected after the sheet of more actions: the report is one of them.
    add(QStringLiteral("reader"), {reader, QStringLiteral("rail_more")}, "chapterView", QStringLiteral("more_report"), "reportErrorDialog");
    // The verse actions' customizer, from the sheet of more actions, and its reset confirmation.
    add(QStringLiteral("reader"), {reader, QStringLiteral("rail_more")}, "chapterView", QStringLiteral("customizeActionsRow"), "verseActionCustomizer");
    add(QStringLiteral("reader"), {reader, QStringLiteral("rail_more"), QStringLiteral("customizeActionsRow")}, "chapterView",
        QStringLiteral("resetActions"), "resetActionsDialog", "verseActionCustomizer");
    // A hold on a verse styles the marks. Last of its walk: after the hold, a tap on a verse selects none
    // in this window (one on screen does).
    add(QStringLiteral("reader"), {reader}, "chapterView", QStringLiteral("hold:verseText"), "markedVerseStylePopup");
    // The assistant beside the text: its notice, a question of the reader's own, and clearing its history.
    const QStringList assistant{reader, QStringLiteral("verseText"), QStringLiteral("rail_more"), QStringLiteral("more_ask_ai")};
    add(QStringLiteral("assistant"), assistant, "aiChatPage", QStringLiteral("aiAboutButton"), "aiNoticeDialog");
    add(QStringLiteral("assistant"), assistant, "aiChatPage", QStringLiteral("aiAddQuestionButton"), "aiAddQuestionDialog");
    add(QStringLiteral("assistant"), assistant + QStringList{QStringLiteral("aiHistoryButton")}, "aiChatPage", QStringLiteral("aiHistoryCard_0"),
        "aiHistoryDetails", "aiHistorySheet");
    add(QStringLiteral("assistant"), assistant + QStringList{QStringLiteral("aiHistoryButton")}, "aiChatPage", QStringLiteral("aiHistoryClearAll"),
        "aiHistoryClearDialog", "aiHistorySheet");
    // A saved question's menu over the history (its Copy shows while it is open).
    add(QStringLiteral("assistant"), assistant + QStringList{QStringLiteral("aiHistoryButton")}, "aiChatPage", QStringLiteral("aiHistoryMenuButton"),
        "aiHistoryCopy", "aiHistorySheet");
    add(QStringLiteral("hub"), {hub}, "moreOptionsPage", QStringLiteral("settingsRow-notes"), "settingsNotesSheet");
    add(QStringLiteral("hub"), {hub}, "moreOptionsPage", QStringLiteral("settingsRow-downloaded_content"), "versionPickerSurface");
    add(QStringLiteral("hub"), {hub}, "moreOptionsPage", QStringLiteral("settingsRow-reading_history"), "settingsHistorySheet");
    add(QStringLiteral("hub"), {hub}, "moreOptionsPage", QStringLiteral("settingsRow-font_settings"), "fontSettingsSheet");
    add(QStringLiteral("hub"), {hub}, "moreOptionsPage", QStringLiteral("settingsRow-theme_colors"), "themeSettingsSheet");
    add(QStringLiteral("hub"), {hub, QStringLiteral("settingsRow-theme_colors")}, "moreOptionsPage", QStringLiteral("accent-custom"),
        "accentColorDialog", "themeSettingsSheet");
    // The font the reader added, removed from the font sheet's list: the question before.
    add(QStringLiteral("hub"), {hub, QStringLiteral("settingsRow-font_settings"), QStringLiteral("fontFamilyBox")}, "moreOptionsPage",
        QStringLiteral("removeFont-Andika-Regular"), "removeFontDialog", "fontSettingsSheet");
    add(QStringLiteral("hub"), {hub}, "moreOptionsPage", QStringLiteral("settingsRow-language"), "languageSettingsSheet");
    add(QStringLiteral("hub"), {hub}, "moreOptionsPage", QStringLiteral("settingsRow-keep_screen_on"), "keepScreenOnSheet");
    add(QStringLiteral("hub"), {hub}, "moreOptionsPage", QStringLiteral("settingsRow-backup_restore"), "backupTitle");
    add(QStringLiteral("hub"), {hub}, "moreOptionsPage", QStringLiteral("settingsRow-app_information"), "aboutSheet");
    add(QStringLiteral("hub"), {hub}, "moreOptionsPage", QStringLiteral("settingsRow-privacy_policy"), "privacyPolicySheet");
    add(QStringLiteral("hub"), {hub}, "moreOptionsPage", QStringLiteral("signOutButton"), "signOutDialog");
    add(QStringLiteral("hub"), {hub, QStringLiteral("settingsRow-reading_history")}, "moreOptionsPage", QStringLiteral("settingsClearHistory"),
        "settingsClearHistoryDialog", "settingsHistorySheet");
    add(QStringLiteral("hub"), {hub}, "moreOptionsPage", QStringLiteral("supportCard"), "supportSheet");
    // The server offers a newer build.
    add(QStringLiteral("hub"), {hub}, "moreOptionsPage", QStringLiteral("settingsRow-check_updates"), "updateSheet");
    add(QStringLiteral("hub"), {hub, QStringLiteral("supportCard")}, "moreOptionsPage", QStringLiteral("supportPrayTile"), "supportPrayerDialog",
        "supportSheet");
    add(QStringLiteral("hub"), {hub, QStringLiteral("settingsRow-how_to_use_app")}, "tutorialPage", QStringLiteral("guideResetButton"),
        "guideResetDialog");
    add(QStringLiteral("today"), {today}, "todayPage", QStringLiteral("quickCustomize"), "verseCardSheet");
    // Back on a destination asks whether to close the application.
    add(QStringLiteral("today"), {today}, "todayPage", QStringLiteral("key:Alt+Left"), "exitDialog");
    add(QStringLiteral("today"), {today, QStringLiteral("quickCustomize")}, "todayPage", QStringLiteral("customTile"), "verseCardColorPicker",
        "verseCardSheet");
    add(QStringLiteral("today"), {today, QStringLiteral("todayPrayerCard")}, "prayerJournalPage", QStringLiteral("prayerAddFab"), "addPrayerSheet");
    add(QStringLiteral("today"), {today, QStringLiteral("todayStreakCard")}, "streakStatsPage", QStringLiteral("streakShare"), "streakShareSheet");
    add(QStringLiteral("today"), {today, QStringLiteral("todayStreakCard")}, "streakStatsPage", QStringLiteral("streakRestore"), "streakRestoreDialog");
    // The prayer's own menu, on the journal pushed from Today and in the library's tab.
    add(QStringLiteral("today"), {today, QStringLiteral("todayPrayerCard"), QStringLiteral("prayerMenu")}, "prayerJournalPage",
        QStringLiteral("prayerEdit"), "addPrayerSheet");
    add(QStringLiteral("today"), {today, QStringLiteral("todayPrayerCard"), QStringLiteral("prayerMenu")}, "prayerJournalPage",
        QStringLiteral("prayerDelete"), "prayerDeleteDialog");
    add(QStringLiteral("plans"), {today, QStringLiteral("todayBrowsePlans")}, "readingPlanPage", QStringLiteral("planStartButton"), "startPlanOptionsSheet");
    add(QStringLiteral("plans"), {today, QStringLiteral("todayBrowsePlans")}, "readingPlanPage", QStringLiteral("planReminderChange"), "planTimePicker");
    add(QStringLiteral("plans"), {today, QStringLiteral("todayBrowsePlans")}, "readingPlanPage", QStringLiteral("planDayChip-1"), "planDaySheet");
    add(QStringLiteral("plans"), {today, QStringLiteral("todayBrowsePlans")}, "readingPlanPage", QStringLiteral("planViewAllDays"), "planScheduleSheet");
    add(QStringLiteral("plans"), {today, QStringLiteral("todayBrowsePlans")}, "readingPlanPage", QStringLiteral("planAbandon"), "planAbandonDialog");
    // A plan of the reader's own: the reminder's time, and the start options of the plan made (named
    // "r", of Genesis; its page closes with them).
    const QStringList create{today, QStringLiteral("todayBrowsePlans"), QStringLiteral("planCreateOwn")};
    add(QStringLiteral("plans"), create, "createReadingPlanPage", QStringLiteral("createPlanReminder"), "planTimePicker");
    add(QStringLiteral("plans"), create + QStringList{QStringLiteral("createPlanName"), QStringLiteral("key:R"), QStringLiteral("createPlanBook-Genesis")},
        "createReadingPlanPage", QStringLiteral("createPlanButton"), "startPlanOptionsSheet", nullptr, "readingPlanPage");
    add(QStringLiteral("library"), {library, QStringLiteral("libraryTab2")}, "librarySheet", QStringLiteral("prayerAdd"), "addPrayerSheet");
    add(QStringLiteral("library"), {library, QStringLiteral("libraryTab2"), QStringLiteral("prayerMenu")}, "librarySheet",
        QStringLiteral("prayerEdit"), "addPrayerSheet");
    add(QStringLiteral("library"), {library, QStringLiteral("libraryTab2"), QStringLiteral("prayerMenu")}, "librarySheet",
        QStringLiteral("prayerDelete"), "prayerDeleteDialog");
    add(QStringLiteral("library"), {library, QStringLiteral("libraryTab3")}, "librarySheet", QStringLiteral("tagRename-psalm"), "tagRenameDialog");
    add(QStringLiteral("library"), {library, QStringLiteral("libraryTab4")}, "librarySheet", QStringLiteral("streakRestore"), "streakRestoreDialog");
    add(QStringLiteral("library"), {library, QStringLiteral("libraryTab3")}, "librarySheet", QStringLiteral("tagDelete-psalm"), "tagDeleteDialog");
    add(QStringLiteral("library"), {notes}, "notesPage", QStringLiteral("noteCard0"), "noteDialog");
    add(QStringLiteral("library"), {notes}, "notesPage", QStringLiteral("notesSortButton"), "notesSortMenu");
    add(QStringLiteral("library"), {notes, QStringLiteral("noteActions")}, "noteCard0", QStringLiteral("noteDelete"), "noteDeleteDialog");
    // A note card's menu (its Delete shows while it is open).
    add(QStringLiteral("library"), {notes}, "noteCard0", QStringLiteral("noteActions"), "noteDelete");
    // The reader marks a verse first: a tap on it and a colour.
    add(QStringLiteral("saved verses"), {reader, QStringLiteral("verseText"), QStringLiteral("swatch_0"), saved}, "markedVersesPage",
        QStringLiteral("entryTags"), "markedTagDialog");
    add(QStringLiteral("saved verses"), {saved}, "markedVersesPage", QStringLiteral("entryShare"), "markedShareSheet");
    add(QStringLiteral("saved verses"), {saved}, "markedVersesPage", QStringLiteral("entryRemove"), "markedRemoveDialog");
    // The card studio pushed for a style of the share sheet: its customizer, and the custom colour over it.
    const QStringList studio{saved, QStringLiteral("entryShare"), QStringLiteral("cardStyle0")};
    add(QStringLiteral("studio"), studio, "verseOfTheDayPage", QStringLiteral("verseCardCustomize"), "verseCardSheet");
    add(QStringLiteral("studio"), studio + QStringList{QStringLiteral("verseCardCustomize")}, "verseOfTheDayPage", QStringLiteral("customTile"),
        "verseCardColorPicker", "verseCardSheet");
    // The topics of the search page: the language's menu (its Amharic shows while it is open) and the
    // letter's list.
    const QStringList topics{library, QStringLiteral("librarySearchButton"), QStringLiteral("searchTopicsButton")};
    add(QStringLiteral("topics"), topics, "topicsPage", QStringLiteral("topicsLanguageButton"), "topicsLanguage_am");
    add(QStringLiteral("topics"), topics, "topicsPage", QStringLiteral("topicsLetterMenu"), "topicsLetterList");
    // The glass look: a saved verse's card offers its actions in a sheet.
    add(QStringLiteral("glass"), {saved}, "markedVersesPage", QStringLiteral("entryMore"), "markedContextSheet");
    // Its share action hands over to the share sheet as it closes.
    add(QStringLiteral("glass"), {saved, QStringLiteral("entryMore")}, "markedVersesPage", QStringLiteral("contextShare"), "markedShareSheet");
    add(QStringLiteral("community"), {community}, "communityPage", QStringLiteral("communityProfileButton"), "profileDialog");
    add(QStringLiteral("community"), {community}, "communityPage", QStringLiteral("communityFab"), "createPostModal");
    add(QStringLiteral("community"), {community}, "communityPage", QStringLiteral("postComment"), "commentsModal");
    add(QStringLiteral("community"), {community, QStringLiteral("communitySeeMore")}, "communityDirectoryPage", QStringLiteral("communityCreateButton"), "createCommunityDialog");
    add(QStringLiteral("community"), {community}, "communityPage", QStringLiteral("communitySeeMore"), "communityDirectoryPage");
    add(QStringLiteral("community"), {community}, "communityPage", QStringLiteral("communityVisibilityButton"), "visibilityDialog");
    add(QStringLiteral("community"), {community, QStringLiteral("communityProfileButton")}, "communityPage", QStringLiteral("profileFollowers"), "userListSheet");
    // The community the reader owns, picked from the strip (second, after the larger one it belongs
    // to): its timeline, members and settings, and the settings' delete confirmation (the community
    // stays); from its management sheet, joining by code.
    const QStringList owned{community, QStringLiteral("communityPopularTile1")};
    add(QStringLiteral("community"), owned, "communityPage", QStringLiteral("communitySelectedTile"), "communityTimelinePage");
    add(QStringLiteral("community"), owned, "communityPage", QStringLiteral("communityMembersButton"), "communityMembersPage");
    add(QStringLiteral("community"), owned + QStringList{QStringLiteral("communityMembersButton")}, "communityMembersPage",
        QStringLiteral("membersCreateInvitation"), "invitationDialog");
    add(QStringLiteral("community"), owned, "communitySelectedTile", QStringLiteral("communitySettingsButton"), "communitySettingsDialog");
    // A hold on the selected community manages it.
    add(QStringLiteral("community"), owned, "communityPage", QStringLiteral("hold:communitySelectedTile"), "communityManagementSheet");
    add(QStringLiteral("community"), owned + QStringList{QStringLiteral("communitySettingsButton")}, "communitySelectedTile",
        QStringLiteral("settingsDelete"), "deleteCommunityDialog", "communitySettingsDialog");
    add(QStringLiteral("community"), owned + QStringList{QStringLiteral("hold:communitySelectedTile")}, "communityPage",
        QStringLiteral("manageInviteCode"), "joinByCodeDialog");
    // The community it belongs to: leaving it.
    add(QStringLiteral("community"), {community, QStringLiteral("communityPopularTile0")}, "communitySelectedTile",
        QStringLiteral("communityLeaveButton"), "leaveDialog");
    // The reader's prompts after its start, in walks of their own: the supporter invitation on the third
    // visit, else the rating prompt.
    add(QStringLiteral("invitation"), {reader}, "chapterView", QString(), "supportInvitationDialog");
    add(QStringLiteral("rating"), {reader}, "chapterView", QString(), "appRatingDialog");
    // The verse of a notification the reader asked for from the hub, tapped over the reader.
    add(QStringLiteral("daily verse"), {reader, hub, QStringLiteral("settingsRow-a_verse_for_me"), reader}, "chapterView",
        QStringLiteral("notification"), "dailyVerseSheet");
    // The narrow window (420 x 900): the reader's study sheets over the text, and the bottom bar below.
    // The Strong's panel lies below the text (the selection goes with it); the study center keeps the
    // selection, for the comparison after it.
    const QStringList narrowSelection{QStringLiteral("navItem1"), QStringLiteral("verseText"), QStringLiteral("rail_more")};
    add(QStringLiteral("narrow"), narrowSelection, "chapterView", QStringLiteral("more_strongs"), "desktopStrongsPanel");
    add(QStringLiteral("narrow"), narrowSelection, "chapterView", QStringLiteral("more_study_room"), "studyCenterModal");
    add(QStringLiteral("narrow"), {QStringLiteral("navItem1"), QStringLiteral("rail_more")}, "chapterView", QStringLiteral("more_compare"), "compareVersionsModal");
    return cases;
}

// An installation id whose verse of the day is Genesis 1:1 today, the one verse of the day's table
// that every build's Amharic text holds: a checkout without the shared data builds a sample of a few
// chapters, where nearly every day's verse is missing, and Today then shows its error in place of the
// verse card and its buttons. Empty when none is found.
QString installationWithGenesisToday()
{
    const DailyVerseRef genesis = DailyVerseService::references().first();
    const QDate today = Clock::now().date();
    for (int i = 0; i < 100000; ++i) {
        const QString id = QStringLiteral("walk-%1").arg(i);
        if (DailyVerseService::refForDate(today, DailyVerseService::seedOfText(id)) == genesis)
            return id;
    }
    return {};
}

class EscapeApp : public ViewWindow
{
public:
    EscapeApp() : ViewWindow(WholeApplication{}, 1280, 800) {}

    QQuickItem *navigator() const { return find(QStringLiteral("appNavigator")); }
    int depth() const { return navigator()->property("depth").toInt(); }
    bool still() const { return !navigator()->property("busy").toBool(); }
    // Pushes the page of that file over the current route, as the screens push theirs.
    bool push(const QString &url, const QVariantMap &properties)
    {
        // The component outlives its pages (they make deferred parts from it).
        auto *component = new QQmlComponent(view.engine(), QUrl(url), view.engine());
        if (component->isError()) {
            qWarning() << component->errorString();
            return false;
        }
        QVariant route;
        QMetaObject::invokeMethod(navigator(), "pushPage", Q_RETURN_ARG(QVariant, route),
                                  Q_ARG(QVariant, QVariant::fromValue(component)), Q_ARG(QVariant, properties));
        auto *pushed = route.value<QQuickItem *>();
        return pushed && pushed->property("pageItem").value<QQuickItem *>()
               && QTest::qWaitFor([this] { return still(); }, 10000);
    }
    // The item of that name is shown, or the popup (a sheet, a dialog) of that name is open.
    bool shows(const QString &name) const { return find(name) || openPopup(view.contentItem(), name); }
    static bool openPopup(QQuickItem *from, const QString &name)
    {
        const auto isOpen = [&](QObject *object) {
            return object->objectName() == name && object->inherits("QQuickPopup") && object->property("visible").toBool();
        };
        // A popup may own another (a confirmation kept in a sheet's property).
        const QList<QObject *> owned = from->children();
        const bool open = std::any_of(owned.begin(), owned.end(), [&](QObject *child) {
            const QList<QObject *> inner = child->inherits("QQuickPopup") ? child->findChildren<QObject *>(name) : QList<QObject *>{};
            return isOpen(child) || std::any_of(inner.begin(), inner.end(), isOpen);
        });
        const QList<QQuickItem *> items = from->childItems();
        return open || std::any_of(items.begin(), items.end(), [&](QQuickItem *item) { return openPopup(item, name); });
    }
    // What the reader keeps, for the sheets that show it: a tag, a note, a prayer, a plan under way, a
    // question put to the assistant, a step of the guide done, a saved verse, a font of their own, and a
    // streak lost two days ago that may still be restored.
    bool seedRecords()
    {
        if (PrayerJournalService::load().entries.isEmpty() && !PrayerJournalService::add(QStringLiteral("Peace"), QString(), {}).stored)
            return false;
        PreferenceStore &store = PreferenceStore::instance();
        store.setInt(StreakService::currentStreakKey, 1);
        store.setString(StreakService::lastReadDateKey, Clock::dayText(Clock::today()));
        store.setInt(StreakService::streakBeforeLossKey, 5);
        store.setString(StreakService::lastStreakLostDateKey, Clock::dayText(Clock::today().addDays(-2)));
        store.setInt(StreakService::streakRestoreChancesKey, 3);
        store.setStringList(TutorialPageState::storeKey, {QStringLiteral("prayer_add")});
        MainProvider *reading = ProvidedInstance<MainProvider>::get();
        reading->marks().addUserTag(QStringLiteral("psalm"));
        // Keyed by the book's name in the version shown.
        const QList<Verse> shown = reading->verses();
        if (reading->marks().markedVerses().isEmpty() && !shown.isEmpty())
            reading->marks().markVerse(BookmarkManager::singleKey(shown.first().book(), 1, 3), qRgb(0xFF, 0xEB, 0x3B));
        FontProvider *fonts = ProvidedInstance<FontProvider>::get();
        if (fonts->customFonts().isEmpty() && !fonts->addCustomFont(QStringLiteral("/usr/share/fonts/truetype/andika/Andika-Regular.ttf")).ok())
            return false;
        if (!reading->notes().add(QStringLiteral("Genesis-1-2"), QStringLiteral("The waters"))
            && !reading->notes().update(QStringLiteral("Genesis-1-2"), QStringLiteral("The waters")))
            return false;
        ReadingPlanProvider *plans = ProvidedInstance<ReadingPlanProvider>::get();
        if (!plans->isPlanActive(QStringLiteral("gospels")))
            testsupport::waitFor(plans->startPlan(QStringLiteral("gospels")));
        if (!plans->isPlanActive(QStringLiteral("gospels")))
            return false;
        if (AiHistoryService::loadNow().isEmpty())
            AiHistoryService::addNow(QStringLiteral("Light came first."), QStringLiteral("AMH"), QStringLiteral("English"),
                                     QStringLiteral("What came first?"), QStringLiteral("Genesis 1:3"));
        return !AiHistoryService::loadNow().isEmpty();
    }
    // A press held on the item, as clickShown clicks it: at its centre once it lies still where it is
    // shown, released when a press turns into a hold.
    bool holdShown(const QString &name)
    {
        QQuickItem *item = find(name);
        if (!item)
            return false;
        scrollIntoView(item);
        settle();
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        if (!shownArea(item).contains(centre))
            return false;
        QTest::mousePress(&view, Qt::LeftButton, {}, centre.toPoint());
        QTest::qWait(QGuiApplication::styleHints()->mousePressAndHoldInterval() + 200);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, centre.toPoint());
        return true;
    }
    // A destination's button (of the sidebar, or of the narrow window's bottom bar), clicked at its
    // point, shows its page.
    bool openDestination(const QString &button, const QString &page)
    {
        return click(button) && QTest::qWaitFor([&] { return find(page) != nullptr && still(); }, 20000);
    }
    // Where the keys go when they do not reach the window's content: to no item, or to a hidden one
    // (a closed sheet's); empty when an item shown has them.
    QString keysLost() const
    {
        QQuickItem *focused = view.activeFocusItem();
        if (!focused)
            return QStringLiteral("the keys went to no item once it closed");
        if (!focused->isVisible())
            return QStringLiteral("the keys stayed with the hidden ") + QString::fromLatin1(focused->metaObject()->className()) + QLatin1Char(' ')
                   + focused->objectName();
        return QString();
    }
};
} // namespace

class TestEscapeWalk : public QObject
{
    Q_OBJECT

    std::unique_ptr<readerpage::Fixture> m_data;
    AccountTestEnvironment m_env;
    std::unique_ptr<MemoryCredentialStore> m_credentials;

private slots:
    void initTestCase()
    {
        m_data = std::make_unique<readerpage::Fixture>();
        QVERIFY2(m_env.startServer(), qPrintable(m_env.server().errorText()));
        qputenv("VELTRANE_RELEASE_ASSET_BASE", m_env.server().baseUrl().toString().toUtf8() + "/veltrane/bible-data");
        m_credentials = std::make_unique<MemoryCredentialStore>();
        CredentialStore::setInstance(m_credentials.get());
        QVERIFY(m_env.seed(QStringLiteral("reader@example.com")));
        QVERIFY(m_env.seed(QStringLiteral("elder@example.com")));
        // The Strong's file as downloaded: the reader's Strong's action opens its panel at once.
        QVERIFY(installDataStepFile(QStringLiteral("strongs.sqlite")));
        // A version downloaded besides the built-in one: its row in the version sheet may be managed.
        QVERIFY(installDataStepFile(QStringLiteral("kjv.json")));
        // The update feed names a newer build than this one; checked a moment ago, so that the start
        // does not offer it by itself.
        const QString installer = m_env.server().baseUrl().toString() + QStringLiteral("/downloads/Veltrane-20.exe");
        const OJson release = {{"build_number", 20},          {"version", "2.0.0"},
                               {"sha256", std::string(64, 'a')}, {"size_bytes", 1000},
                               {"url", installer.toStdString()}, {"release_notes", "Faster search."}};
        m_env.server().putFile(QStringLiteral("downloads/desktop-updates.json"),
                               Json::dump(OJson{{"schema_version", 1}, {"platforms", {{"windows", release}}}}));
        DesktopUpdateService::setRunningBuildForTests(10);
        testsupport::waitFor(DesktopUpdateService::check(true));
        // The reader has a community profile and owns a community: its page opens without the first
        // visit's questions, and offers the composer.
        // It is also a member of an older community, which it may leave, and has posted in its own.
        const OJson community = {{"profiles", {{{"email", "reader@example.com"}, {"name", "Reader"}}, {{"email", "elder@example.com"}, {"name", "Elder"}}}},
                                 {"communities", {{{"owner", "elder@example.com"}, {"name", "Elders"}}, {{"owner", "reader@example.com"}, {"name", "Choir"}}}},
                                 {"members", {{{"community", 0}, {"email", "reader@example.com"}}}},
                                 {"posts", {{{"community", 1}, {"email", "reader@example.com"}, {"body", "Sing to the Lord"}}}}};
        QVERIFY(!m_env.server().control("POST", QStringLiteral("/control/community/seed"), community).is_null());
        const QString token = m_env.newSession(QStringLiteral("reader@example.com"));
        QVERIFY(!token.isEmpty());
        testsupport::waitFor(m_credentials->write(AuthService::tokenKey, token));
        PreferenceStore::instance().setBool(QStringLiteral("has_seen_tutorial"), true);
    }
    void cleanupTestCase()
    {
        CredentialStore::setInstance(nullptr);
        m_credentials.reset();
        DesktopUpdateService::setRunningBuildForTests(std::nullopt);
        DownloadService::resetForTests();
        StudyDatabase::resetSharedForTests();
        MessageHost::instance().resetForTests();
        m_data.reset();
    }

    // The community's pushed pages ("Channels & groups", a community's posts, its members, a person,
    // a group plan) lie beside the sidebar: a destination clicked there replaces the page.
    void communityPagesLeaveTheSidebarReachable_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("shown");
        QTest::newRow("directory") << "CommunityDirectoryPage" << "communityDirectoryPage";
        QTest::newRow("feed") << "CommunityTimelinePage" << "communityTimelinePage";
        QTest::newRow("members") << "CommunityMembersPage" << "communityMembersPage";
        QTest::newRow("person") << "CommunityPersonPage" << "communityPersonPage";
        QTest::newRow("group plan") << "CommunityGroupPlanPage" << "communityGroupPlanPage";
    }
    void communityPagesLeaveTheSidebarReachable()
    {
        QFETCH(QString, page);
        QFETCH(QString, shown);
        EscapeApp app;
        QVERIFY(app.exposed);
        QVERIFY(app.mainScreenShown());
        const QMap<QString, QString> pages = fullWindowPages();
        QVERIFY(app.push(pages.value(page), propertiesFor(page)));
        QTRY_VERIFY(app.find(shown));
        QVERIFY(app.find(QStringLiteral("desktopSidebar")));
        QVERIFY(app.openDestination(sidebarButton("sidebar_today"), QStringLiteral("todayPage")));
        QCOMPARE(app.depth(), 1);
        QVERIFY(!app.find(shown));
    }

    // Every sheet a reader opens from a page, reached and opened by clicks on its buttons: Escape closes
    // it (a confirmation only, which cancels: what it would delete stays, and the sheet under it takes
    // the next Escape), the page stays, the keys still reach the window, and the sidebar (the bottom bar
    // of the narrow window) then takes a click at its point (once a second Escape has gone back from a
    // page pushed over the destinations). The reader has a tag, a note and a reading plan under way, so
    // the sheets of those show. One walk for each area of the window.
    void escapeClosesEverySheet_data()
    {
        QTest::addColumn<QString>("area");
        QStringList areas;
        for (const SheetCase &row : sheetCases()) {
            if (!areas.contains(row.area)) {
                areas.append(row.area);
                QTest::newRow(qPrintable(row.area)) << row.area;
            }
        }
    }
    void escapeClosesEverySheet()
    {
        QFETCH(QString, area);
        // Today's verse card shows whichever text the data step built from.
        const QString installation = installationWithGenesisToday();
        QVERIFY(!installation.isEmpty());
        PreferenceStore::instance().setString(QStringLiteral("device_id"), installation);
        // The reader's prompts come up in their own walks only, soon after the start.
        const bool prompts = area == QLatin1String("invitation") || area == QLatin1String("rating");
        if (prompts) {
            PreferenceStore::instance().setInt(SupportPromptService::visitsKey, area == QLatin1String("invitation") ? 2 : 0);
            ReaderPrompts::setPauseForTests(std::chrono::milliseconds(50));
        }
        ReaderPrompts::setEnabled(prompts);
        const auto quiet = qScopeGuard([] {
            ReaderPrompts::setEnabled(false);
            ReaderPrompts::setPauseForTests(std::nullopt);
        });
        // The system's notifications, in the walk that taps one.
        std::optional<RecordingNotificationLayer> notices;
        if (area == QLatin1String("daily verse"))
            notices.emplace();
        EscapeApp app;
        QVERIFY(app.exposed);
        QVERIFY(app.mainScreenShown());
        QVERIFY(app.seedRecords());
        // The narrow window has a bottom bar where the wide one has the sidebar.
        const bool narrow = area == QLatin1String("narrow");
        if (narrow)
            app.resize(420, 900);
        // The glass look is the reader's choice, kept: the next walks have the plain one.
        ColorProvider *colors = ProvidedInstance<ColorProvider>::get();
        colors->setGlassUiEnabled(area == QLatin1String("glass"));
        const auto plain = qScopeGuard([colors] { colors->setGlassUiEnabled(false); });
        const QString reader = narrow ? QStringLiteral("navItem1") : sidebarButton("sidebar_bible");
        const QString today = narrow ? QStringLiteral("navItem0") : sidebarButton("sidebar_today");
        // Each sheet's walk, to the first thing that went wrong; the next sheet's walk starts at the
        // sidebar, so that one fault does not hide the others.
        const auto walk = [&](const SheetCase &row) -> QString {
            const QString shown = QString::fromLatin1(row.shown);
            const QString sheet = QString::fromLatin1(row.sheet);
            // A click waits for its target to be made, shown, on and still, and for no page to be sliding
            // in (the navigator drops the presses meanwhile); on a loaded machine a page's cards can
            // take longer than one wait, so it is asked again (a refused click clicks nothing).
            // "hold:" before a name holds the press on it instead; "key:" before keys presses them;
            // "notification" taps the notification shown last.
            const auto clickWhenThere = [&app, &notices](const QString &step) {
                if (step == QLatin1String("notification"))
                    return notices && QTest::qWaitFor([&] { return !notices->shown.isEmpty(); }, 10000) && notices->tap(notices->shown.last().payload);
                if (step.startsWith(QLatin1String("key:"))) {
                    const QKeyCombination keys = QKeySequence(step.mid(4))[0];
                    if (!QTest::qWaitFor([&] { return app.still(); }, 60000))
                        return false;
                    app.key(keys.key(), keys.keyboardModifiers());
                    return true;
                }
                const bool hold = step.startsWith(QLatin1String("hold:"));
                const QString name = hold ? step.mid(5) : step;
                return QTest::qWaitFor([&] {
                    QQuickItem *target = app.find(name);
                    return target && target->isEnabled() && app.still() && (hold ? app.holdShown(name) : app.clickShown(name));
                }, 60000);
            };
            // Whether a target that took no click was there at all.
            const auto noClick = [&app](const QString &step) {
                const QString name = step.mid(step.indexOf(QLatin1Char(':')) + 1);
                return QStringLiteral("no click at ") + name + (app.findAnywhere(name) ? QStringLiteral(" (made, never shown still)") : QStringLiteral(" (never made)"));
            };
            for (const QString &step : row.path) {
                if (!clickWhenThere(step))
                    return noClick(step);
            }
            if (!QTest::qWaitFor([&] { return app.find(shown) && app.still(); }, 20000))
                return QStringLiteral("no ") + shown;
            if (!row.opener.isEmpty() && !clickWhenThere(row.opener))
                return noClick(row.opener);
            if (!QTest::qWaitFor([&] { return app.shows(sheet); }, 10000))
                return QStringLiteral("no ") + sheet + QStringLiteral(" opened");
            app.settle();
            app.key(Qt::Key_Escape);
            if (!QTest::qWaitFor([&] { return !app.shows(sheet); }, 10000))
                return QStringLiteral("Escape left it open");
            if (row.over) {
                const QString over = QString::fromLatin1(row.over);
                if (!app.shows(over))
                    return QStringLiteral("Escape closed ") + over + QStringLiteral(" under it too");
                app.settle();
                if (const QString lost = app.keysLost(); !lost.isEmpty())
                    return lost;
                app.key(Qt::Key_Escape);
                if (!QTest::qWaitFor([&] { return !app.shows(over); }, 10000))
                    return QStringLiteral("the second Escape left ") + over + QStringLiteral(" open");
            }
            if (row.back ? !QTest::qWaitFor([&] { return app.find(QString::fromLatin1(row.back)) && app.still(); }, 10000) : !app.find(shown))
                return QStringLiteral("Escape closed the page under it");
            app.settle();
            if (const QString lost = app.keysLost(); !lost.isEmpty())
                return lost;
            // A page pushed over the destinations (it covers the sidebar) goes back with the next Escape,
            // one page at a time.
            for (int pages = app.depth(); pages > 1; --pages) {
                app.key(Qt::Key_Escape);
                if (!QTest::qWaitFor([&] { return app.depth() == pages - 1 && app.still(); }, 10000))
                    return QStringLiteral("Escape did not go back from the page");
            }
            // Another destination than the one the page stands on, so that a click caught by a
            // barrier left behind would show.
            const bool onReader = row.path.first() == reader;
            if (!app.openDestination(onReader ? today : reader, onReader ? QStringLiteral("todayPage") : QStringLiteral("chapterView")))
                return QStringLiteral("the sidebar took no click after it");
            return QString();
        };
        QStringList faults;
        for (const SheetCase &row : sheetCases()) {
            if (row.area != area)
                continue;
            const QString fault = walk(row);
            if (!fault.isEmpty()) {
                faults.append(row.path.join(QLatin1String(" > ")) + QLatin1String(" > ") + row.opener + QLatin1String(": ") + fault);
                for (int escapes = 0; escapes < 3 && app.depth() > 1; ++escapes)
                    app.key(Qt::Key_Escape);
                app.openDestination(today, QStringLiteral("todayPage"));
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void escapeLeavesEveryPage()
    {
        const QMap<QString, QString> pages = fullWindowPages();
        // The list is read from the sources: a handful of pages at least, the ones a reader meets first among them.
        QVERIFY2(pages.contains(QStringLiteral("CommunityDirectoryPage")) && pages.contains(QStringLiteral("GuidedTodayPage"))
                     && !pages.contains(QStringLiteral("TodayPage")),
                 qPrintable(pages.keys().join(QLatin1Char(' '))));
        EscapeApp app;
        QVERIFY(app.exposed);
        QVERIFY(app.mainScreenShown());
        const QString today = sidebarButton("sidebar_today");
        const QString bible = sidebarButton("sidebar_bible");
        for (auto page = pages.cbegin(); page != pages.cend(); ++page) {
            const QByteArray name = page.key().toUtf8();
            QCOMPARE(app.depth(), 1);
            QVERIFY2(app.push(page.value(), propertiesFor(page.key())), name.constData());
            QVERIFY2(app.depth() == 2, name.constData());
            app.settle();
            app.key(Qt::Key_Escape);
            QVERIFY2(QTest::qWaitFor([&] { return app.depth() == 1 && app.still(); }, 10000), name.constData());
            QVERIFY2(app.openDestination(today, QStringLiteral("todayPage")), name.constData());
            QVERIFY2(app.openDestination(bible, QStringLiteral("chapterView")), name.constData());
        }
    }
};

VELTRANE_TEST_MAIN(TestEscapeWalk)
#include "tst_escapewalk.moc"
