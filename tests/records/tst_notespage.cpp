// Notes: the notes page (search, folder and tag chips, the four orders, references read from note
// keys, sharing and export, delete) and the note editor (adding, editing from the page and from the
// reader, the tags field, the check of the note, a note deleted meanwhile); and the pages of notes
// and tags following their stores, whatever page made the change.

#include "RecordingShareService.h"
#include "TestSupport.h"
#include "pages/notes/NoteDialogState.h"
#include "pages/notes/NotesPageState.h"
#include "pages/marked/MarkedVersesPageState.h"
#include "pages/tags/TagManagementPageState.h"
#include "pages/tags/TagSelectorDialogState.h"
#include "platform/Clock.h"
#include "platform/PreferenceStore.h"
#include "providers/MainProvider.h"

#include <QtTest/QtTest>

using namespace testsupport;

namespace {
const QDateTime may1(QDate(2024, 5, 1), QTime(8, 0));

// Notes added a minute apart, in this order: key, text, title, folder, tags.
struct SampleNote
{
    // Book, chapter and verse joined by hyphens, with a closing verse for a range. A key of
    // another shape is still a valid note but has no reference.
    QString key;
    QString text;
    // When this is empty or blank, the page shows the reference in its place.
    QString title;
    QString folder;
    QStringList tags;
};

// Notes are stored in list order, so the last one is the most recently created and edited. On
// return the clock stands a minute past the last note.
void addNotes(MainProvider &provider, const QList<SampleNote> &notes)
{
    for (const SampleNote &note : notes) {
        provider.notes().add(note.key, note.text, note.folder, note.tags, note.title);
        // Without the step, all notes would share one timestamp and the orders by creation and by
        // edit could not be told apart.
        Clock::advanceForTests(60'000);
    }
}

// Reads the rows themselves, whereas column() goes through the model's named roles. std::invoke
// lets the caller pass a pointer to a data member or to a member function.
template<typename Row, typename Name>
QStringList namesOf(const RowListModel<Row> &model, Name name)
{
    QStringList names;
    for (const Row &row : model.rows())
        names.append(std::invoke(name, row));
    return names;
}

// The second and third notes have an empty and a blank title, so both must fall back to their
// reference. "Study" and "faith" occur twice, which shows whether the chips merge repeated names.
const QList<SampleNote> sampleNotes{
    {"Genesis-1-2", "the spirit moved", "Creation", "Study", {"faith"}},
    {"Genesis-10-1", "the nations", "", "Sermons", {"history"}},
    {"Genesis-2-4-7", "the garden", "  ", "", {}},
    {"Exodus-3-14", "I AM", "the name", "Study", {"faith", "names"}},
};
} // namespace

// Each test builds its own MainProvider without the initial load and fills the note store itself.
// Pages and editors receive that store through setNoteStore, and all changes they make go through
// it.
class TestNotesPage : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_folders = std::make_unique<TestFolders>();
        // The fixed start is what the "May 1, 2024" label in chipsAndRows relies on. The minutes
        // added by addNotes stay within the same day.
        Clock::setNowForTests(may1);
    }
    void cleanup()
    {
        Clock::resetForTests();
        m_folders.reset();
    }

    // A key is read from its end: the trailing two or three numeric parts are chapter, verse and
    // closing verse, and whatever precedes them is the book. That is why a book name may itself
    // contain hyphens.
    void references_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label"); // empty: none
        QTest::newRow("verse") << "Genesis-1-2" << "Genesis 1:2";
        QTest::newRow("range") << "Genesis-1-2-4" << "Genesis 1:2-4";
        QTest::newRow("book with blanks") << "1 Samuel-3-4" << "1 Samuel 3:4";
        QTest::newRow("book with a hyphen") << "Song-of-Songs-2-1" << "Song-of-Songs 2:1";
        QTest::newRow("Amharic") << "የዮሐንስ ወንጌል-3-14-15" << "የዮሐንስ ወንጌል 3:14-15";
        // Both parts are numbers, so nothing is left for the book and the key is no reference.
        QTest::newRow("no book") << "1-2" << "";
        // The leading hyphen leaves an empty book, which is accepted: the label then starts with
        // the blank that separates book and chapter.
        QTest::newRow("two numbers only after nothing") << "-1-2" << " 1:2";
        QTest::newRow("not numbers") << "Genesis-one-2" << "";
        QTest::newRow("a sign is not a digit") << "Genesis-+1-2" << "";
        QTest::newRow("a word") << "reflections" << "";
    }
    void references()
    {
        QFETCH(QString, key);
        QFETCH(QString, label);
        const std::optional<NoteReference> reference = NoteReference::tryParse(key);
        // A key without a reference is turned into an empty string, matching the empty labels in
        // the table.
        QCOMPARE(reference ? reference->label() : QString(), label);
    }

    void filtering_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QStringList>("titles"); // recently edited first
        // The titles show the fallbacks: the note's own title, then its reference, then "Untitled
        // note" for a key that is no verse. That last note has no metadata, hence no edit time,
        // and sorts to the end.
        QTest::newRow("everything") << "" << "" << "" << QStringList({"the name", "Genesis 2:4-7", "Genesis 10:1", "Creation", "Untitled note"});
        QTest::newRow("blanks only") << "   " << "" << "" << QStringList({"the name", "Genesis 2:4-7", "Genesis 10:1", "Creation", "Untitled note"});
        // Matching ignores case and accepts part of a word. The rows that follow show that title,
        // folder and tags are searched as well as the text.
        QTest::newRow("text") << "GARDEN" << "" << "" << QStringList{"Genesis 2:4-7"};
        QTest::newRow("title") << "creat" << "" << "" << QStringList{"Creation"};
        QTest::newRow("folder") << "sermons" << "" << "" << QStringList{"Genesis 10:1"};
        QTest::newRow("tag") << "histo" << "" << "" << QStringList{"Genesis 10:1"};
        // The trimmed query is matched against the readable reference as a plain piece of text, so
        // "genesis 1" finds Genesis 10:1 as well as Genesis 1:2, titled "Creation", but not
        // Genesis 2:4-7.
        QTest::newRow("book and chapter") << " genesis 1" << "" << "" << QStringList({"Genesis 10:1", "Creation"});
        QTest::newRow("folder chip") << "" << "Study" << "" << QStringList({"the name", "Creation"});
        QTest::newRow("tag chip") << "" << "" << "faith" << QStringList({"the name", "Creation"});
        // Chip and search must both hold: "faith" alone leaves two notes, and only one of them
        // mentions the spirit.
        QTest::newRow("tag chip and search") << "spirit" << "" << "faith" << QStringList{"Creation"};
    }
    void filtering()
    {
        QFETCH(QString, query);
        QFETCH(QString, folder);
        QFETCH(QString, tag);
        MainProvider provider(MainProvider::InitialLoad::Skip);
        // loadNotes replaces the whole set of notes, so it has to come before addNotes or the
        // sample notes would be lost.
        provider.notes().loadNotes(OJson::parse(R"({"reflections": "no verse, no metadata"})"));
        addNotes(provider, sampleNotes);
        NotesPageState page;
        testsupport::ModelTester notesTester(page.notes());
        testsupport::ModelTester chipsTester(page.chips());
        page.setNoteStore(&provider.notes());
        page.setQuery(query);
        if (!folder.isEmpty())
            page.toggleFolder(folder);
        if (!tag.isEmpty())
            page.toggleTag(tag);
        QTEST(column(page.notes(), "title"), "titles");
    }

    void sorting_data()
    {
        QTest::addColumn<NotesPageState::Sort>("sort");
        QTest::addColumn<QStringList>("keys");
        // Genesis-1-2 was created first but edited after all the others, so it leads here and
        // comes third by creation. The note without metadata has no times and goes last in both
        // orders.
        QTest::newRow("recently edited") << NotesPageState::Sort::Updated
                                         << QStringList({"Genesis-1-2", "Exodus-3-14", "Genesis-10-1", "reflections"});
        QTest::newRow("recently created") << NotesPageState::Sort::Created
                                          << QStringList({"Exodus-3-14", "Genesis-10-1", "Genesis-1-2", "reflections"});
        // Chapter 10 before chapter 2, by code units.
        QTest::newRow("scripture") << NotesPageState::Sort::Scripture
                                   << QStringList({"Exodus-3-14", "Genesis-10-1", "Genesis-1-2", "reflections"});
        // Sorted by the title as displayed: "Genesis 10:1" (its reference), "Name", "Untitled
        // note", "zeal".
        QTest::newRow("title") << NotesPageState::Sort::Title
                               << QStringList({"Genesis-10-1", "Exodus-3-14", "reflections", "Genesis-1-2"});
    }
    void sorting()
    {
        QFETCH(NotesPageState::Sort, sort);
        MainProvider provider(MainProvider::InitialLoad::Skip);
        provider.notes().loadNotes(OJson::parse(R"({"reflections": "no metadata"})"));
        addNotes(provider, {{"Genesis-1-2", "a", "zeal", "", {}}, {"Genesis-10-1", "b", "", "", {}}, {"Exodus-3-14", "c", "Name", "", {}}});
        // The edit must follow all the additions. It gives the oldest note the latest edit time,
        // which is what separates the first two orders.
        provider.notes().update("Genesis-1-2", "a, edited", "", {}, "zeal");
        NotesPageState page;
        page.setNoteStore(&provider.notes());
        page.setSort(sort);
        QTEST(column(page.notes(), "noteKey"), "keys");
        // The enum value doubles as the index into the labels, so reordering the enum means
        // reordering the labels too.
        QCOMPARE(NotesPageState::sortLabels().at(int(sort)),
                 QStringList({"Recently edited", "Recently created", "Scripture reference", "Title"}).at(int(sort)));
    }

    void chipsAndRows()
    {
        MainProvider provider(MainProvider::InitialLoad::Skip);
        addNotes(provider, sampleNotes);
        NotesPageState page;
        testsupport::ModelTester notesTester(page.notes());
        testsupport::ModelTester chipsTester(page.chips());
        page.setNoteStore(&provider.notes());
        QVERIFY(page.hasNotes());
        // Folders come before tags, each group sorted and without repeats. The note with no folder
        // adds no empty chip.
        QCOMPARE(column(page.chips(), "name"), QStringList({"Sermons", "Study", "faith", "history", "names"}));
        QCOMPARE(column(page.chips(), "kind"), QStringList({"folder", "folder", "tag", "tag", "tag"}));

        page.toggleFolder("Study");
        QVERIFY(page.hasFilter());
        // At most one chip filter is active at a time: choosing a tag clears the folder and
        // selects only the tag's chip.
        page.toggleTag("faith"); // replaces the folder filter
        QCOMPARE(page.folderFilter(), QString());
        QCOMPARE(page.tagFilter(), QString("faith"));
        QCOMPARE(column(page.chips(), "selected"), QStringList({"false", "false", "true", "false", "false"}));
        page.toggleTag("faith"); // again: cleared
        QVERIFY(!page.hasFilter());

        // The row is looked up by key because its position depends on the current order of the
        // page.
        const int row = int(column(page.notes(), "noteKey").indexOf("Exodus-3-14"));
        const QModelIndex exodus = page.notes()->index(row, 0);
        QCOMPARE(testsupport::value(exodus, "reference").toString(), QString("Exodus 3:14"));
        QCOMPARE(testsupport::value(exodus, "folder").toString(), QString("Study"));
        QCOMPARE(testsupport::value(exodus, "tags").toStringList(), QStringList({"faith", "names"}));
        QCOMPARE(testsupport::value(exodus, "updatedLabel").toString(), QString("May 1, 2024"));
        QVERIFY(testsupport::value(exodus, "canEdit").toBool());

        // A note without metadata or verse: no chips, no editing, the key as its reference.
        provider.notes().loadNotes(OJson::parse(R"({"reflections": "text"})"));
        // The page was not given the store again: it follows the reload by itself, and the only
        // remaining note is row 0.
        const QModelIndex loose = page.notes()->index(0, 0);
        QCOMPARE(testsupport::value(loose, "title").toString(), QString("Untitled note"));
        QCOMPARE(testsupport::value(loose, "reference").toString(), QString("reflections"));
        QVERIFY(!testsupport::value(loose, "hasMetadata").toBool());
        QVERIFY(!testsupport::value(loose, "canEdit").toBool());
        NoteDialogState dialog;
        dialog.setNoteStore(&provider.notes());
        // The editor applies the same rule as the row's canEdit: a key that cannot be read as a
        // verse is refused, so the caller must check the result.
        QVERIFY(!dialog.startForNote("reflections"));

        provider.notes().loadNotes(OJson::object());
        QVERIFY(!page.hasNotes());
    }

    void sharing()
    {
        // The service is not handed to the page. Creating it is enough for shared texts to arrive
        // here, so it has to outlive the shares below.
        RecordingShareService share;
        MainProvider provider(MainProvider::InitialLoad::Skip);
        addNotes(provider, {{"Genesis-1-2", "  the spirit moved\n", " Creation ", "Study", {"faith", "hope"}},
                            {"Genesis-2-4-7", "the garden", "", "", {}}});
        // Reloading brings in a note without metadata. The two other keys must be listed again, as
        // the load replaces all texts, while the titles, folders and tags stored by addNotes
        // remain.
        provider.notes().loadNotes(OJson::parse(R"({"Genesis-1-2": "  the spirit moved\n", "Genesis-2-4-7": "the garden", "loose": "x"})"));
        NotesPageState page;
        page.setNoteStore(&provider.notes());
        page.setSort(NotesPageState::Sort::Scripture);

        page.shareNote("Genesis-1-2");
        // The title is trimmed but the note's text is shared as stored. Of the three line breaks
        // before the tags, the first belongs to the note and the other two separate the tag line.
        QCOMPARE(share.sharedTexts.last(), QString("Creation\nGenesis 1:2\n  the spirit moved\n\n\n#faith #hope"));
        QCOMPARE(share.sharedSubjects.last(), QString("Creation"));
        page.shareNote("loose");
        // A note without a title of its own gets no title line in the text, only its key. The
        // subject still needs something to show and falls back to "Untitled note".
        QCOMPARE(share.sharedTexts.last(), QString("loose\nx"));
        QCOMPARE(share.sharedSubjects.last(), QString("Untitled note"));

        page.exportVisible();
        // The export follows the order on the page, here by scripture, and joins the notes with a
        // ruled separator. Genesis 2:4-7 has neither title nor tags, so both lines are left out.
        QCOMPARE(share.sharedTexts.last(), QString("Creation\nGenesis 1:2\n  the spirit moved\n\n\n#faith #hope\n\n---\n\n"
                                                   "Genesis 2:4-7\nthe garden\n\n---\n\nloose\nx"));
        QCOMPARE(share.sharedSubjects.last(), QString("Bible study notes"));
        page.setQuery("nothing matches");
        const qsizetype shared = share.sharedTexts.size();
        page.exportVisible(); // nothing visible: nothing shared
        QCOMPARE(share.sharedTexts.size(), shared);

        QCOMPARE(page.deleteQuestion("Genesis-2-4-7"), QString("Delete the note for Genesis 2:4-7?"));
        QCOMPARE(page.deleteQuestion("loose"), QString("Delete the note for loose?"));
        page.deleteNote("Genesis-2-4-7");
        // Deleting removes the text and the metadata together. Metadata left behind would pass the
        // old title and tags on to a later note with the same key.
        QVERIFY(!provider.notes().notes().contains("Genesis-2-4-7"));
        QVERIFY(!provider.notes().metadata().contains("Genesis-2-4-7"));
    }

    // ---- the note editor ----

    void addingANote()
    {
        MainProvider provider(MainProvider::InitialLoad::Skip);
        // The blanks around " Promises " must not reach the chips: the editor offers the trimmed
        // name, sorted among the folders already in use.
        addNotes(provider, {{"Exodus-1-1", "x", "", "Study", {}}, {"Exodus-1-2", "y", "", " Promises ", {}}});
        NoteDialogState dialog;
        testsupport::ModelTester foldersTester(dialog.folders());
        dialog.setNoteStore(&provider.notes());
        // No note exists under Genesis-1-2-4, so the editor starts in adding mode. The closing
        // verse 4 becomes part of the key as well as of the reference.
        dialog.startForVerse("Genesis", 1, 2, 4);
        QVERIFY(!dialog.editing());
        QCOMPARE(dialog.heading(), QString("Add note"));
        QCOMPARE(dialog.reference(), QString("Genesis 1:2-4"));
        QCOMPARE(column(dialog.folders(), "name"), QStringList({"Promises", "Study"}));

        dialog.setText("  \n ");
        // Text of blanks and line breaks counts as empty. save then returns false, sets the error
        // and leaves the store untouched.
        QVERIFY(!dialog.save());
        QCOMPARE(dialog.noteError(), QString("Please enter a note"));
        QVERIFY(!provider.notes().notes().contains("Genesis-1-2-4"));

        dialog.setText("  first line\nsecond line  ");
        dialog.chooseFolder("Study");
        // The field is split at commas, each part trimmed, and empty parts dropped. The second
        // "faith" is a repeat and disappears, while "Faith" stays because tags are compared with
        // case.
        dialog.setTags(" faith , , hope,faith, Faith ");
        dialog.setTitle(" Light ");
        QVERIFY(dialog.save());
        QCOMPARE(dialog.noteError(), QString());
        // Only the outer blanks are trimmed; the line break inside the note is kept.
        QCOMPARE(provider.notes().notes().value("Genesis-1-2-4"), QString("first line\nsecond line"));
        const NoteMetadata metadata = provider.notes().metadata().value("Genesis-1-2-4");
        QCOMPARE(metadata.title, QString("Light"));
        QCOMPARE(metadata.folder, QString("Study"));
        QCOMPARE(metadata.tags, QStringList({"faith", "hope", "Faith"}));
    }

    void editingANote()
    {
        MainProvider provider(MainProvider::InitialLoad::Skip);
        addNotes(provider, {{"Genesis-1-2", "old text", "Title", "Study", {"faith", "hope"}}});
        // addNotes has moved the clock on by a minute, so the creation time differs from the
        // present. Saving the edit must keep the first and set updatedAt to the second.
        const QDateTime created = provider.notes().metadata().value("Genesis-1-2").createdAt;

        // From the reader: the stored title, folder and tags are kept.
        NoteDialogState fromReader;
        fromReader.setNoteStore(&provider.notes());
        // startForVerse looks the verse up in the store: as a note exists under its key, the
        // editor opens for editing and fills in all the fields.
        fromReader.startForVerse("Genesis", 1, 2);
        QVERIFY(fromReader.editing());
        QCOMPARE(fromReader.heading(), QString("Edit note"));
        QCOMPARE(fromReader.text(), QString("old text"));
        QCOMPARE(fromReader.title(), QString("Title"));
        QCOMPARE(fromReader.folder(), QString("Study"));
        QCOMPARE(fromReader.tags(), QString("faith, hope"));
        fromReader.setText("new text");
        QVERIFY(fromReader.save());
        NoteMetadata metadata = provider.notes().metadata().value("Genesis-1-2");
        QCOMPARE(metadata.title, QString("Title"));
        QCOMPARE(metadata.tags, QStringList({"faith", "hope"}));
        QCOMPARE(metadata.createdAt, created);
        QCOMPARE(metadata.updatedAt, Clock::now());

        // From the page.
        NoteDialogState fromPage;
        fromPage.setNoteStore(&provider.notes());
        QVERIFY(fromPage.startForNote("Genesis-1-2"));
        QCOMPARE(fromPage.reference(), QString("Genesis 1:2"));
        QCOMPARE(fromPage.text(), QString("new text"));
        // Set before the note is removed, so the save below has to work from the editor's own text
        // and folder, as the store no longer holds either.
        fromPage.setFolder("Sermons");

        // Deleted meanwhile (another page, a restore): saving stores it again.
        provider.notes().remove("Genesis-1-2");
        QVERIFY(fromPage.save());
        QCOMPARE(provider.notes().notes().value("Genesis-1-2"), QString("new text"));
        QCOMPARE(provider.notes().metadata().value("Genesis-1-2").folder, QString("Sermons"));
    }

    // A change of the notes or the tags, made on one page, shows at once on every other page that
    // shows them: each follows the store it reads, never a signal of the reading state.
    void aChangeShowsOnEveryPageAtOnce_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("listed");     // the notes page's notes
        QTest::addColumn<QStringList>("chips");      // its folder and tag chips
        QTest::addColumn<QStringList>("folders");    // an open note editor's folder chips
        QTest::addColumn<QStringList>("tagPage");    // the tags of "Manage Tags" and the tag dialog
        // Tagging a verse leaves the notes alone, so that row expects the chips the page had
        // before the change.
        const QStringList before{"Study", "faith"};
        // The new note leads because it was edited last. Its tag "love" appears among the note
        // chips but not on the tag pages, which list the tags of the mark store.
        QTest::newRow("a note saved from the reader")
            << "save from the reader" << QStringList{"John-3-16", "Genesis-1-2"}
            << QStringList{"Gospels", "Study", "faith", "love"} << QStringList{"Gospels", "Study"} << QStringList{"old"};
        QTest::newRow("a note moved to another folder from the notes page")
            << "edit from the page" << QStringList{"Genesis-1-2"} << QStringList{"Sermons", "faith"}
            << QStringList{"Sermons"} << QStringList{"old"};
        QTest::newRow("a note deleted from the notes page")
            << "delete from the page" << QStringList{} << QStringList{} << QStringList{} << QStringList{"old"};
        QTest::newRow("a verse tagged from the saved verses page")
            << "tag a saved verse" << QStringList{"Genesis-1-2"} << before << QStringList{"Study"}
            << QStringList{"hope", "old"};
    }
    void aChangeShowsOnEveryPageAtOnce()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, chips);
        QFETCH(QStringList, folders);
        QFETCH(QStringList, tagPage);
        MainProvider provider(MainProvider::InitialLoad::Skip);
        addNotes(provider, {{"Genesis-1-2", "the spirit moved", "Creation", "Study", {"faith"}}});
        provider.marks().addUserTag("old");

        NotesPageState notesPage;
        notesPage.setNoteStore(&provider.notes());
        // No note is opened in this editor: its folder chips follow the store as soon as it is
        // set.
        NoteDialogState openEditor;
        openEditor.setNoteStore(&provider.notes());
        TagManagementPageState tagManager;
        tagManager.setMarkStore(&provider.marks());
        TagSelectorDialogState tagDialog;
        tagDialog.setMarkStore(&provider.marks());
        // Created after the setup, so it counts only signals caused by the change itself. The
        // final check expects none, which shows that the pages were updated without the provider's
        // signal.
        QSignalSpy readingState(&provider, &MainProvider::changed);

        if (change == "save from the reader") {
            // The page making the change is local to its branch and gone before the checks, so
            // what the other pages show can only have come through the shared store.
            NoteDialogState reader;
            reader.setNoteStore(&provider.notes());
            reader.startForVerse("John", 3, 16);
            reader.setText("love given");
            reader.setFolder("Gospels");
            reader.setTags("love");
            QVERIFY(reader.save());
        } else if (change == "edit from the page") {
            NoteDialogState editor;
            editor.setNoteStore(&provider.notes());
            QVERIFY(editor.startForNote("Genesis-1-2"));
            editor.setFolder("Sermons");
            QVERIFY(editor.save());
        } else if (change == "delete from the page") {
            notesPage.deleteNote("Genesis-1-2");
        } else {
            MarkedVersesPageState saved;
            saved.setMarkStore(&provider.marks());
            saved.applyTags("Genesis-1-1", {"hope"});
        }

        // No event loop runs between the change and these checks, so the pages must have been
        // updated by the time the changing call returned.
        QCOMPARE(namesOf(*notesPage.notes(), &NoteRow::noteKey), listed);
        QCOMPARE(notesPage.hasNotes(), !listed.isEmpty());
        QCOMPARE(namesOf(*notesPage.chips(), &Chip::name), chips);
        QCOMPARE(namesOf(*openEditor.folders(), &Chip::name), folders);
        QCOMPARE(namesOf(*tagManager.tags(), &TagUsage::name), tagPage);
        QCOMPARE(namesOf(*tagDialog.chips(), &Chip::name), tagPage);
        QCOMPARE(readingState.count(), 0);
    }

private:
    std::unique_ptr<TestFolders> m_folders;
};

VELTRANE_TEST_GUILESS_MAIN(TestNotesPage)
#include "tst_notespage.moc"
