// The notes page and note dialog, the memorization page and the prayer journal, offscreen on a real
// reading state: what a user does in them by clicking and typing, the reader's way in (the note of a
// verse key, "Memorize" and "Review"), stored records of which some cannot be read, and a store that
// cannot write (the dialog and the sheet close, the failed write is told, and the store keeps what was
// typed to write it later).

#include "FullDisk.h"
#include "RecordingShareService.h"
#include "RecordsViewsFixture.h"
#include "pages/memorization/MemorizationPageState.h"
#include "pages/notes/NoteDialogState.h"
#include "pages/notes/NotesPageState.h"
#include "pages/prayer/AddPrayerSheetState.h"
#include "pages/prayer/PrayerJournalPageState.h"
#include "platform/Folders.h"
#include "platform/PreferenceStore.h"
#include "services/MemorizationService.h"
#include "services/PrayerJournalService.h"
#include "services/UnwrittenRecords.h"
#include "styles/AppTheme.h"
#include "styles/Appearance.h"
#include "widgets/common/MessageHost.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>

using namespace recordsviews;

namespace {
// The menu item named `name` is shown in a menu that has finished opening and has been drawn since, so
// its items stand where a click will look for them (a busy machine lays them out a frame later).
bool menuOpen(RecordsViewsHarness &h, const QString &name)
{
    QQuickItem *item = h.find(name);
    QObject *menu = item ? item->property("menu").value<QObject *>() : nullptr;
    if (!menu || !menu->property("opened").toBool())
        return false;
    QSignalSpy drawn(&h.view, &QQuickWindow::frameSwapped);
    h.view.update();
    return drawn.wait(2000);
}

QObject *prayerSheet(const RecordsViewsHarness &h)
{
    QQuickItem *page = h.find(QStringLiteral("prayerJournalPage"));
    return page ? page->property("sheet").value<QObject *>() : nullptr;
}
// The prayer sheet has finished opening (it then gives the title field the keys).
bool prayerSheetOpen(const RecordsViewsHarness &h)
{
    QObject *sheet = prayerSheet(h);
    return sheet && sheet->property("opened").toBool();
}
// The prayer sheet has finished closing: its barrier no longer takes the clicks meant for the page.
bool prayerSheetGone(const RecordsViewsHarness &h)
{
    QObject *sheet = prayerSheet(h);
    return !sheet || !sheet->property("visible").toBool();
}

QString shownMessage()
{
    return MessageHost::instance().current().value(QStringLiteral("text")).toString();
}

// Makes the store's writes fail (no file may grow) until the returned fixture ends.
std::unique_ptr<testsupport::FullDisk> blockStoreWrites()
{
    PreferenceStore::instance().setBool(QStringLiteral("touched"), true);
    PreferenceStore::instance().flush();
    return std::make_unique<testsupport::FullDisk>(1, testsupport::FullDisk::Way::FileSizeLimit);
}

} // namespace

class TestPersonalRecordsViews : public QObject
{
    Q_OBJECT
private slots:
    void init() { MessageHost::instance().resetForTests(); }

