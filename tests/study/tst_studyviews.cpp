// The study views offscreen on a real reading state: the desktop commentary panel and its cards
// (chips, search, count, initials, portrait cells, copy, share, source links) on John 3:16's
// quotations; the study center in English and Amharic (tabs, clamp, lazy loads, a declined then
// retried download, Strong's chips, cross-reference cards and what a tap on one closes); the desktop
// study tools renewed on a verse change; the comparison's cards and its Close; the study room.

#include "StudyViewsFixture.h"
#include "ItemFinder.h"
#include "RecordingShareService.h"
#include "RecordingUrlLauncher.h"
#include "TestSupport.h"
#include "ViewFixture.h"
#include "l10n/AppMessages.h"
#include "platform/ProvidedInstance.h"
#include "providers/ColorProvider.h"
#include "providers/FontProvider.h"
#include "services/CommentaryAuthorService.h"
#include "services/CommentaryService.h"
#include "services/CrossReferenceService.h"
#include "services/CrossReferenceServiceSqlite.h"
#include "styles/AppTheme.h"
#include "styles/Appearance.h"
#include "platform/SystemAppearance.h"
#include "widgets/study/StudyCenterSheetState.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPromise>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScopeGuard>
#include <QtTest/QtTest>

using namespace testsupport;
using namespace studyviews;

namespace {
QString releaseFile(const QString &name)
{
    return qEnvironmentVariable("VELTRANE_SERVER_FILES") + QStringLiteral("/veltrane/bible-data/releases/download/v1.0/") + name;
}

// A cross-reference file: John 3:16 to a passage the Amharic text has and to one it lacks.
bool installCrossReferences()
{
    return strongstest::buildDatabase(DownloadService::localPath(CrossReferenceServiceSqlite::fileName()),
                                      "CREATE TABLE cross_references (from_verse TEXT, to_verse TEXT, votes INTEGER);"
                                      "INSERT INTO cross_references VALUES ('John.3.16', 'Gen.1.1-Gen.1.2', 3),"
                                      " ('John.3.16', 'Rev.22.21', 0);");
}

QVariantList verseList(const QList<Verse> &verses)
{
    QVariantList list;
    for (const Verse &verse : verses)
        list << QVariant::fromValue(verse);
    return list;
}

StudyCenterSheetState *stateOf(QQuickItem *center)
{
    return center ? center->property("sheetState").value<StudyCenterSheetState *>() : nullptr;
}
} // namespace

