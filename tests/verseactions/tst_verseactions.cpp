// The verse actions apart from their views: the order of the toolbar's quick-action rail, stored and
// read back; the toolbar's reference text, swatches and community passage; the passage labels of the
// verse card and the assistant; the desktop tool panel's position and size.

#include "TestSupport.h"
#include "pages/reader/DesktopToolPanelState.h"
#include "pages/reader/ReaderVerseActions.h"
#include "platform/PreferenceStore.h"
#include "providers/MainProvider.h"
#include "services/BookmarkManager.h"
#include "services/VerseToolbarService.h"
#include "widgets/reader/SelectionToolbar.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest/QtTest>

// Lets the rows of storedOrders_data() carry a whole stored value as a column, so that lists and a
// plain string fit the same test. It has to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(PreferenceStore::Value)

namespace {
// The order is written out and not taken from the service, so an unintended change of the defaults
// fails the tests. It holds 12 of the 15 actions, with "more" at index 3.
const QStringList defaultFront{"copy", "note", "share", "more", "commentary", "strongs",
                               "study_room", "compare", "ask_ai", "memorize", "image", "tag"};

QStringList ids(const QList<VerseActionDefinition> &actions)
{
    QStringList list;
    for (const VerseActionDefinition &action : actions)
        list << action.id;
    return list;
}

Verse verse(const char *book, int chapter, int number, const char *text = "", std::optional<int> end = std::nullopt)
{
    return Verse(QString::fromUtf8(book), chapter, number, QString::fromUtf8(text), end);
}

// "Genesis 1:3" or "Genesis 1:3-5" -> a verse of that book, chapter, number and end.
QList<Verse> verses(const QStringList &references)
{
    // The book part is greedy and may contain spaces, so "የዮሐንስ ወንጌል 3:14-15" splits into the
    // two-word book, 3, 14 and 15. The pattern is compiled once. A reference of another form would
    // yield an empty book and zeros without an error, so the rows must keep to this one.
    static const QRegularExpression pattern(QStringLiteral("^(.+) (\\d+):(\\d+)(?:-(\\d+))?$"));
    QList<Verse> list;
    for (const QString &reference : references) {
        const QRegularExpressionMatch m = pattern.match(reference);
        // The text gets two leading spaces and a final line break on purpose, which shows the
        // callers that trim it and those that pass it on as it is. The end is set only if the
        // fourth group took part in the match, so "Genesis 1:3" has no end and not an end of 0.
        list << Verse(m.captured(1), m.captured(2).toInt(), m.captured(3).toInt(), QStringLiteral("  Text of ") + reference + "\n",
                      m.hasCaptured(4) ? std::optional<int>(m.captured(4).toInt()) : std::nullopt);
    }
    return list;
}

// A change of the order: "front:<id>", "more:<id>", "reorder:<old>:<new>" or "reset".
void apply(VerseToolbarService &service, const QString &step)
{
    // The step is cut at its colons, so "reorder:-1:0" gives -1 and 0, and negative indexes can be
    // tested as well. Any first word not recognised below acts as a reset, so a misspelt step
    // changes the order instead of failing.
    const QStringList parts = step.split(':');
    if (parts[0] == "front")
        service.bringToFront(parts[1]);
    else if (parts[0] == "more")
        service.sendToMore(parts[1]);
    else if (parts[0] == "reorder")
        service.reorder(parts[1].toInt(), parts[2].toInt());
    else
        service.resetToDefaults();
}
} // namespace

class TestVerseActions : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The services hold on to the store they are given, so it lives in the fixture and not in
    // freshStore(). Asking for another store destroys this one; call it once per test, before the
    // service is made.
    std::unique_ptr<PreferenceStore> m_store;

    PreferenceStore &freshStore()
    {
        // The counter gives each store its own file, so an order saved by one test or data row is
        // not there when the next one starts.
        m_store = std::make_unique<PreferenceStore>(m_dir.filePath(QString::number(++m_stores) + ".json"));
        return *m_store;
    }
    int m_stores = 0;