    void notesPage()
    {
        RecordsViewsWorld world;
        RecordingShareService share;
        RecordsViewsHarness h;
        QVERIFY(h.exposed);
        h.call("openNotes");
        QTRY_VERIFY(h.find("notesEmptyState"));
        QCOMPARE(h.text("emptyStateTitle"), QString("Your reflections belong here"));

        // Notes saved elsewhere show at once; the chips are the folders, then the tags.
        addSampleNotes(*world.provider);
        QTRY_VERIFY(h.find("noteCard2"));
        QVERIFY(!h.find("notesEmptyState"));
        QCOMPARE(h.findWithin(h.find("noteCard0"), "noteTitle")->property("text").toString(), QString("John 3:16"));
        QCOMPARE(h.findWithin(h.find("noteCard2"), "noteTitle")->property("text").toString(), QString("Creation"));
        auto listed = [&] { return h.find("notesPage")->property("pageState").value<NotesPageState *>()->notes()->rowCount(); };

        // Exclusive chips: a tag replaces the folder; the same chip again clears it.
        QVERIFY(h.click("notesChip-folder-Study"));
        QTRY_COMPARE(listed(), 1);
        QVERIFY(!h.find("notesChipAll")->property("selected").toBool());
        QVERIFY(h.click("notesChip-tag-faith"));
        QTRY_COMPARE(listed(), 2);
        QVERIFY(!h.find("notesChip-folder-Study")->property("selected").toBool());
        QVERIFY(h.find("notesChip-tag-faith")->property("selected").toBool());
        QVERIFY(h.click("notesChip-tag-faith"));
        QTRY_COMPARE(listed(), 3);
        QVERIFY(h.find("notesChipAll")->property("selected").toBool());

        // Search over the reference; the clear button only while there is a query.
        QVERIFY(!h.find("notesSearchClear"));
        h.typeKeys("notesSearchField", "psalms 23");
        QTRY_COMPARE(listed(), 1);
        QVERIFY(h.click("notesSearchClear"));
        QTRY_COMPARE(listed(), 3);
        QCOMPARE(h.text("notesSearchField"), QString());
        h.typeKeys("notesSearchField", "nothing like it");
        QTRY_VERIFY(h.find("notesNoMatch"));
        QVERIFY(!h.find("notesExportButton")->isEnabled());
        QVERIFY(h.click("notesSearchClear"));
        QTRY_VERIFY(!h.find("notesNoMatch"));

        // The sort menu.
        QVERIFY(h.click("notesSortButton"));
        QTRY_VERIFY(menuOpen(h, "notesSort3"));
        QCOMPARE(h.text("notesSort3"), QString("Title"));
        QVERIFY(h.click("notesSort3"));
        QTRY_COMPARE(h.find("notesPage")->property("pageState").value<NotesPageState *>()->sort(), NotesPageState::Sort::Title);
        QTRY_COMPARE(h.findWithin(h.find("noteCard0"), "noteTitle")->property("text").toString(), QString("Creation"));

        // Export of the visible notes, and one note's share.
        QVERIFY(h.click("notesExportButton"));
        QCOMPARE(share.sharedSubjects, QStringList{"Bible study notes"});
        QVERIFY(h.clickWithin(h.find("noteCard0"), "noteActions"));
        QTRY_VERIFY(menuOpen(h, "noteShare"));
        QVERIFY(h.click("noteShare"));
        QTRY_COMPARE(share.sharedSubjects.size(), 2);
        QCOMPARE(share.sharedSubjects.last(), QString("Creation"));

        // Delete asks first.
        QTRY_VERIFY(!h.find("noteShare"));
        QVERIFY(h.clickWithin(h.find("noteCard0"), "noteActions"));
        QTRY_VERIFY(menuOpen(h, "noteDelete"));
        QVERIFY(h.click("noteDelete"));
        QTRY_VERIFY(h.find("noteDeleteQuestion"));
        QCOMPARE(h.text("noteDeleteQuestion"), QString("Delete the note for Genesis 1:1?"));
        QVERIFY(h.click("noteDeleteCancel"));
        QTRY_VERIFY(!h.find("noteDeleteQuestion"));
        QVERIFY(world.provider->notes().notes().contains("Genesis-1-1"));
        QVERIFY(h.clickWithin(h.find("noteCard0"), "noteActions"));
        QTRY_VERIFY(menuOpen(h, "noteDelete"));
        QVERIFY(h.click("noteDelete"));
        QTRY_VERIFY(h.find("noteDeleteConfirm"));
        QVERIFY(h.click("noteDeleteConfirm"));
        QTRY_COMPARE(listed(), 2);
        QVERIFY(!world.provider->notes().notes().contains("Genesis-1-1"));
    }