class TestStudyViews : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Nothing here downloads: a file a test lacks fails at once.
        qputenv("VELTRANE_RELEASE_ASSET_BASE", "http://127.0.0.1:9/veltrane/bible-data");
    }

    void commentaryPanelOnJohn316()
    {
        // Without ../shared/data at configure time the data step serves a small sample (2 quotations here).
        if (!QFile::exists(releaseFile(CommentaryService::fileName())) || testsupport::amharicTextIsSample())
            QSKIP("the data step served no full commentary file (no ../shared/data)");
        StudyViewsWorld world;
        QFile::copy(releaseFile(CommentaryService::fileName()), DownloadService::localPath(CommentaryService::fileName()));
        QFile::copy(releaseFile(CommentaryAuthorService::portraitFileName()),
                    DownloadService::localPath(CommentaryAuthorService::portraitFileName()));
        const QList<CommentaryEntry> quotations = waitFor(CommentaryService::getCommentariesFor("John", 3, 16), std::chrono::seconds(120));
        QCOMPARE(quotations.size(), 12);
        QVariantList maps;
        QSet<QString> authors;
        for (const CommentaryEntry &entry : quotations) {
            maps << entry.toVariantMap();
            authors << entry.author.trimmed();
        }
        authors.remove(QString());

        StudyViewsHarness h;
        QVERIFY(h.exposed);
        h.call("openPanel", {maps, QStringLiteral("John 3:16")});
        QTRY_COMPARE(h.text("commentaryResultCount"), QString("12 results"));
        // "All" and one chip per author.
        QCOMPARE(h.findAll("commentaryChipAll").size(), 1);
        QCOMPARE(h.find("commentaryAuthorChips")->childItems().size() - 1, int(authors.size()) + 1);
        const QString first = quotations.first().author.trimmed();
        const int byFirst = int(std::count_if(quotations.begin(), quotations.end(),
                                              [&](const CommentaryEntry &e) { return e.author.trimmed() == first; }));
        QVERIFY(h.click("commentaryChip_" + first));
        QTRY_COMPARE(h.text("commentaryResultCount"), QString::number(byFirst) + (byFirst == 1 ? " result" : " results"));
        QVERIFY(h.click("commentaryChipAll"));
        QTRY_COMPARE(h.text("commentaryResultCount"), QString("12 results"));
        h.edit("commentarySearch", "zzzz no such words");
        QTRY_COMPARE(h.text("commentaryResultCount"), QString("0 results"));
        // The list lets go of its removed cards when it next lays out.
        QTRY_VERIFY(h.findAll("commentaryCard").isEmpty());
        h.edit("commentarySearch", "");
        QTRY_COMPARE(h.text("commentaryResultCount"), QString("12 results"));

        // Cards: author and reference; a known writer shows the portrait cell once the picture is there.
        QTRY_VERIFY(h.find("commentaryCard")); // laid out again on the next frame
        QQuickItem *card = h.find("commentaryCard");
        QCOMPARE(card->property("referenceLabel").toString(), QString("John 3:16"));
        const bool known = CommentaryAuthorService::portraitFor(quotations.first().author).has_value();
        QQuickItem *avatar = findItem(card, "commentaryAvatar");
        QVERIFY(avatar);
        QCOMPARE(avatar->property("authorName").toString(), card->property("displayAuthor").toString());
        QTRY_COMPARE(avatar->property("showsPortrait").toBool(), known);
        QCOMPARE(findItem(card, "avatarInitials", ItemState::Shown) != nullptr, !known);

        // Copy puts the share text on the clipboard; share hands it over; the source link opens.
        QGuiApplication::clipboard()->clear();
        // The card is taller than the window: its buttons are pressed without the pointer.
        const auto press = [card](const char *name) { QMetaObject::invokeMethod(findItem(card, name), "clicked"); };
        press("commentaryCopy");
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), card->property("shareText").toString());
        QVERIFY(card->property("shareText").toString().startsWith(quotations.first().quote + "\n— "));
        QVERIFY(card->property("shareText").toString().endsWith("\nJohn 3:16"));
        RecordingShareService share;
        press("commentaryShare");
        QCOMPARE(share.sharedTexts.value(0), card->property("shareText").toString());
        RecordingUrlLauncher launcher;
        QQuickItem *findWork = findItem(card, "commentaryFindWork");
        QCOMPARE(findWork->isVisible(), !card->property("sourceLink").toUrl().isEmpty());
        if (findWork->isVisible()) {
            press("commentaryFindWork");
            QCOMPARE(launcher.openedUrls, QList<QUrl>{card->property("sourceLink").toUrl()});
        }
    }

    // The card on its own: a blank author, initials, share text without source, the archive search.
    void cardTexts()
    {
        StudyViewsWorld world;
        StudyViewsHarness h;
        QVERIFY(h.exposed);
        const QVariantList maps{QVariantMap{{"author", "  "}, {"quote", "Love is first."}, {"source", ""}},
                                QVariantMap{{"author", "Origen"}, {"quote", "He gave."}, {"source", "On First Principles"}}};
        h.call("openPanel", {maps, QStringLiteral("John 3:16")});
        QTRY_COMPARE(h.findAll("commentaryCard").size(), 2);
        QQuickItem *blank = h.findAll("commentaryCard").at(0);
        QCOMPARE(findItem(blank, "commentaryAuthor")->property("text").toString(), QString("Unknown author"));
        QCOMPARE(blank->property("initials").toString(), QString("UA"));
        QCOMPARE(blank->property("shareText").toString(), QString("Love is first.\n— Unknown author\nJohn 3:16"));
        QVERIFY(!findItem(blank, "commentaryFindWork")->isVisible());
        QVERIFY(findItem(blank, "avatarInitials", ItemState::Shown));
        QQuickItem *origen = h.findAll("commentaryCard").at(1);
        QCOMPARE(origen->property("initials").toString(), QString("O"));
        QVERIFY(origen->property("sourceLink").toString().startsWith("https://archive.org/search?query="));
        QVERIFY(findItem(origen, "commentaryFindWork", ItemState::Shown));
        // No launcher takes the link: the card stays, with a message.
        RecordingUrlLauncher launcher;
        launcher.succeeds = false;
        clickItem(&h.view, findItem(origen, "commentaryFindWork"));
        QCOMPARE(launcher.openedUrls.size(), 1);
    }

    void studyCenter_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<QString>("retry");
        QTest::addColumn<QString>("rootWords");
        QTest::newRow("en") << "en" << QStringList{"Fathers", "Strong's", "Refs", "Ask AI", "Compare"} << "Download / Retry"
                            << "Original Root Words";
        QTest::newRow("am") << "am" << QStringList{"አባቶች", "Strong's", "ተዛማጅ", "ጠይቅ", "አወዳድር"} << "አውርድ / እንደገና ሞክር"
                            << "የመነሻ ቃላት (Greek/Hebrew Roots)";
    }
    void studyCenter()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, tabs);
        QFETCH(QString, retry);
        QFETCH(QString, rootWords);
        StudyViewsWorld world;
        AppMessages::instance().setLanguage(language);
        QVERIFY(strongstest::Fixture::installDatabase());
        QVERIFY(installCrossReferences());
        StudyViewsHarness h;
        QVERIFY(h.exposed);
        const QVariant john = QVariant::fromValue(world.john316());

        // Clamped: 9 opens the comparison.
        QQuickItem *center = h.call("openCenter", {john, 9, QVariantList(), true});
        QVERIFY(stateOf(center));
        QCOMPARE(stateOf(center)->currentTab(), 4);
        QTRY_VERIFY(h.find("compareTitle"));

        // At the assistant nothing is loaded; it shows the passage chat without its Close.
        center = h.call("openCenter", {john, 3, QVariantList(), true});
        StudyCenterSheetState *state = stateOf(center);
        QCOMPARE(h.text("studyCenterTitle"), AppMessages::lookup(language, "study_title"));
        QCOMPARE(h.text("studyCenterReference"), studyViewsJohn + " 3:16");
        QCOMPARE(h.text("studyCenterVersion"), QString("AMH"));
        for (int i = 0; i < tabs.size(); ++i)
            QCOMPARE(h.text(QStringLiteral("studyTab%1").arg(i)), tabs.at(i));
        QTRY_VERIFY(h.find("aiChatPage"));
        QCOMPARE(h.text("aiChatReference"), state->reference());
        QVERIFY(!h.find("aiCloseButton"));
        QVERIFY(!h.find("aiPassagesToggle"));
        QVERIFY(!state->isLoadingCommentaries() && !state->isLoadingStrongs() && !state->isLoadingCrossReferences());
        QVERIFY(state->commentaryError().isEmpty() && state->strongsError().isEmpty() && state->crossReferenceError().isEmpty());

        // The fathers: the download declined, then offered again by the retry button and taken.
        QStringList offers;
        QByteArray install;
        state->setDownloadOffer([&](const QString &fileName, const QString &title) {
            offers << title;
            if (install.isEmpty())
                return QtFuture::makeReadyFuture(std::optional<QString>());
            writeFile(DownloadService::localPath(fileName), install);
            return QtFuture::makeReadyFuture(std::optional<QString>(DownloadService::localPath(fileName)));
        });
        QVERIFY(h.click("studyTab0"));
        QTRY_COMPARE(h.text("studyTabMessage"), AppMessages::lookup(language, "study_commentary_download_required"));
        QCOMPARE(offers, QStringList{AppMessages::lookup(language, "study_commentary_download_title")});
        const auto walk = [&] { return language == "am" ? h.foreignTexts() : QString(); };
        QCOMPARE(walk(), QString());
        QCOMPARE(findItem(h.find("studyCommentaryTab"), "studyTabRetry", ItemState::Shown)->property("text").toString(),
                 retry);
        install = readFile(testDataPath("study/commentaries.json"));
        QVERIFY(h.click("studyTabRetry"));
        QTRY_COMPARE(state->commentaryCount(), 3);
        QCOMPARE(state->commentaryError(), QString());
        QTRY_COMPARE(h.findAll("studyCommentaryCard").size(), 3);
        QCOMPARE(walk(), QString());
        QCOMPARE(offers.size(), 2);
        QVERIFY(h.find("studyCommentaryFilter")); // three quotations: a filter
        QCOMPARE(findItem(h.findAll("studyCommentaryCard").at(0), "studyCommentaryLetter")->property("text").toString(), QString("A"));
        h.edit("studyCommentaryFilter", "GREAT");
        QTRY_COMPARE(h.findAll("studyCommentaryCard").size(), 1);

        // The import's share shows as a determinate bar while an import runs. The load waits here on
        // an offer the test answers later: a load of imported quotations can end before the bar is
        // looked at (its worker may finish first on a busy machine).
        const QString commentaryPath = DownloadService::localPath(CommentaryService::fileName());
        QVERIFY(QFile::remove(commentaryPath));
        QPromise<std::optional<QString>> offered;
        offered.start();
        state->setDownloadOffer([&](const QString &, const QString &) { return offered.future(); });
        CommentaryImportProgress::instance()->start();
        CommentaryImportProgress::instance()->report(0.4);
        state->loadCommentaries();
        QTRY_VERIFY(h.find("commentaryImportProgress"));
        QCOMPARE(h.find("commentaryImportProgress")->property("value").toDouble(), 0.4);
        writeFile(commentaryPath, install);
        offered.addResult(std::optional<QString>(commentaryPath));
        offered.finish();
        CommentaryImportProgress::instance()->finish();
        QTRY_VERIFY(!state->isLoadingCommentaries());
        QCOMPARE(state->commentaryError(), QString());

        // Strong's: one chip per number, the first selected; a tap selects another.
        QVERIFY(h.click("studyTab1"));
        QTRY_VERIFY(h.find("strongsChips"));
        QCOMPARE(h.text("strongsRootWords"), rootWords);
        QCOMPARE(h.text("strongsKjvText").left(26), QString("For God so loved the world"));
        QTRY_COMPARE(state->selectedStrongId(), state->strongIds().value(0));
        QCOMPARE(h.find("strongsChips")->childItems().size() - 1, int(state->strongIds().size()));
        QTRY_VERIFY(h.find("strongsEntrySlot"));
        QVERIFY(h.click("strongsChip_G25"));
        QTRY_COMPARE(state->selectedStrongId(), QString("G25"));
        QTRY_COMPARE(h.text("strongsEntryHeading").left(3), QString("G25"));
        QTRY_VERIFY(h.find("strongsChip_G25")->property("selected").toBool());
        QCOMPARE(walk(), QString());

        // Refs: the passage's text from the Amharic version, the other unavailable; a tap in the
        // embedded sheet moves the reader and keeps the sheet.
        QVERIFY(h.click("studyTab2"));
        QTRY_COMPARE(h.findAll("studyReferenceCard").size(), 2);
        const QList<QQuickItem *> cards = h.findAll("studyReferenceCard");
        QCOMPARE(findItem(cards.at(0), "studyReferenceTitle")->property("text").toString(), QString("ኦሪት ዘፍጥረት 1:1-2"));
        // The text has Genesis 1:1 only: the passage is that verse.
        QCOMPARE(findItem(cards.at(0), "studyReferenceText")->property("text").toString().count('\n'), 0);
        QVERIFY(findItem(cards.at(0), "studyReferenceText")->property("text").toString().startsWith("1. "));
        QCOMPARE(findItem(cards.at(1), "studyReferenceText")->property("text").toString(),
                 AppMessages::lookup(language, "study_ref_unavailable"));
        QCOMPARE(walk(), QString());
        QTRY_VERIFY(h.inside(cards.at(0)));
        clickItem(&h.view, cards.at(0));
        QTRY_COMPARE(h.root()->property("navigated").toStringList(), QStringList{"Gen.1.1-Gen.1.2"});
        QVERIFY(h.find("studyCenterSheet"));
        QCOMPARE(h.root()->property("closes").toInt(), 0);
        QVERIFY(h.click("studyCenterClose"));
        QCOMPARE(h.root()->property("closes").toInt(), 1);

        // In the modal sheet the tap closes the sheet, then moves the reader.
        center = h.call("openCenter", {john, 2, QVariantList(), false});
        QVERIFY(center);
        QTRY_COMPARE(h.findAll("studyReferenceCard").size(), 2);
        QQuickItem *modal = h.find("studyCenterSheet");
        QPointer<QObject> sheet = h.root()->property("sheet").value<QObject *>();
        QTRY_VERIFY(h.inside(h.findAll("studyReferenceCard").at(0)));
        clickItem(&h.view, h.findAll("studyReferenceCard").at(0));
        QTRY_COMPARE(h.root()->property("navigated").toStringList(), QStringList{"Gen.1.1-Gen.1.2"});
        QTRY_VERIFY(!sheet);
        Q_UNUSED(modal);
    }

    // A change of the interface language renames the tabs and keeps the one shown.
    void theTabStaysAcrossALanguageChange_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("amharic");
        QTest::newRow("Strong's") << 1 << "Strong's";
        QTest::newRow("Compare") << 4 << "አወዳድር";
    }
    void theTabStaysAcrossALanguageChange()
    {
        QFETCH(int, tab);
        QFETCH(QString, amharic);
        StudyViewsWorld world;
        QVERIFY(installCrossReferences()); // no download offer over the tabs
        AppMessages::instance().setLanguage(QStringLiteral("en"));
        const auto english = qScopeGuard([] { AppMessages::instance().setLanguage(QStringLiteral("en")); });
        StudyViewsHarness h;
        QVERIFY(h.exposed);
        QQuickItem *center = h.call("openCenter", {QVariant::fromValue(world.john316()), 2, QVariantList(), true});
        StudyCenterSheetState *state = stateOf(center);
        QVERIFY(state);
        const QString name = QStringLiteral("studyTab%1").arg(tab);
        QVERIFY(h.click(name));
        QTRY_COMPARE(state->currentTab(), tab);
        AppMessages::instance().setLanguage(QStringLiteral("am"));
        QTRY_COMPARE(h.text("studyTab2"), QStringLiteral("ተዛማጅ"));
        QCOMPARE(h.text(name), amharic);
        QCOMPARE(state->currentTab(), tab);
        QCOMPARE(h.find("studyCenterTabs")->property("currentIndex").toInt(), tab);
        QCOMPARE(h.find("studyCenterPages")->property("currentIndex").toInt(), tab);
    }

    void studyToolsFollowTheVerse()
    {
        StudyViewsWorld world;
        QVERIFY(installCrossReferences());
        StudyViewsHarness h;
        QVERIFY(h.exposed);
        world.provider->setCurrentVerse(std::nullopt);
        world.provider->clearSelectedVerses();
        h.call("openTools");
        QTRY_VERIFY(h.find("studyToolsNoVerse"));
        QCOMPARE(h.text("studyToolsNoVerse"), QString("Select a verse to use the study tools."));
        QVERIFY(h.click("studyToolsClose"));
        QCOMPARE(h.root()->property("closes").toInt(), 1);

        // The current verse, at the cross references.
        world.provider->setCurrentVerse(world.john316());
        QTRY_VERIFY(h.find("studyToolsCenter"));
        QPointer<QQuickItem> first = h.find("studyToolsCenter");
        QCOMPARE(stateOf(first)->currentTab(), 2);
        QTRY_COMPARE(h.findAll("studyReferenceCard").size(), 2);
        // A selection by navigation is ignored; a tap's selection makes a fresh sheet at the references.
        const Verse genesis = world.verse("ኦሪት ዘፍጥረት", 1, 1);
        world.provider->toggleVerse(true, genesis);
        QVERIFY(first && h.find("studyToolsCenter") == first.data());
        world.provider->clearSelectedVerses();
        world.provider->toggleVerse(false, genesis);
        QTRY_VERIFY(!first);
        QTRY_VERIFY(h.find("studyToolsCenter"));
        QCOMPARE(h.text("studyCenterReference"), QString("ኦሪት ዘፍጥረት 1:1"));
        QCOMPARE(stateOf(h.find("studyToolsCenter"))->currentTab(), 2);
        // The embedded sheet stays when a reference is tapped, and its close is the host's.
        QVERIFY(h.click("studyCenterClose"));
        QCOMPARE(h.root()->property("closes").toInt(), 2);
        world.provider->clearSelectedVerses();
    }

    // The sidebar offers no download on its own: without the file it says so, and once the file comes
    // (a download in the background ends) it shows the references without a retry.
    void studyToolsFollowTheBackgroundDownload()
    {
        StudyViewsWorld world;
        StudyViewsHarness h;
        QVERIFY(h.exposed);
        world.provider->clearSelectedVerses();
        world.provider->setCurrentVerse(world.john316());
        h.call("openTools");
        auto message = [&h] {
            QQuickItem *item = findItem(h.find("studyReferencesTab"), "studyTabMessage", ItemState::Shown);
            return item ? item->property("text").toString() : QString();
        };
        QTRY_COMPARE(message(), QString("Failed to load cross references: Download required for cross references"));
        QVERIFY(installCrossReferences());
        CrossReferenceServiceSqlite::initDatabase(false); // as the fetch in the background ends
        QTRY_COMPARE(h.findAll("studyReferenceCard").size(), 2);
    }

    void comparison()
    {
        StudyViewsWorld world;
        StudyViewsHarness h;
        QVERIFY(h.exposed);
        // Only the built-in text is on the device: the Amharic card alone.
        const Verse john = world.john316();
        h.call("openCompare", {verseList({john}), true});
        QTRY_VERIFY(h.find("compareCard_AMH"));
        QCOMPARE(h.text("compareTitle"), studyViewsJohn + " 3:16");
        QVERIFY(!h.find("compareCard_KJV"));
        QVERIFY(h.find("compareCurrentNote"));
        QVERIFY(h.find("compareAllFound"));
        // Two verses, one the text lacks.
        h.call("openCompare", {verseList({john, Verse(studyViewsJohn, 3, 99, "")}), true});
        QTRY_VERIFY(h.find("compareCard_AMH"));
        QCOMPARE(h.text("compareTitle"), QString("Compare 2 Verses"));
        QCOMPARE(h.text("compareMissing"), QString("— not available —"));
        QVERIFY(h.find("compareSomeMissing"));
        // Embedded, Close is the host's; alone, it asks its sheet to close.
        QVERIFY(h.click("compareClose"));
        QCOMPARE(h.root()->property("closes").toInt(), 1);
        h.call("openCompare", {verseList({john}), false});
        QTRY_VERIFY(h.find("compareClose"));
        QVERIFY(h.click("compareClose"));
        QCOMPARE(h.root()->property("closes").toInt(), 100);
        // No version has the verse.
        h.call("openCompare", {verseList({Verse(studyViewsJohn, 30, 1, "")}), true});
        QTRY_VERIFY(h.find("compareEmpty"));
    }

    // John 3:16 across the built-in Amharic text and the KJV and WEB the data step made; KJV 3:15 is
    // found in the Amharic "14-15" entry.
    void comparisonOfDownloadedVersions()
    {
        if (!QFile::exists(releaseFile("kjv.json")) || !QFile::exists(releaseFile("web.json")))
            QSKIP("the data step made no KJV or WEB (no SWORD modules)");
        testsupport::TestFolders folders;
        FetchVerses::resetForTests();
        VersionService::resetForTests();
        DownloadService::resetForTests();
        QFile::copy(releaseFile("kjv.json"), DownloadService::localPath("kjv.json"));
        QFile::copy(releaseFile("web.json"), DownloadService::localPath("web.json"));
        ColorProvider colors;
        colors.initialize();
        FontProvider fonts;
        AppTheme theme(&colors, &fonts);
        MainProvider provider;
        QTRY_VERIFY_WITH_TIMEOUT(provider.isInitialized(), 60000);
        std::vector<Provision> provided;
        provided.push_back(ProvidedInstance<ColorProvider>::provideScoped(&colors));
        provided.push_back(ProvidedInstance<FontProvider>::provideScoped(&fonts));
        provided.push_back(ProvidedInstance<AppTheme>::provideScoped(&theme));
        provided.push_back(ProvidedInstance<MainProvider>::provideScoped(&provider));
        waitFor(provider.setSelectedVersion("KJV"));
        QTRY_VERIFY_WITH_TIMEOUT(!provider.versionVerses("KJV").isEmpty(), 60000);
        const auto kjv = [&](int number) {
            for (const Verse &verse : provider.versionVerses("KJV"))
                if (verse.book() == u"John" && verse.chapter() == 3 && verse.verse() == number)
                    return verse;
            return Verse();
        };
        StudyViewsHarness h;
        QVERIFY(h.exposed);
        h.call("openCompare", {verseList({kjv(15), kjv(16)}), true});
        QTRY_VERIFY_WITH_TIMEOUT(h.find("compareCard_WEB"), 60000);
        QVERIFY(h.find("compareCard_KJV") && h.find("compareCard_AMH"));
        QQuickItem *amharic = h.find("compareCard_AMH");
        QCOMPARE(findItem(amharic, "compareMissing"), nullptr); // 3:15 inside "14-15"
        QQuickItem *web = h.find("compareCard_WEB");
        QVERIFY(findItem(web, "compareText")->property("text").toString().contains("loved the world")
                || findItem(web, "compareText")->property("text").toString().contains("whoever believes"));
        FetchVerses::resetForTests();
        VersionService::resetForTests();
        DownloadService::resetForTests();
    }

    void studyRoom()
    {
        StudyViewsWorld world;
        QVERIFY(installCrossReferences());
        writeFile(DownloadService::localPath(CommentaryService::fileName()), readFile(testDataPath("study/commentaries.json")));
        StudyViewsHarness h;
        QVERIFY(h.exposed);
        // Neither a selection nor a current verse: nothing.
        world.provider->setCurrentVerse(std::nullopt);
        world.provider->clearSelectedVerses();
        QQuickItem *room = h.call("openRoom", {false});
        QVariant opened;
        QMetaObject::invokeMethod(room, "openStudyRoom", Q_RETURN_ARG(QVariant, opened), Q_ARG(QVariant, 0));
        QVERIFY(opened.isNull() || !opened.value<QObject *>());
        QVERIFY(!h.find("studyCenterSheet"));

        // As a sheet: the selection stays and is compared.
        const Verse john = world.john316();
        const Verse genesis = world.verse("ኦሪት ዘፍጥረት", 1, 1);
        world.provider->toggleVerse(false, john);
        world.provider->toggleVerse(false, genesis);
        QMetaObject::invokeMethod(room, "openStudyRoom", Q_RETURN_ARG(QVariant, opened), Q_ARG(QVariant, 4));
        QTRY_VERIFY(h.find("studyCenterSheet"));
        QTRY_COMPARE(h.text("compareTitle"), QString("Compare 2 Verses"));
        QCOMPARE(h.text("studyCenterReference"), studyViewsJohn + " 3:16");
        QCOMPARE(world.provider->selectedCount(), 2);
        // Close from the comparison closes the sheet.
        QVERIFY(h.click("compareClose"));
        QTRY_VERIFY(!h.find("studyCenterSheet"));
        // The compare action: the comparison alone in its sheet, closed by its Close.
        QMetaObject::invokeMethod(room, "openVersionComparison", Q_RETURN_ARG(QVariant, opened));
        QTRY_COMPARE(h.text("compareTitle"), QString("Compare 2 Verses"));
        QVERIFY(h.click("compareClose"));
        QTRY_VERIFY(!h.find("compareTitle"));

        // On the desktop: in the tool panel, the selection cleared; closing it hides the sidebar.
        room = h.call("openRoom", {true});
        QTRY_VERIFY(h.find("studyToolsCenter")); // the sidebar shows the study tools
        QMetaObject::invokeMethod(room, "openStudyRoom", Q_RETURN_ARG(QVariant, opened), Q_ARG(QVariant, 0));
        QTRY_VERIFY(h.find("studyRoomCenter"));
        QVERIFY(!h.find("studyToolsCenter"));
        QCOMPARE(world.provider->selectedCount(), 0);
        QCOMPARE(stateOf(h.find("studyRoomCenter"))->currentTab(), 0);
        // Compare's Close in the panel closes the panel, not the page.
        QVERIFY(h.click("studyTab4"));
        QTRY_VERIFY(h.find("compareClose"));
        QVERIFY(h.click("compareClose"));
        QTRY_VERIFY(!h.find("studyRoomCenter"));
        QVERIFY(!room->property("studySidebarVisible").toBool());
        QVERIFY(h.find("readerStudyRoom") == nullptr);
        // A view opened in the tool panel (the commentary action's) shows the sidebar again.
        h.call("openToolView", {QVariant::fromValue(room), QStringLiteral("someToolView")});
        QTRY_VERIFY(h.find("someToolView"));
        QVERIFY(room->property("studySidebarVisible").toBool());
        QMetaObject::invokeMethod(room, "closeDesktopToolPanel");
        QTRY_VERIFY(!h.find("someToolView"));
        // Shown again: no selection and no current verse.
        QMetaObject::invokeMethod(room, "toggleStudySidebar");
        QTRY_VERIFY(h.find("studyToolsNoVerse"));
    }
};

VELTRANE_TEST_MAIN(TestStudyViews)
#include "tst_studyviews.moc"