private slots:
    // ---- the quick-action rail's order ----

    void defaultOrderAtStart()
    {
        VerseToolbarService service(freshStore());
        QCOMPARE(service.frontActionIds(), defaultFront);
        QCOMPARE(service.railActionIds(), defaultFront);
        // The remaining three come in the order of allActions(), and 12 + 3 gives the 15 checked
        // next.
        QCOMPARE(ids(service.getMoreActions()), QStringList({"community", "widget", "report"}));
        QCOMPARE(VerseToolbarService::allActions().size(), 15);
        QCOMPARE(VerseToolbarService::getAction("strongs")->label(), QStringLiteral("Strong's"));
        // An unknown id yields an empty result, so callers have to test it before they use the
        // action.
        QVERIFY(!VerseToolbarService::getAction("x"));
        QVERIFY(!m_store->contains(VerseToolbarService::storeKey)); // no default written back
    }

    // The order after the steps is stored and read back by a new service.
    void orderChanges_data()
    {
        QTest::addColumn<QStringList>("start");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("order");
        const QStringList abcd{"copy", "note", "share", "more"};
        QTest::newRow("bring to front") << defaultFront << QStringList{"front:report"}
                                        << QStringList{"copy", "note", "share", "report", "more", "commentary", "strongs",
                                                       "study_room", "compare", "ask_ai", "memorize", "image", "tag"};
        QTest::newRow("and back") << defaultFront << QStringList{"front:report", "more:report"} << defaultFront;
        // "commentary" stands at index 4, behind "more" at 3. Bringing it to the front takes it
        // out and puts it at the place of "more", so an action that is already in the rail moves
        // and is not doubled.
        QTest::newRow("already in the rail, after more")
            << defaultFront << QStringList{"front:commentary"}
            << QStringList{"copy", "note", "share", "commentary", "more", "strongs", "study_room", "compare", "ask_ai",
                           "memorize", "image", "tag"};
        // Without "more" in the order there is no place to insert before, so the action goes to
        // the end, and "more" is not added to the stored order.
        QTest::newRow("no more in the rail") << QStringList{"copy", "note"} << QStringList{"front:tag"}
                                             << QStringList{"copy", "note", "tag"};
        // The new index counts positions before the dragged entry is taken out. Moving 0 to 3
        // removes "copy", which shifts the target to 2, so "copy" lands after "share" and before
        // "more".
        QTest::newRow("drag forward") << abcd << QStringList{"reorder:0:3"} << QStringList{"note", "share", "copy", "more"};
        // Dragging back needs no such shift: the entries before the target keep their places when
        // index 3 is taken out.
        QTest::newRow("drag back") << abcd << QStringList{"reorder:3:0"} << QStringList{"more", "copy", "note", "share"};
        // The list's size, here 4, is a valid new index and means behind the last entry; after the
        // removal it becomes 3.
        QTest::newRow("drag to the end") << abcd << QStringList{"reorder:0:4"} << QStringList{"note", "share", "more", "copy"};
        QTest::newRow("reset") << abcd << QStringList{"more:copy", "reset"} << defaultFront;
    }
    void orderChanges()
    {
        QFETCH(QStringList, start);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, order);
        PreferenceStore &store = freshStore();
        // The order is stored before the service is made, as the service starts from what it finds
        // in the store.
        store.setStringList(VerseToolbarService::storeKey, start);
        VerseToolbarService service(store);
        QCOMPARE(service.frontActionIds(), start);
        for (const QString &step : steps)
            apply(service, step);
        QCOMPARE(service.frontActionIds(), order);
        QCOMPARE(store.getStringList(VerseToolbarService::storeKey), std::optional<QStringList>(order));
        // The second store reads the same file, so the first must have written its changes out
        // before it is opened; the order in memory would prove nothing about the disk.
        QVERIFY(store.flush());
        PreferenceStore reopened(store.filePath());
        QCOMPARE(VerseToolbarService(reopened).frontActionIds(), order);
    }

    void changesThatChangeNothing_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("unknown id to front") << "front:x";
        QTest::newRow("more to more") << "more:more";
        QTest::newRow("not in the rail to more") << "more:community";
        QTest::newRow("unknown id to more") << "more:x";
        QTest::newRow("negative index") << "reorder:-1:0";
        // The default order has indexes 0 to 11, so 12 is the first old index out of range. As a
        // new index 12 is still allowed, meaning the end, and therefore the next row uses 13.
        QTest::newRow("old index past the end") << "reorder:12:0";
        QTest::newRow("new index past the end") << "reorder:0:13";
        QTest::newRow("new index negative") << "reorder:1:-1";
    }
    void changesThatChangeNothing()
    {
        QFETCH(QString, step);
        VerseToolbarService service(freshStore());
        QSignalSpy changed(&service, &VerseToolbarService::changed);
        apply(service, step);
        // A change without effect must stay quiet in both ways: no signal, which would refresh the
        // views for nothing, and no stored entry, which would pin today's defaults for this user.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(service.frontActionIds(), defaultFront);
        QVERIFY(!m_store->contains(VerseToolbarService::storeKey));
    }

    void storedOrders_data()
    {
        QTest::addColumn<PreferenceStore::Value>("stored");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QStringList>("rail");
        // The unknown "x" is dropped. The order itself stays without "more", while the rail
        // appends it, so the two lists differ here although they agree in the rows below.
        QTest::newRow("unknown ids left out") << PreferenceStore::Value(QStringList{"share", "copy", "x"})
                                              << QStringList{"share", "copy"} << QStringList{"share", "copy", "more"};
        // The first occurrence of a repeated id keeps its place and the later one is left out.
        QTest::newRow("repeats left out") << PreferenceStore::Value(QStringList{"copy", "more", "copy"})
                                          << QStringList{"copy", "more"} << QStringList{"copy", "more"};
        // Once the unknown ids are gone nothing remains, and that counts as no order at all, so
        // the defaults apply, as they do for an empty list and for a value of another type.
        QTest::newRow("only unknown ids") << PreferenceStore::Value(QStringList{"x", "y"}) << defaultFront << defaultFront;
        QTest::newRow("empty") << PreferenceStore::Value(QStringList{}) << defaultFront << defaultFront;
        QTest::newRow("not a list") << PreferenceStore::Value(QStringLiteral("copy")) << defaultFront << defaultFront;
    }
    void storedOrders()
    {
        QFETCH(PreferenceStore::Value, stored);
        QFETCH(QStringList, order);
        QFETCH(QStringList, rail);
        PreferenceStore &store = freshStore();
        // setValue() takes a value of any stored type, which setStringList() could not do for the
        // row with a plain string.
        store.setValue(VerseToolbarService::storeKey, stored);
        VerseToolbarService service(store);
        QCOMPARE(service.frontActionIds(), order);
        QCOMPARE(service.railActionIds(), rail);
    }

    void everythingToMoreAndBack()
    {
        VerseToolbarService service(freshStore());
        // "more" is sent as well, but the service refuses it, so it remains as the single front
        // action.
        for (const VerseActionDefinition &action : VerseToolbarService::allActions())
            service.sendToMore(action.id);
        QCOMPARE(service.frontActionIds(), QStringList{"more"});
        QCOMPARE(service.getMoreActions().size(), 14);
        // The two mid() calls join the whole action list without index 3, which is "more": entries
        // 0 to 2 and those from 4 on. The sheet therefore lists its actions in the order of
        // allActions() and does not list itself.
        QCOMPARE(service.getMoreActions(), VerseToolbarService::allActions().mid(0, 3) + VerseToolbarService::allActions().mid(4));
        // Each action is inserted before "more", which is why "more" ends up last although it
        // stands fourth among the actions. It is left out of the loop, as it is in the rail
        // already.
        for (const VerseActionDefinition &action : VerseToolbarService::allActions())
            if (action.id != "more")
                service.bringToFront(action.id);
        QVERIFY(service.getMoreActions().isEmpty());
        QCOMPARE(service.frontActionIds().size(), 15);
        QCOMPARE(service.frontActionIds().last(), QStringLiteral("more"));
    }

    // A change is seen before it is stored.
    void changeNotifiesThenStores()
    {
        VerseToolbarService service(freshStore());
        // The start value is a list and not an empty optional, so finding it empty afterwards
        // proves both that the signal came and that nothing was stored at that time.
        std::optional<QStringList> storedWhenNotified = QStringList{"unset"};
        // Sender and receiver live in the same thread, so the lambda runs inside sendToMore() and
        // sees the store as it is at the moment of the signal.
        connect(&service, &VerseToolbarService::changed, this,
                [&] { storedWhenNotified = m_store->getStringList(VerseToolbarService::storeKey); });
        service.sendToMore("tag");
        QVERIFY(!storedWhenNotified);
        QVERIFY(!m_store->getStringList(VerseToolbarService::storeKey)->contains("tag"));
    }

    void oneInstanceFromThePreferenceStore()
    {
        // The temporary folders come first, so that the shared preference store works in them and
        // not in the user's own.
        testsupport::TestFolders folders;
        // An instance left from before would already have read its order; dropping it makes the
        // next instance() read the one stored here.
        VerseToolbarService::resetForTests();
        PreferenceStore::instance().setStringList(VerseToolbarService::storeKey, {"image", "more"});
        VerseToolbarService &service = VerseToolbarService::instance();
        QCOMPARE(&VerseToolbarService::instance(), &service);
        QCOMPARE(service.frontActionIds(), QStringList({"image", "more"}));
        // create() has to return the same object as instance(), or QML and C++ would each work on
        // an order of their own.
        QCOMPARE(VerseToolbarService::create(nullptr, nullptr), &service);
        // The shared instance goes before the temporary folders do, so a later test does not meet
        // this order or a store whose file is gone.
        VerseToolbarService::resetForTests();
    }

    // ---- the selection toolbar ----

    void referenceText_data()
    {
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("count");
        // Sorted, the numbers are 1, 2, 3 and 5: the first three form the run "1-3" and 5 stands
        // alone after a comma.
        QTest::newRow("runs of one chapter") << QStringList{"Genesis 1:3", "Genesis 1:1", "Genesis 1:2", "Genesis 1:5"}
                                             << "Genesis 1:1-3, 5" << "4 verses selected";
        // Verse 4 lies inside 3-5 and adds nothing to the reference, but it was selected as an
        // entry of its own, so the count is 2. The count is of entries, which is also why a single
        // range further down reads "1 verse selected".
        QTest::newRow("range and a verse inside it") << QStringList{"Genesis 1:3-5", "Genesis 1:4"} << "Genesis 1:3-5"
                                                     << "2 verses selected";
        // Verses are sorted within a chapter, but the chapters stay in the order in which they
        // were selected, so Exodus comes before Genesis.
        QTest::newRow("chapters in order of appearance") << QStringList{"Exodus 2:4", "Genesis 1:1"}
                                                         << "Exodus 2:4; Genesis 1:1" << "2 verses selected";
        QTest::newRow("book as the version spells it") << QStringList{"የዮሐንስ ወንጌል 3:14-15"} << "የዮሐንስ ወንጌል 3:14-15"
                                                       << "1 verse selected";
        QTest::newRow("nothing") << QStringList{} << "" << "0 verses selected";
    }
    void referenceText()
    {
        QFETCH(QStringList, selection);
        QFETCH(QString, reference);
        QFETCH(QString, count);
        QCOMPARE(SelectionToolbar::referenceText(verses(selection)), reference);
        QCOMPARE(SelectionToolbar::countText(selection.size()), count);
    }

    void swatches_data()
    {
        QTest::addColumn<QStringList>("selection");
        // 0 can stand for "no mark" because the marker colours are opaque, so their value is at
        // least 0xFF000000. The 64-bit type holds such values without a change of sign.
        QTest::addColumn<QList<qint64>>("colours"); // per selected verse, 0 for none
        QTest::addColumn<int>("swatch");            // -1 for none
        QTest::addColumn<bool>("canRemove");
        const qint64 blue = 0xFF42A5F5, green = 0xFF66BB6A;
        // The two marks differ, so no swatch is shown as chosen, yet both can be removed. A swatch
        // needs one colour on the whole selection; removing needs only one marked verse.
        QTest::newRow("two colours") << QStringList{"Genesis 1:1", "Genesis 1:2"} << QList<qint64>{blue, green} << -1 << true;
        QTest::newRow("both Blue") << QStringList{"Genesis 1:1", "Genesis 1:2"} << QList<qint64>{blue, blue} << 0 << true;
        QTest::newRow("one plain") << QStringList{"Genesis 1:1", "Genesis 1:2"} << QList<qint64>{green, 0} << -1 << true;
        QTest::newRow("none marked") << QStringList{"Genesis 1:1"} << QList<qint64>{0} << -1 << false;
        // The verse is marked with a colour that has no swatch: none is chosen, but the mark can
        // still be removed.
        QTest::newRow("colour outside the palette") << QStringList{"Genesis 1:1"} << QList<qint64>{0xFF000000} << -1 << true;
        // The mark is found only if the key includes the end of the range; the result 1 is the
        // place of green in the palette.
        QTest::newRow("range of a version") << QStringList{"የዮሐንስ ወንጌል 3:14-15"} << QList<qint64>{green} << 1 << true;
        QTest::newRow("no selection") << QStringList{} << QList<qint64>{} << -1 << false;
    }
    void swatches()
    {
        QFETCH(QStringList, selection);
        QFETCH(QList<qint64>, colours);
        QFETCH(int, swatch);
        QFETCH(bool, canRemove);
        const QList<Verse> selected = verses(selection);
        OrderedMap<QRgb> verseColors;
        // Unmarked verses get no entry at all, as in the real map, where a missing key and not a
        // zero colour means that there is no mark.
        for (qsizetype i = 0; i < selected.size(); ++i)
            if (colours[i])
                verseColors.insert(BookmarkManager::verseKey(selected[i]), QRgb(colours[i]));
        // An empty result becomes -1, so that it fits the column of plain numbers and cannot be
        // mistaken for swatch 0.
        QCOMPARE(SelectionToolbar::selectedSwatch(selected, verseColors).value_or(-1), swatch);
        QCOMPARE(SelectionToolbar::canRemoveHighlight(selected, verseColors), canRemove);
    }

    // Marking the selection through the provider is what the swatch then shows.
    void markedSelectionShowsItsSwatch()
    {
        testsupport::TestFolders folders;
        // The provider skips its initial load, since the verses come from verses() and only the
        // selection and the marks are used.
        MainProvider provider(MainProvider::InitialLoad::Skip);
        const QList<Verse> selection = verses({"የዮሐንስ ወንጌል 3:14-15", "የዮሐንስ ወንጌል 3:16"});
        for (const Verse &verse : selection)
            provider.toggleVerse(false, verse);
        provider.markSelectedVerses(BookmarkManager::markerColors().at(5));
        QVERIFY(provider.selectedVerses().isEmpty());
        // Marking has emptied the provider's selection, so the swatch is asked with the list kept
        // here. Both the range and the single verse must be found under their keys for 5 to come
        // back.
        QCOMPARE(SelectionToolbar::selectedSwatch(selection, provider.marks().verseColors()), std::optional<int>(5));
        QCOMPARE(SelectionToolbar::swatchLabel(5), QStringLiteral("Teal highlight"));
    }

    void checkMarkOnSwatches()
    {
        QVERIFY(SelectionToolbar::readsDark(BookmarkManager::markerColors().at(7))); // Brown: a white check mark
        QVERIFY(!SelectionToolbar::readsDark(BookmarkManager::markerColors().at(4))); // Orange: a black one
    }

    void labels()
    {
        QCOMPARE(SelectionToolbar::actionLabel("report", "am"), QStringLiteral("ሪፖርት ያድርጉ"));
        QCOMPARE(SelectionToolbar::actionLabel("report", "en"), QStringLiteral("Report"));
        // This label is the same English word under "am", so a label is not sure to change with
        // the language.
        QCOMPARE(SelectionToolbar::actionLabel("ask_ai", "am"), QStringLiteral("Ask"));
        QCOMPARE(SelectionToolbar::messageOr("am", "customize_actions", "Customize actions"), QStringLiteral("የድርጊቶች ቅደም ተከተል"));
        // A key without a message gives back the caller's text, so a missing translation shows
        // readable words and not the key or an empty label.
        QCOMPARE(SelectionToolbar::messageOr("en", "no_such_key", "Fallback"), QStringLiteral("Fallback"));
    }

    void communityPassage()
    {
        // The entries are given backwards, so the first verse, the reference and the text below
        // also show that the passage is put in order.
        QList<Verse> selection = verses({"Genesis 1:5", "Genesis 1:3-4", "Genesis 1:1"});
        const std::optional<QVariantMap> passage = SelectionToolbar::communityPassage(selection, "KJV");
        QVERIFY(passage);
        QCOMPARE(passage->value("book").toString(), QStringLiteral("Genesis"));
        QCOMPARE(passage->value("chapter").toInt(), 1);
        QCOMPARE(passage->value("verse").toInt(), 1);
        QCOMPARE(passage->value("version").toString(), QStringLiteral("KJV"));
        QCOMPARE(passage->value("reference").toString(), QStringLiteral("Genesis 1:1, 3-5"));
        // Each entry starts with its first number, so the range 3-4 has "3.". The text is not
        // trimmed: its two leading spaces follow the space after the dot, and its own line break
        // together with the separating one makes the blank line.
        QCOMPARE(passage->value("text").toString(),
                 QStringLiteral("1.   Text of Genesis 1:1\n\n3.   Text of Genesis 1:3-4\n\n5.   Text of Genesis 1:5\n"));

        QStringList twenty;
        for (int n = 1; n <= 20; ++n)
            twenty << QStringLiteral("Genesis 1:%1").arg(n);
        // A passage may hold up to 20 entries; the next line goes one over that.
        QVERIFY(SelectionToolbar::communityPassage(verses(twenty), "KJV"));
        // The operator appends to the list itself, so it holds 21 references from here on.
        QVERIFY(!SelectionToolbar::communityPassage(verses(twenty << "Genesis 1:21"), "KJV"));
        QVERIFY(!SelectionToolbar::communityPassage(verses({"Genesis 1:1", "Genesis 2:1"}), "KJV"));
        QVERIFY(!SelectionToolbar::communityPassage({}, "KJV"));
    }

    // ---- the passage labels of the verse card and the assistant ----

    void passageLabels_data()
    {
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("assistant");
        QTest::newRow("one verse") << QStringList{"Genesis 1:3"} << "en" << "Genesis 1:3" << "Genesis 1:3";
        QTest::newRow("one range entry") << QStringList{"Genesis 1:4-6"} << "en" << "Genesis 1:4-6" << "Genesis 1:4-6";
        // The label names the first and the last verse and leaves the gap at 4 unmentioned, unlike
        // the toolbar's reference, which would list 3 and 5 separately. The assistant's form
        // differs only in its en dash.
        QTest::newRow("in order") << QStringList{"Genesis 1:3", "Genesis 1:5"} << "en" << "Genesis 1:3-5" << "Genesis 1:3–5";
        QTest::newRow("selected backwards") << QStringList{"Genesis 1:5", "Genesis 1:3"} << "en" << "Genesis 1:3-5"
                                            << "Genesis 1:3–5";
        // The chapter is repeated after the dash because it changes, and the book is left out
        // because it does not.
        QTest::newRow("over a chapter boundary") << QStringList{"Genesis 1:31", "Genesis 2:1"} << "en" << "Genesis 1:31-2:1"
                                                 << "Genesis 1:31–2:1";
        QTest::newRow("first and last of a scattered selection") << QStringList{"Genesis 1:5", "Genesis 1:2", "Genesis 1:9"}
                                                                 << "en" << "Genesis 1:2-9" << "Genesis 1:2–9";
        // The last entry by its start is verse 4, but the range before it reaches 5. The label
        // must take the furthest end, or it would read 3-4.
        QTest::newRow("a range reaching past the last entry") << QStringList{"Genesis 1:3-5", "Genesis 1:4"} << "en"
                                                               << "Genesis 1:3-5" << "Genesis 1:3–5";
        // The order comes from the place of the books in the Bible, neither from the selection nor
        // from the alphabet, which would put Exodus first.
        QTest::newRow("canonical book order") << QStringList{"Exodus 1:2", "Genesis 50:26"} << "en"
                                              << "Genesis 50:26-Exodus 1:2" << "Genesis 50:26–Exodus 1:2";
        // The same rule has to work with the Amharic names, so the books must be recognised in the
        // language passed with them.
        QTest::newRow("Amharic books") << QStringList{"ኦሪት ዘጸአት 1:1", "ኦሪት ዘፍጥረት 50:26"} << "am"
                                       << "ኦሪት ዘፍጥረት 50:26-ኦሪት ዘጸአት 1:1" << "ኦሪት ዘፍጥረት 50:26–ኦሪት ዘጸአት 1:1";
        QTest::newRow("nothing") << QStringList{} << "en" << "" << "";
    }
    void passageLabels()
    {
        QFETCH(QStringList, selection);
        QFETCH(QString, language);
        QFETCH(QString, label);
        QFETCH(QString, assistant);
        QCOMPARE(ReaderVerseActions::passageLabel(verses(selection), language), label);
        QCOMPARE(ReaderVerseActions::assistantLabel(verses(selection), language), assistant);
    }

    void verseCardText()
    {
        const QList<Verse> selection = verses({"Genesis 1:5", "Genesis 1:3"});
        // Unlike the community passage, the card drops the spaces and line breaks around each text
        // and shows no verse numbers; a blank line separates the verses.
        QCOMPARE(ReaderVerseActions::verseCardText(selection, "en"),
                 QStringLiteral("Text of Genesis 1:3\n\nText of Genesis 1:5"));
        QCOMPARE(selection.first().verse(), 5); // the caller's selection keeps its order
    }

    void normalizedLanguages()
    {
        // Three codes pass unchanged. Any other, such as "gez" below, is to fall back to English.
        for (const char *kept : {"am", "om", "ti"})
            QCOMPARE(ReaderVerseActions::normalizedLanguage(kept), QString(kept));
        QCOMPARE(ReaderVerseActions::normalizedLanguage("gez"), QStringLiteral("en"));
    }

    // ---- the desktop tool panel ----

    // Each step is "left", "right", "bottom" (a move) or "drag:<delta>" in a window W x H; then the
    // extent kept and the extents shown.
    void toolPanel_data()
    {
        // The panel keeps one extent for all its positions. The side and bottom columns hold what
        // is shown for it in the given window, which can be less than what is kept.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<double>("extent");
        QTest::addColumn<double>("side");
        QTest::addColumn<double>("bottom");
        const QSizeF large(2000, 1200);
        QTest::newRow("at start") << QStringList{} << large << 420.0 << 420.0 << 420.0;
        // Dragging by -280 widens 420 to 700, which is too much for a panel below, so the move
        // itself cuts the kept extent to 520. Moving it back would not bring the 700 back.
        QTest::newRow("a wide side panel moved below") << QStringList{"drag:-280", "bottom"} << large << 520.0 << 520.0 << 520.0;
        // At the bottom a drag downwards makes the panel lower, from 420 to 220 at most; the move
        // to the side then raises the kept extent to 340.
        QTest::newRow("a low panel moved left") << QStringList{"bottom", "drag:200", "left"} << large << 340.0 << 340.0 << 340.0;
        // The small window limits what is shown, 290 of 500 and 186 of 300, both below the 320
        // where a drag would stop. The kept 420 is untouched, so a larger window shows it again.
        QTest::newRow("room below the minimum") << QStringList{} << QSizeF(500, 300) << 420.0 << 290.0 << 186.0;
        QTest::newRow("right handle dragged left widens") << QStringList{"drag:-50"} << large << 470.0 << 470.0 << 470.0;
        // The same drag of -50 widens the panel on the right to 470 but narrows the one on the
        // left to 370, because the handle lies on the side that faces the text.
        QTest::newRow("left handle dragged left narrows") << QStringList{"left", "drag:-50"} << large << 370.0 << 370.0 << 370.0;
        QTest::newRow("bottom handle dragged up grows") << QStringList{"bottom", "drag:-30"} << large << 450.0 << 450.0 << 450.0;
        // The drag keeps 650, yet 580 is shown at the side and 496 at the bottom: the limit for
        // dragging lies above the limit for showing.
        QTest::newRow("drag stops at the limit") << QStringList{"drag:-5000"} << QSizeF(1000, 800) << 650.0 << 580.0 << 496.0;
        QTest::newRow("drag stops at the minimum") << QStringList{"drag:5000"} << large << 320.0 << 320.0 << 320.0;
        // 420 + 400 would be 820; the drag stops at 680, and the panel below shows 620 of it.
        QTest::newRow("kept beyond what is shown") << QStringList{"bottom", "drag:-400"} << QSizeF(1000, 1000) << 680.0
                                                   << 580.0 << 620.0;
    }
    void toolPanel()
    {
        QFETCH(QStringList, steps);
        QFETCH(QSizeF, window);
        QFETCH(double, extent);
        QFETCH(double, side);
        QFETCH(double, bottom);
        DesktopToolPanelState panel;
        QCOMPARE(panel.position(), DesktopToolPanelState::Position::Right);
        for (const QString &step : steps) {
            // mid(5) drops "drag:" and leaves the signed distance. The window's size goes along
            // because the limits of a drag depend on it.
            if (step.startsWith("drag:"))
                panel.drag(step.mid(5).toDouble(), window.width(), window.height());
            else
                panel.setPosition(step == "left" ? DesktopToolPanelState::Position::Left
                                                 : step == "right" ? DesktopToolPanelState::Position::Right
                                                                   : DesktopToolPanelState::Position::Bottom);
        }
        QCOMPARE(panel.extent(), extent);
        // Both extents are computed from the kept one and the window alone, so they can be asked
        // for whatever side the panel is on.
        QCOMPARE(panel.sideExtent(window.width()), side);
        QCOMPARE(panel.bottomExtent(window.height()), bottom);
    }

    void toolPanelsOnTheDesktop()
    {
        QVERIFY(DesktopToolPanelState::useDesktopToolPanels(400)); // a desktop platform, whatever the width
    }
};

// These tests open no window, so the variant without a GUI application is enough, and they can run
// where there is no display.
VELTRANE_TEST_GUILESS_MAIN(TestVerseActions)
#include "tst_verseactions.moc"