    void noteDialogFromThePage()
    {
        RecordsViewsWorld world;
        addSampleNotes(*world.provider);
        RecordsViewsHarness h;
        QVERIFY(h.exposed);
        h.call("openNotes");
        QTRY_VERIFY(h.find("noteCard2"));

        // A tap on a card edits it with its title, folder and tags.
        QVERIFY(h.clickWithin(h.find("noteCard2"), "noteText"));
        QTRY_VERIFY(h.find("noteDialogHeading"));
        QCOMPARE(h.text("noteDialogHeading"), QString("Edit note"));
        QCOMPARE(h.text("noteDialogReference"), QString("Genesis 1:1"));
        QCOMPARE(h.text("noteTitleField"), QString("Creation"));
        QCOMPARE(h.text("noteFolderField"), QString("Study"));
        QCOMPARE(h.text("noteTagsField"), QString("faith"));

        // A folder chip fills the folder field; a blank note is refused and the dialog stays.
        QVERIFY(h.click("noteFolderChip-Promises"));
        QTRY_COMPARE(h.text("noteFolderField"), QString("Promises"));
        h.retype("noteTextField", "   ");
        QVERIFY(h.click("noteDialogSave"));
        QTRY_VERIFY(h.find("noteFieldError"));
        QCOMPARE(h.text("noteFieldError"), QString("Please enter a note"));
        QVERIFY(h.find("noteDialogHeading"));

        h.retype("noteTextField", " Light before the sun  ");
        h.retype("noteTagsField", " hope, , faith,hope");
        QVERIFY(h.click("noteDialogSave"));
        QTRY_VERIFY(!h.find("noteDialogHeading"));
        QCOMPARE(world.provider->notes().notes().value("Genesis-1-1"), QString("Light before the sun"));
        const NoteMetadata *metadata = world.provider->notes().metadata().find("Genesis-1-1");
        QVERIFY(metadata);
        QCOMPARE(metadata->folder, QString("Promises"));
        QCOMPARE(metadata->tags, QStringList({"hope", "faith"}));
        QCOMPARE(metadata->title, QString("Creation"));
        QTRY_VERIFY(h.find("noteTag-hope"));

        // Cancel keeps the note as it was.
        QVERIFY(h.clickWithin(h.find("noteCard2"), "noteText"));
        QTRY_VERIFY(h.find("noteTextField"));
        h.retype("noteTextField", "changed");
        QVERIFY(h.click("noteDialogCancel"));
        QTRY_VERIFY(!h.find("noteDialogHeading"));
        QCOMPARE(world.provider->notes().notes().value("Genesis-1-1"), QString("Light before the sun"));
    }

    void noteDialogFromTheReader()
    {
        RecordsViewsWorld world;
        addSampleNotes(*world.provider);
        RecordsViewsHarness h;
        QVERIFY(h.exposed);
        h.call("openReaderRecords");
        QTRY_VERIFY(h.find("readerRecordsLayer"));

        // A verse without a note: "Add note".
        QVERIFY(h.callOn("readerRecordsLayer", "openNoteFor", "Exodus-1-1-2").toBool());
        QTRY_VERIFY(h.find("noteDialogHeading"));
        QCOMPARE(h.text("noteDialogHeading"), QString("Add note"));
        QCOMPARE(h.text("noteDialogReference"), QString("Exodus 1:1-2"));
        QCOMPARE(h.text("noteTitleField"), QString());
        h.typeKeys("noteTextField", "names");
        h.typeKeys("noteTagsField", "family");
        QVERIFY(h.click("noteDialogSave"));
        QTRY_VERIFY(!h.find("noteDialogHeading"));
        QCOMPARE(world.provider->notes().notes().value("Exodus-1-1-2"), QString("names"));
        QCOMPARE(world.provider->notes().metadata().find("Exodus-1-1-2")->tags, QStringList{"family"});

        // A verse with a note: "Edit note", its title, folder and tags kept.
        QVERIFY(h.callOn("readerRecordsLayer", "openNoteFor", "Psalms-23-1").toBool());
        QTRY_VERIFY(h.find("noteDialogHeading"));
        QCOMPARE(h.text("noteDialogHeading"), QString("Edit note"));
        QCOMPARE(h.text("noteFolderField"), QString("Promises"));
        QCOMPARE(h.text("noteTagsField"), QString("comfort, faith"));
        QVERIFY(h.click("noteDialogClose"));
        QTRY_VERIFY(!h.find("noteDialogHeading"));

        QVERIFY(!h.callOn("readerRecordsLayer", "openNoteFor", "not-a-verse").toBool());
        QVERIFY(!h.find("noteDialogHeading"));
    }

    void reviewPass()
    {
        RecordsViewsWorld world;
        for (const char *id : {"Genesis-1-1", "Genesis-1-2", "Genesis-1-3"})
            MemorizationService::add(id, QString(id).replace("Genesis-1-", "Genesis 1:"), "text of " + QString(id), "KJV");
        RecordsViewsHarness h;
        QVERIFY(h.exposed);
        h.call("openMemorization");
        QTRY_VERIFY(h.find("reviewPass"));
        QCOMPARE(h.text("memorizationReviewTab"), QString("Review (3)"));
        QCOMPARE(h.text("memorizationAllTab"), QString("All Verses (3)"));
        QVERIFY(!h.find("memorizationLoadProblem"));

        for (int pass = 1; pass <= 3; ++pass) {
            QCOMPARE(h.text("reviewPosition"), QString("%1 / 3").arg(pass));
            QVERIFY(h.find("reviewHint"));
            QVERIFY(!h.find("gradeGood"));
            QVERIFY(h.click("reviewCard"));
            QTRY_VERIFY(h.find("gradeGood"));
            QTRY_VERIFY(!h.find("reviewHidden"));
            QVERIFY(h.text("reviewText").startsWith("text of"));
            QCOMPARE(h.text("reviewVersion"), QString("KJV"));
            // The counts are those of the last load until the pass ends.
            QCOMPARE(h.text("memorizationReviewTab"), QString("Review (3)"));
            QVERIFY(h.click(pass == 2 ? "gradeMissed" : "gradeGood"));
            if (pass < 3)
                QTRY_VERIFY(!h.find("gradeGood"));
        }
        QTRY_VERIFY(h.find("reviewAllCaughtUp"));
        QCOMPARE(h.text("memorizationReviewTab"), QString("Review (0)"));
        QVERIFY(h.click("memorizationAllTab"));
        QTRY_VERIFY(h.inside("cardEntry2"));
        QCOMPARE(h.findWithin(h.find("cardEntry0"), "cardReviews")->property("label").toString(), QString("1 reviews"));
        QCOMPARE(h.findWithin(h.find("cardEntry0"), "cardDue")->property("label").toString(), QString("In 1 d"));
    }

    // The grades' labels read on their buttons whatever lies behind them: in glass the backdrop's light
    // bleeds show through the page, in the dark theme lighter than the page.
    void gradeLabelsReadOnTheirButtons_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("glass");
        QTest::addColumn<QColor>("bleed"); // laid over the backdrop; invalid: none
        QTest::newRow("light") << false << false << QColor();
        QTest::newRow("dark") << true << false << QColor();
        QTest::newRow("dark glass") << true << true << QColor();
        QTest::newRow("light glass") << false << true << QColor();
        QTest::newRow("dark glass over a warm bleed") << true << true << QColor(56, 45, 37);
    }
    void gradeLabelsReadOnTheirButtons()
    {
        QFETCH(bool, dark);
        QFETCH(bool, glass);
        QFETCH(QColor, bleed);
        RecordsViewsWorld world;
        world.colors.setThemeMode(dark ? Appearance::ThemeMode::Dark : Appearance::ThemeMode::Light);
        world.colors.setGlassUiEnabled(glass);
        MemorizationService::add("Genesis-1-1", "Genesis 1:1", "In the beginning", "KJV");
        RecordsViewsHarness h;
        QVERIFY(h.exposed);
        h.call("openMemorization");
        QTRY_VERIFY(h.find("reviewPass"));
        QVERIFY(h.click("reviewCard"));
        QTRY_VERIFY(h.find("gradeGood"));
        QTRY_VERIFY(!h.find("reviewHidden"));
        if (bleed.isValid()) {
            // The bleed as the backdrop shows it there, under the page's content.
            QQuickItem *page = h.find("memorizationPage");
            QQuickItem *content = h.find("reviewPass");
            while (content && content->parentItem() != page)
                content = content->parentItem();
            QVERIFY(content);
            QQmlComponent paint(qmlEngine(page));
            paint.setData("import QtQuick\nRectangle { anchors.fill: parent }", QUrl());
            auto *light = qobject_cast<QQuickItem *>(paint.createWithInitialProperties({{"color", bleed}}));
            QVERIFY(light);
            light->setParentItem(page);
            light->stackBefore(content);
            h.settle();
        }
        const QImage shot = h.view.grabWindow();
        for (const char *grade : {"gradeMissed", "gradeHard", "gradeGood", "gradeEasy"}) {
            const double contrast = labelContrast(shot, h.find(grade));
            QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("%1: %2:1").arg(grade).arg(contrast, 0, 'f', 2)));
        }
    }

    void removalDuringAPass()
    {
        RecordsViewsWorld world;
        for (const char *id : {"Genesis-1-1", "Genesis-1-2", "Genesis-1-3"})
            MemorizationService::add(id, id, "text", "KJV");
        RecordsViewsHarness h;
        QVERIFY(h.exposed);
        h.call("openMemorization");
        QTRY_VERIFY(h.find("reviewPass"));
        const QString graded = h.text("reviewReference");
        QVERIFY(h.click("reviewCard"));
        QTRY_VERIFY(h.find("gradeEasy"));
        QVERIFY(h.click("gradeEasy"));
        QTRY_COMPARE(h.text("reviewPosition"), QString("2 / 3"));

        // Removing a card still due reloads both lists and restarts the pass.
        QVERIFY(h.click("memorizationAllTab"));
        QTRY_VERIFY(h.inside("cardEntry2"));
        QQuickItem *dueEntry = nullptr;
        for (int row = 0; row < 3 && !dueEntry; ++row) {
            QQuickItem *entry = h.find(QString("cardEntry%1").arg(row));
            if (h.findWithin(entry, "cardReference")->property("text").toString() != graded)
                dueEntry = entry;
        }
        // The button's own signal: a press just after the tab switch may be taken by the list as the
        // start of a drag.
        QVERIFY(QMetaObject::invokeMethod(h.findWithin(dueEntry, "cardRemove"), "clicked"));
        QTRY_COMPARE(h.text("memorizationAllTab"), QString("All Verses (2)"));
        QCOMPARE(h.text("memorizationReviewTab"), QString("Review (1)"));
        QVERIFY(h.click("memorizationReviewTab"));
        QTRY_COMPARE(h.text("reviewPosition"), QString("1 / 1"));
        QVERIFY(h.find("reviewHidden"));

        QVERIFY(h.click("memorizationAllTab"));
        while (h.find("cardEntry0"))
            QVERIFY(QMetaObject::invokeMethod(h.findWithin(h.find("cardEntry0"), "cardRemove"), "clicked"));
        QTRY_VERIFY(h.find("allVersesEmpty"));
        QCOMPARE(h.text("memorizationReviewTab"), QString("Review (0)"));
    }

    void memorizeFromTheReader()
    {
        RecordsViewsWorld world;
        RecordsViewsHarness h;
        QVERIFY(h.exposed);
        h.call("openReaderRecords");
        QTRY_VERIFY(h.find("readerRecordsLayer"));
        const QList<Verse> verses = world.provider->verses();
        QVERIFY(verses.size() >= 2);
        auto select = [&] {
            world.provider->toggleVerse(false, verses.at(0));
            world.provider->toggleVerse(false, verses.at(1));
        };

        select();
        h.callOn("readerRecordsLayer", "addToMemorization");
        QTRY_VERIFY(h.find("memorizeMessageText"));
        QCOMPARE(h.text("memorizeMessageText"), QString("2 verses added to memorization."));
        QVERIFY(!world.provider->hasSelectedVerses());
        QCOMPARE(MemorizationService::loadAll().cards.size(), 2);

        select();
        h.callOn("readerRecordsLayer", "addToMemorization");
        QTRY_COMPARE(shownMessage(), QString("Already in your memorization list."));

        // "Review" opens the page.
        QVERIFY(h.click("memorizeReview"));
        QTRY_VERIFY(h.find("memorizationPage"));
        QTRY_COMPARE(h.text("memorizationReviewTab"), QString("Review (2)"));
        QVERIFY(!h.find("memorizeMessageText"));
        QTRY_VERIFY(!h.navigator()->property("busy").toBool());
        QVERIFY(h.click("memorizationBack"));
        QTRY_VERIFY(!h.find("memorizationPage"));
    }

    void prayerJournal_data()
    {
        QTest::addColumn<bool>("embedded");
        QTest::newRow("library tab") << true;
        QTest::newRow("own page") << false;
    }
    void prayerJournal()
    {
        QFETCH(bool, embedded);
        RecordsViewsWorld world;
        RecordsViewsHarness h;
        QVERIFY(h.exposed);
        h.call("openPrayer", embedded);
        QTRY_VERIFY(h.find("prayerActiveEmpty"));
        QCOMPARE(h.findWithin(h.find("prayerActiveEmpty"), "emptyStateTitle")->property("text").toString(),
                 QString("A space for prayer"));
        QCOMPARE(bool(h.find("prayerTitle")), !embedded);
        const QString activeTab = embedded ? "prayerActivePill" : "prayerActiveTab";
        const QString answeredTab = embedded ? "prayerAnsweredPill" : "prayerAnsweredTab";
        QCOMPARE(h.text(activeTab), QString("Active (0)"));
        h.find("prayerJournalPage")->setProperty("initialLinkedVerses", QStringList{"John 3:16", "Psalms 23:1"});

        // Add: a blank title does nothing; the sheet closes once the prayer is stored.
        QVERIFY(h.click(embedded ? "prayerAdd" : "prayerAddFab"));
        QTRY_VERIFY(prayerSheetOpen(h));
        QCOMPARE(h.text("prayerSheetHeading"), QString("Add Prayer"));
        QCOMPARE(h.text("prayerSheetSave"), QString("Save Prayer"));
        QVERIFY(!h.find("prayerAnswerNoteField"));
        QVERIFY(h.click("prayerSheetSave"));
        QVERIFY(h.find("prayerSheetSave"));
        QVERIFY(PrayerJournalService::load().entries.isEmpty());
        QVERIFY(h.click("prayerSheetVerseRemove1"));
        QTRY_VERIFY(!h.find("prayerSheetVerseRemove1"));
        h.typeKeys("prayerTitleField", "  Peace ");
        h.typeKeys("prayerBodyField", "for the family");
        QVERIFY(h.click("prayerSheetSave"));
        QTRY_VERIFY(prayerSheetGone(h));
        QTRY_VERIFY(h.find("activeCard0"));
        QCOMPARE(h.text(activeTab), QString("Active (1)"));
        QCOMPARE(h.text("prayerCardTitle"), QString("Peace"));
        QCOMPARE(h.text("prayerCardDate"), QString("Added 1/5/2024"));
        QVERIFY(h.find("prayerVerse-John 3:16"));
        QVERIFY(!h.find("prayerVerse-Psalms 23:1"));

        // Edit.
        QVERIFY(h.click("prayerMenu"));
        QTRY_VERIFY(menuOpen(h, "prayerEdit"));
        QCOMPARE(h.text("prayerEdit"), QString("Edit prayer"));
        QVERIFY(h.click("prayerEdit"));
        QTRY_VERIFY(prayerSheetOpen(h));
        QCOMPARE(h.text("prayerSheetHeading"), QString("Edit Prayer"));
        QCOMPARE(h.text("prayerSheetSave"), QString("Update Prayer"));
        QCOMPARE(h.text("prayerTitleField"), QString("Peace"));
        h.typeKeys("prayerTitleField", " at home");
        QVERIFY(h.click("prayerSheetSave"));
        QTRY_COMPARE(h.text("prayerCardTitle"), QString("Peace at home"));

        // Answer: to the other tab, whose menu offers the answer note.
        Clock::advanceForTests(2 * 24 * 3600 * 1000LL);
        QTRY_VERIFY(prayerSheetGone(h));
        QVERIFY(h.click("prayerMenu"));
        QTRY_VERIFY(menuOpen(h, "prayerMarkAnswered"));
        QVERIFY(h.click("prayerMarkAnswered"));
        QTRY_COMPARE(h.text(activeTab), QString("Active (0)"));
        QCOMPARE(h.text(answeredTab), QString("Answered (1)"));
        QVERIFY(h.click(answeredTab));
        QTRY_VERIFY(h.inside("answeredCard0"));
        QCOMPARE(h.text("prayerCardDate"), QString("Answered 3/5/2024"));
        QVERIFY(h.click("prayerMenu"));
        QTRY_VERIFY(menuOpen(h, "prayerEdit"));
        QCOMPARE(h.text("prayerEdit"), QString("Add answer note"));
        QVERIFY(!h.find("prayerMarkAnswered"));
        QVERIFY(h.click("prayerEdit"));
        QTRY_VERIFY(prayerSheetOpen(h));
        h.typeKeys("prayerAnswerNoteField", " Everyone came home ");
        QVERIFY(h.click("prayerSheetSave"));
        QTRY_VERIFY(h.find("prayerCardAnswerNote"));
        QCOMPARE(PrayerJournalService::load().entries.first().answerNote, QString("Everyone came home"));

        // Delete asks; cancel keeps it.
        QTRY_VERIFY(prayerSheetGone(h));
        QVERIFY(h.click("prayerMenu"));
        QTRY_VERIFY(menuOpen(h, "prayerDelete"));
        QVERIFY(h.click("prayerDelete"));
        QTRY_VERIFY(h.find("prayerDeleteCancel"));
        QVERIFY(h.click("prayerDeleteCancel"));
        QTRY_VERIFY(!h.find("prayerDeleteCancel"));
        QVERIFY(h.find("answeredCard0"));
        QVERIFY(h.click("prayerMenu"));
        QTRY_VERIFY(menuOpen(h, "prayerDelete"));
        QVERIFY(h.click("prayerDelete"));
        QTRY_VERIFY(h.find("prayerDeleteConfirm"));
        QVERIFY(h.click("prayerDeleteConfirm"));
        QTRY_VERIFY(h.find("prayerAnsweredEmpty"));
        QCOMPARE(h.findWithin(h.find("prayerAnsweredEmpty"), "emptyStateTitle")->property("text").toString(),
                 QString("Answered prayers"));
        QCOMPARE(h.text(answeredTab), QString("Answered (0)"));
        QVERIFY(PrayerJournalService::load().entries.isEmpty());
    }

    // Stored records of which some cannot be read: the pages load, show the good ones and say so.
    void unreadableRecords()
    {
        RecordsViewsWorld world;
        const OJson fixture = *Json::parse(readFile(testDataPath("records/damaged-records.json")));
        for (const QString key : {MemorizationService::storeKey(), PrayerJournalService::storeKey()})
            PreferenceStore::instance().setString(key, Json::toQ(fixture["values"][key.toStdString()]["v"].get<std::string>()));
        RecordsViewsHarness h;
        QVERIFY(h.exposed);

        h.call("openMemorization");
        QTRY_VERIFY(h.find("memorizationLoadProblem"));
        QCOMPARE(h.text("memorizationLoadProblem"), MemorizationPageState::unreadableMessage());
        QCOMPARE(h.text("memorizationAllTab"), QString("All Verses (2)"));
        QCOMPARE(h.text("memorizationReviewTab"), QString("Review (2)"));
        QCOMPARE(h.text("reviewReference"), QString("Genesis 1:1"));

        h.call("openPrayer", false);
        QTRY_VERIFY(h.find("prayerLoadProblem"));
        QCOMPARE(h.text("prayerLoadProblem"), PrayerJournalPageState::unreadableMessage());
        QCOMPARE(h.text("prayerActiveTab"), QString("Active (1)"));
        QCOMPARE(h.text("prayerAnsweredTab"), QString("Answered (1)"));
        QCOMPARE(h.findWithin(h.find("activeCard0"), "prayerCardTitle")->property("text").toString(), QString("Healing"));
    }

    // A store whose writes fail: neither the prayer sheet nor the note dialog waits for the write. The
    // sheet closes with the prayer listed, the failed write is told afterwards, and the prayer is
    // written, once, when the store writes again; the same for a note.
    void storeThatCannotWrite()
    {
        RecordsViewsWorld world;
        RecordsViewsHarness h;
        QVERIFY(h.exposed);
        auto blocked = blockStoreWrites();

        QSignalSpy prayerNotWritten(&UnwrittenRecords::instance(), &UnwrittenRecords::notWritten);
        h.call("openPrayer", true);
        QTRY_VERIFY(h.find("prayerAdd"));
        QVERIFY(h.click("prayerAdd"));
        QTRY_VERIFY(prayerSheetOpen(h));
        h.typeKeys("prayerTitleField", "Peace");
        QVERIFY(h.click("prayerSheetSave"));
        QTRY_VERIFY(!h.find("prayerSheetSave"));
        QTRY_COMPARE(h.text("prayerActivePill"), QString("Active (1)"));
        QTRY_COMPARE(prayerNotWritten.size(), 1);
        QCOMPARE(prayerNotWritten.takeFirst().value(0).toString(), AddPrayerSheetState::notSavedMessage());

        blocked.reset();
        QVERIFY(PreferenceStore::instance().flush());
        {
            PreferenceStore file(PreferenceStore::instance().filePath());
            const std::optional<OJson> prayers = Json::parse(file.getString(PrayerJournalService::storeKey()).value_or(QString()).toUtf8());
            QVERIFY(prayers && prayers->is_array());
            QCOMPARE(prayers->size(), size_t(1));
        }

        // A note is handed to the writer and the dialog closes; the failed write is told afterwards,
        // and the note is written once the store writes again.
        blocked = blockStoreWrites();
        QSignalSpy notWritten(&world.provider->notes(), &NoteStore::notWritten);
        h.call("openReaderRecords");
        QTRY_VERIFY(h.find("readerRecordsLayer"));
        QVERIFY(h.callOn("readerRecordsLayer", "openNoteFor", "Genesis-1-1").toBool());
        QTRY_VERIFY(h.find("noteTextField"));
        h.typeKeys("noteTextField", "A thought");
        QVERIFY(h.click("noteDialogSave"));
        QTRY_VERIFY(!h.find("noteDialogHeading"));
        QTRY_COMPARE(notWritten.size(), 1);
        QCOMPARE(world.provider->notes().notes().value("Genesis-1-1"), QString("A thought"));

        blocked.reset();
        QVERIFY(PreferenceStore::instance().flush());
        QCOMPARE(PreferenceStore::instance().members("verseNotes")->size(), size_t(1));
    }
};

VELTRANE_TEST_MAIN(TestPersonalRecordsViews)
#include "tst_personalrecordsviews.moc"
