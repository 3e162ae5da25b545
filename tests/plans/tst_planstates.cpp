// The reading-plan views' state without a window: the labels and verses of readings, the active plan
// card's values, the schedule and day sheets, the create page's books and plan, and the start options.

#include "../readingstate/ReadingStateFixture.h"
#include "PlanCommunity.h"
#include "PlanFixture.h"
#include "pages/community/CommunityPeoplePages.h"
#include "pages/plans/ActivePlanCardState.h"
#include "pages/plans/CreateReadingPlanPageState.h"
#include "pages/plans/PlanReadings.h"
#include "pages/plans/PlanSheetStates.h"
#include "pages/plans/ReadingPlanPageState.h"
#include "pages/plans/StartPlanOptionsSheetState.h"
#include "providers/CommunityGroups.h"
#include "providers/CommunityProvider.h"
#include "providers/CommunitySocial.h"
#include "providers/FontProvider.h"
#include "utils/PlanReadingText.h"
#include "widgets/common/MessageHost.h"

using namespace plans;

namespace {
// The instant init() gives the clock. Plan starts are counted back from it, so a plan begun 2 days
// ago is on day 3. Noon leaves hours of room on both sides: a daylight saving change between the
// start and now shifts the start by an hour but not to another date.
const QDateTime planNoon(QDate(2025, 6, 10), QTime(12, 0));
constexpr qint64 planDayMsForTests = 24 * 3600 * 1000;

// The plan "p" of `days` days, active since `daysAgo` days with the completed days given.
void storeActivePlan(int daysAgo, const QList<int> &completed, const QString &groupType = "solo",
                     const QStringList &friends = {})
{
    // The tests call this after their PlanWorld exists, which brings the fresh store, and before
    // start(), so that the plan is in place when the provider loads.
    PreferenceStore &store = PreferenceStore::instance();
    // The id is added to the list already stored, so other active plans stay active.
    QStringList ids = store.getStringList("rp_active_ids").value_or(QStringList());
    ids.append("p");
    store.setStringList("rp_active_ids", ids);
    store.setInt("rp_start_p", planNoon.toMSecsSinceEpoch() - daysAgo * planDayMsForTests);
    // Completed days are stored as a list of texts and in the order given, which need not be
    // ascending.
    QStringList done;
    for (const int day : completed)
        done.append(QString::number(day));
    store.setStringList("rp_done_p", done);
    store.setString("rp_group_type_p", groupType);
    store.setStringList("rp_group_friends_p", friends);
}

QStringList labelsOf(const QAbstractItemModel *model)
{
    return column(model, "label");
}

} // namespace

// Drives the state objects behind the plan views through their setters, as the views would,
// against real providers. The clock, the preference store and the message host are shared by the
// whole process: a world brings its own fresh store, while init() and cleanup() take care of the
// other two. Marks, starts and loads finish in the event loop, so their results are awaited with
// QTRY checks or waitFor(), not read straight after the call.
class TestPlanStates : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and each of its data rows, so every row starts
    // from the same instant.
    void init() { Clock::setNowForTests(planNoon); }
    void cleanup()
    {
        // Runs after a failed test too, so neither the fixed time nor a message still showing
        // reaches the next one.
        Clock::resetForTests();
        MessageHost::instance().resetForTests();
    }

    // ---- readings ----

    void readingLabels_data()
    {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("geez");
        QTest::addColumn<QString>("label");
        QTest::newRow("en") << "Genesis 1" << "en" << false << "Genesis 1";
        // The last word is the chapter and everything before it the book, which is how a book of
        // three words stays whole. The flag for Ge'ez numerals changes nothing in English.
        QTest::newRow("three-word book") << "Song of Solomon 2" << "en" << true << "Song of Solomon 2";
        // A reading that splits into book and chapter is put together anew: outer blanks go and
        // "01" becomes 1. The three rows after this one do not end in a whole number and come back
        // exactly as given, blanks included.
        QTest::newRow("blanks and 01") << " Genesis 01 " << "en" << false << "Genesis 1";
        QTest::newRow("verse after a colon") << "John 3:16" << "en" << false << "John 3:16";
        QTest::newRow("one word") << " Genesis " << "en" << false << " Genesis ";
        QTest::newRow("chapter a word") << "Genesis one" << "am" << false << "Genesis one";
        QTest::newRow("am, Ge'ez") << "Genesis 3" << "am" << true << "ኦሪት ዘፍጥረት ፫";
        QTest::newRow("am, digits") << "Genesis 3" << "am" << false << "ኦሪት ዘፍጥረት 3";
        // ፲ is ten and ፪ is two, so chapter 12 is written with two signs.
        QTest::newRow("am, three words") << "Song of Solomon 12" << "am" << true << "መኃልየ መኃልይ ዘሰሎሞን ፲፪";
        // Asking for Ge'ez numerals has an effect for Amharic alone: Oromo here and Tigrinya in
        // the next row translate the book and keep the digits.
        QTest::newRow("om, Ge'ez asked") << "Genesis 3" << "om" << true << "Seera Uumamaa 3";
        QTest::newRow("ti, Ge'ez asked") << "1 Samuel 3" << "ti" << true << "1ይ ሳሙኤል 3";
        QTest::newRow("no such language") << "Genesis 3" << "xx" << false << "Genesis 3";
    }

    void readingLabels()
    {
        QFETCH(QString, reading);
        QFETCH(QString, language);
        QFETCH(bool, geez);
        QFETCH(QString, label);
        QCOMPARE(formatReadingText(reading, language, geez), label);
    }

    void readingVerses_data()
    {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("book"); // empty: no reading
        QTest::addColumn<int>("chapter");
        QTest::newRow("en") << "Song of Solomon 2" << "en" << "Song of Solomon" << 2;
        QTest::newRow("en, 01") << " Genesis 01 " << "en" << "Genesis" << 1;
        QTest::newRow("am") << "Genesis 3" << "am" << "ኦሪት ዘፍጥረት" << 3;
        QTest::newRow("om") << "Genesis 3" << "om" << "Seera Uumamaa" << 3;
        QTest::newRow("ti") << "Genesis 3" << "ti" << "ኦሪት ዘፍጥረት" << 3;
        // A language without book names of its own still gives a verse, under the English name; an
        // unreadable chapter, as in the next row, gives none at all.
        QTest::newRow("another language keeps English") << "Genesis 3" << "fr" << "Genesis" << 3;
        QTest::newRow("verse after a colon") << "John 3:16" << "en" << "" << 0;
    }

    void readingVerses()
    {
        QFETCH(QString, reading);
        QFETCH(QString, language);
        QFETCH(QString, book);
        QFETCH(int, chapter);
        const std::optional<Verse> verse = planReadingVerse(reading, language);
        // An empty book in the row stands for "no verse", and the row's chapter is then not looked
        // at.
        QCOMPARE(verse.has_value(), !book.isEmpty());
        // A reading names a whole chapter, so it leads to verse 1, with no text filled in.
        if (verse)
            QCOMPARE(*verse, Verse(book, chapter, 1, QString()));
    }

    // The selected version's language, else the first version's; the user's Ge'ez numerals.
    void readingsFollowTheSelectedVersion()
    {
        // The folders and the KJV file must be in place before the provider loads, since it reads
        // the versions then.
        readingstate::Fixture fixture;
        readingstate::Fixture::installKjv();
        auto reading = readingstate::loadedProvider();
        FontProvider fonts;
        fonts.setUseGeezNumbers(true);
        // PlanReadings takes no provider as an argument and finds both through what is provided.
        // The two handles must stay alive for that; being declared last, they are released before
        // the providers they point to.
        const auto providedReading = ProvidedInstance<MainProvider>::provideScoped(reading.get());
        const auto providedFonts = ProvidedInstance<FontProvider>::provideScoped(&fonts);
        // Installing the KJV does not select it: the Amharic version is still the selected one, so
        // the first labels are Amharic.
        QCOMPARE(reading->selectedVersion(), QString("AMH"));
        QCOMPARE(PlanReadings::label("Genesis 12"), QString("ኦሪት ዘፍጥረት ፲፪"));
        QCOMPARE(PlanReadings::verseFor("Genesis 12").value<Verse>(), Verse("ኦሪት ዘፍጥረት", 12, 1, QString()));
        waitFor(reading->setSelectedVersion("KJV"));
        // The same call now answers in English and with plain digits, though the Ge'ez setting is
        // still on.
        QCOMPARE(PlanReadings::label("Genesis 12"), QString("Genesis 12"));
        // Without a chapter there is no verse, which reaches QML as an invalid QVariant.
        QVERIFY(!PlanReadings::verseFor("Genesis").isValid());
    }

    // ---- the plan page ----

    // Before the plans have loaded: the default reminder, no plans; they fill in when loaded.
    void pageBeforeTheLoad()
    {
        QLocale::setDefault(QLocale::c()); // whose short time format has seconds, which are left out
        PlanWorld world;
        // make() returns without waiting, unlike start(), and nothing has run the event loop yet
        // when the next checks read the page.
        ReadingPlanProvider &provider = world.make();
        ReadingPlanPageState page;
        page.setProvider(&provider);
        QCOMPARE(page.catalogue()->rowCount(), 0);
        QCOMPARE(page.activePlans()->rowCount(), 0);
        // The store is fresh, so the time shown is the default, not a stored one.
        QCOMPARE(page.reminderSubtitle(), QString("For all active plans · 19:00"));
        QVERIFY(provider.reminderEnabled());
        // QTRY_COMPARE runs the event loop, which lets the load end. The two plans are the week
        // and the month of the small catalogue, and they arrive without a second setProvider().
        QTRY_COMPARE(page.catalogue()->rowCount(), 2);
        QLocale::setDefault(QLocale::system());
    }

    // ---- the active plan card ----

    void cardValues_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<QList<int>>("completed");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<int>("percentage");
        QTest::addColumn<int>("currentDay");
        QTest::addColumn<bool>("todayDone");
        QTest::addColumn<int>("nextDay");
        QTest::addColumn<QStringList>("nextReadings");
        QTest::newRow("all done") << 3 << 0 << QList<int>({3, 1, 2}) << true << 100 << 1 << true << 0 << QStringList();
        // 2 of 3 is 66.67 percent and shown as 66: the share is cut off, not rounded. Day 1 is
        // today and done, so the next open day is 3.
        QTest::newRow("two of three") << 3 << 0 << QList<int>({1, 2}) << false << 66 << 1 << true << 3 << QStringList{"Genesis 3"};
        QTest::newRow("one of three") << 3 << 2 << QList<int>{1} << false << 33 << 3 << false << 0 << QStringList();
        // Begun 4 days ago, the plan is on day 5. Days 1 to 4 are open as well, yet the next day
        // is looked for after today, which gives 6.
        QTest::newRow("day 5 done, 6 open") << 10 << 4 << QList<int>{5} << false << 10 << 5 << true << 6 << QStringList{"Genesis 6"};
        // Today open: no next day, even with later days open.
        QTest::newRow("today open") << 10 << 4 << QList<int>({1, 2}) << false << 20 << 5 << false << 0 << QStringList();
        // Today and every later day done, an earlier day open: no next day and not finished.
        QTest::newRow("only earlier open") << 4 << 2 << QList<int>({3, 4, 1}) << false << 75 << 3 << true << 0 << QStringList();
        // Exactly 29 is expected. In floating point 29 / 100.0 * 100 comes out just below 29 and
        // would be cut to 28, so a change to how the percentage is worked out can break this row
        // and leave the others passing.
        QTest::newRow("29 of 100") << 100 << 50 << [] { QList<int> d; for (int i = 1; i <= 29; ++i) d << i; return d; }()
                                   << false << 29 << 51 << false << 0 << QStringList();
    }

    void cardValues()
    {
        QFETCH(int, days);
        QFETCH(int, daysAgo);
        QFETCH(QList<int>, completed);
        QFETCH(bool, finished);
        QFETCH(int, percentage);
        QFETCH(int, currentDay);
        QFETCH(bool, todayDone);
        QFETCH(int, nextDay);
        QFETCH(QStringList, nextReadings);
        PlanWorld world;
        // Replaces the small catalogue that PlanWorld wrote. It has to happen before start(),
        // which loads the catalogue.
        world.assets.write(ReadingPlanProvider::catalogueAsset, QByteArray::fromStdString(OJson::array({numberedPlan("p", days)}).dump()));
        storeActivePlan(daysAgo, completed);
        ActivePlanCardState card;
        // Here the id is set before the provider; the badge test does it the other way round. The
        // card has to give the same values in both orders.
        card.setPlanId("p");
        card.setProvider(&world.start());
        QCOMPARE(card.finished(), finished);
        QCOMPARE(card.percentage(), percentage);
        QCOMPARE(card.currentDay(), currentDay);
        QCOMPARE(card.todayDone(), todayDone);
        QCOMPARE(card.nextDay(), nextDay);
        QCOMPARE(labelsOf(card.nextReadings()), nextReadings);
        // numberedPlan() gives day k the single reading "Genesis k", so today's label follows from
        // the current day.
        QCOMPARE(labelsOf(card.todayReadings()), QStringList{QStringLiteral("Genesis %1").arg(currentDay)});
        QCOMPARE(card.doneCount(), completed.size());
        // Finished days are counted wherever they lie in the plan: with only day 5 of 10 done, 1
        // is done and 9 remain.
        QCOMPARE(card.remaining(), days - completed.size());
        QCOMPARE(card.days()->rowCount(), days);
        QVERIFY(!card.missing());
    }

    void cardBadgesAndChips_data()
    {
        QTest::addColumn<QString>("groupType");
        QTest::addColumn<QStringList>("friends");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("badge");
        QTest::newRow("solo") << "solo" << QStringList() << "" << "";
        // With no friends listed the badge leaves the number out instead of showing a zero.
        QTest::newRow("friends, none listed") << "friends" << QStringList() << "friends" << "With Friends";
        QTest::newRow("two friends") << "friends" << QStringList({"a", "b"}) << "friends" << "With 2 friends";
        // A stored friend does not show in a community's badge, whose text is fixed.
        QTest::newRow("community") << "community" << QStringList{"a"} << "community" << "Community Cohort";
    }

    void cardBadgesAndChips()
    {
        QFETCH(QString, groupType);
        QFETCH(QStringList, friends);
        QFETCH(QString, kind);
        QFETCH(QString, badge);
        PlanWorld world;
        world.assets.write(ReadingPlanProvider::catalogueAsset, QByteArray::fromStdString(OJson::array({numberedPlan("p", 10)}).dump()));
        // Day 8 is done although the plan is only on day 3: completed days may lie ahead of today.
        storeActivePlan(2, {1, 8}, groupType, friends);
        ActivePlanCardState card;
        card.setProvider(&world.start());
        card.setPlanId("p");
        QCOMPARE(card.groupKind(), kind);
        QCOMPARE(card.groupBadge(), badge);
        // Chips 1 to 10; W2 over chip 8; done and current days marked.
        const PlanDayModel *chips = card.days();
        QCOMPARE(column(chips, "day"), QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
        QCOMPARE(column(chips, "weekLabel"), QStringList({"", "", "", "", "", "", "", "W2", "", ""}));
        QCOMPARE(column(chips, "completed"),
                 QStringList({"true", "false", "false", "false", "false", "false", "false", "true", "false", "false"}));
        // The column counts from 0, so index 2 is day 3, the current day of a plan begun 2 days
        // ago.
        QCOMPARE(column(chips, "current").indexOf("true"), 2);
    }

    // A mark changes the chips it touches, not the whole strip.
    void cardChipsChangeRowByRow()
    {
        PlanWorld world;
        world.assets.write(ReadingPlanProvider::catalogueAsset, QByteArray::fromStdString(OJson::array({numberedPlan("p", 365)}).dump()));
        storeActivePlan(0, {});
        ActivePlanCardState card;
        card.setProvider(&world.start());
        card.setPlanId("p");
        // The spies are attached once the chips are filled, so they count what the mark does and
        // not the first filling.
        QSignalSpy changedRows(card.days(), &QAbstractItemModel::dataChanged);
        QSignalSpy reset(card.days(), &QAbstractItemModel::modelReset);
        card.markDay(1);
        // The mark ends in the event loop, hence the wait. One signal is expected, and its row 0
        // is the chip of day 1.
        QTRY_COMPARE(changedRows.size(), 1);
        QCOMPARE(changedRows.first().at(0).toModelIndex().row(), 0);
        // A model reset would make a view throw away and rebuild all 365 chips, losing its place
        // in the strip.
        QCOMPARE(reset.size(), 0);
    }

    // A plan the catalogue lacks: its id as title, no progress, and "Abandon" ends it.
    void cardOfAMissingPlan()
    {
        PlanWorld world;
        // The store says "p" is active, but the small catalogue holds just "week" and "month", so
        // the card has an id without a plan.
        storeActivePlan(3, {1});
        ActivePlanCardState card;
        card.setProvider(&world.start());
        card.setPlanId("p");
        QVERIFY(card.missing());
        QCOMPARE(card.title(), QString("p"));
        QCOMPARE(card.titleAm(), QString());
        QVERIFY(!card.finished());
        QCOMPARE(card.days()->rowCount(), 0);
        // Abandoning works from the id alone, so a plan missing from the catalogue can still be
        // taken off the active list.
        waitFor(world.provider->abandonPlan(card.planId()));
        QVERIFY(!world.provider->hasActivePlans());
    }

    // A failing mark is told while the card exists; the day stays open.
    void failingMarksAreTold()
    {
        PlanWorld world;
        // From here on the recorded group-day marker throws an AppError with this text for each
        // call, the second mark below included.
        world.groupFailure = "Sign in to use communities.";
        ReadingPlanProvider &provider = world.start();
        // A shared plan is kept under "custom_group_" and the group's id, here "custom_group_g".
        // Marking a day of such a plan goes through the group-day marker, which a plan of the
        // user's own does not need.
        waitFor(provider.importSharedPlan("g", numberedPlan("x", 7)));
        auto card = std::make_unique<ActivePlanCardState>();
        card->setProvider(&provider);
        card->setPlanId("custom_group_g");
        card->markDay(1);
        QTRY_COMPARE(MessageHost::instance().current().value("text").toString(),
                     QString("Could not save progress: Sign in to use communities."));
        // The group is asked before the day is recorded, so a refusal leaves nothing to undo.
        QVERIFY(!provider.isDayCompleted("custom_group_g", 1));
        // Gone before the answer: nothing is told.
        MessageHost::instance().resetForTests();
        Gate gate;
        // The gate holds the next marker call and is taken out of the world by it. The order below
        // matters: the mark is asked for, the card is destroyed while the answer is pending, and
        // only then does the gate open and let the failure through. The card's part of the work
        // must not touch the destroyed object.
        world.groupGate = &gate;
        card->markDay(2);
        card.reset();
        gate.open();
        // That something does not happen cannot be awaited, so the event loop runs for a fixed
        // time. The host was emptied before the second mark, so a message found now could come
        // only from that one.
        QTest::qWait(50);
        QVERIFY(MessageHost::instance().current().isEmpty());
    }

    // ---- the sheets ----

    void scheduleAndDaySheets()
    {
        PlanWorld world;
        // The plan runs for 30 days but has entries for days 1, 2 and 4 alone. The schedule lists
        // the entries, while titles and limits go by totalDays.
        world.assets.write(ReadingPlanProvider::catalogueAsset, QByteArray::fromStdString(OJson::array({OJson::parse(
            R"({"id":"p","title":"Gospels","totalDays":30,"days":[{"day":1,"readings":["Matthew 1","Matthew 2","Matthew 3"]},)"
            R"({"day":2,"readings":["Matthew 4"]},{"day":4,"readings":["Mark 1"]}]})")}).dump()));
        storeActivePlan(0, {2});
        ReadingPlanProvider &provider = world.start();
        PlanScheduleState schedule;
        schedule.setProvider(&provider);
        schedule.setPlanId("p");
        QCOMPARE(schedule.subtitle(), QString("Gospels (30 Days)"));
        // Only the entries the plan has.
        QCOMPARE(column(schedule.days(), "day"), QStringList({"1", "2", "4"}));
        QCOMPARE(column(schedule.days(), "readingsLabel"),
                 QStringList({"Matthew 1 • Matthew 2 • Matthew 3", "Matthew 4", "Mark 1"}));
        QCOMPARE(column(schedule.days(), "completed"), QStringList({"false", "true", "false"}));

        PlanDaySheetState day;
        day.setProvider(&provider);
        day.setPlanId("p");
        // Day 3 lies within the 30 days and has no entry: the sheet shows no readings, and the day
        // can still be marked done and opened again.
        day.setDay(3);
        QCOMPARE(day.title(), QString("Day 3 of 30"));
        QCOMPARE(day.readings()->rowCount(), 0);
        QVERIFY(!day.done());
        day.toggle();
        QTRY_VERIFY(day.done());
        // The change of day 3 shows in no row, since the schedule has none for it, and the rows of
        // the other days keep their values.
        QCOMPARE(column(schedule.days(), "completed"), QStringList({"false", "true", "false"}));
        day.toggle();
        QTRY_VERIFY(!day.done());
        // Outside the plan's days the button changes nothing.
        day.setDay(31);
        // 31 is above totalDays. The short wait gives a mark that was wrongly started the time to
        // show up in the provider.
        day.toggle();
        QTest::qWait(20);
        QVERIFY(!provider.isDayCompleted("p", 31));
    }

    // ---- a group's plan ----

    // The days a group's answer lists as completed: whole numbers within the plan's days, each once at
    // its first place (a count of them is the page's "done of total"), in linear time however many.
    void groupAnswerCompletedDays_data()
    {
        // The raw JSON of the answer's "completed" value. An empty one means that the answer lacks
        // the key, which must give an empty list just as a value of the wrong type does.
        QTest::addColumn<QByteArray>("completed");
        QTest::addColumn<QList<int>>("days");
        QTest::newRow("absent") << QByteArray() << QList<int>();
        QTest::newRow("not a list") << QByteArray("3") << QList<int>();
        QTest::newRow("repeats keep the first place") << QByteArray("[3, 1, 3, 1, 2]") << QList<int>{3, 1, 2};
        // For a plan of 7 days, 0, -1 and 8 fall away, and 7 stays before 1: the answer's order is
        // kept, not sorted.
        QTest::newRow("outside the plan") << QByteArray("[0, -1, 8, 7, 1]") << QList<int>{7, 1};
        // 2^32 + 3 and 2^64 - 1 are no days, not days 3 and -1.
        QTest::newRow("beyond 32 and 64 bits") << QByteArray("[4294967299, 18446744073709551615, 5]") << QList<int>{5};
        // Each entry is judged by itself, so bad ones are skipped and 6 is still found. Neither
        // the text "4" nor true is converted to a number.
        QTest::newRow("not whole numbers") << QByteArray(R"([2.5, "4", null, true, [1], 6])") << QList<int>{6};
        // -350,000 to 349,999, each once, and repeats at the end.
        QByteArray many = "[";
        for (int day = -350'000; day < 350'000; ++day)
            many += QByteArray::number(day) + ',';
        many += "3, 1]";
        // Of the 700,002 entries only 1 to 7 are days of the plan. The closing 3 and 1 are repeats
        // and must not appear again at the end.
        QTest::newRow("700,000 entries") << many << QList<int>{1, 2, 3, 4, 5, 6, 7};
    }

    void groupAnswerCompletedDays()
    {
        QFETCH(QByteArray, completed);
        QFETCH(QList<int>, days);
        OJson answer = {{"joined", true}};
        if (!completed.isEmpty())
            answer["completed"] = OJson::parse(completed.toStdString());
        // The second argument is the length of the plan, the upper limit for a day; the lower
        // limit is 1.
        QCOMPARE(CommunityGroupPlanPageState::completedOf(answer, 7).days(), days);
    }

    // ---- the create page ----

    void createPageOffersTheLoadedBooks()
    {
        readingstate::Fixture fixture;
        // Exodus before Genesis in the file, and Psalms with one chapter loaded.
        OJson kjv = OJson::object();
        // The page counts the chapters present in the text, so Psalms with just chapter 23 counts
        // as 1 chapter, not as 23. One verse for each chapter is enough, as verses are not
        // counted.
        for (const auto &[book, chapters] : {std::pair{"Exodus", 40}, std::pair{"Genesis", 50}, std::pair{"Psalms", 0}}) {
            OJson chapterObject = OJson::object();
            for (int chapter = 1; chapter <= chapters; ++chapter)
                chapterObject[std::to_string(chapter)] = {{"1", "text"}};
            if (chapters == 0)
                chapterObject["23"] = {{"1", "The LORD is my shepherd"}};
            kjv[book] = chapterObject;
        }
        readingstate::Fixture::installKjv(QByteArray::fromStdString(kjv.dump()));
        auto reading = readingstate::loadedProvider();
        PlanRoads roads;
        fixture.assets().write(ReadingPlanProvider::catalogueAsset, smallCatalogue());
        // Both settings are stored before the provider starts, so it loads them: the reminder is
        // off, and the page offers hour 6.
        PreferenceStore::instance().setBool("rp_reminder_enabled", false);
        PreferenceStore::instance().setInt("rp_reminder_hour", 6);
        ReadingPlanProvider &provider = roads.start();

        CreateReadingPlanPageState page;
        page.setProvider(&provider);
        page.setReading(reading.get());
        QCOMPARE(page.reminderHour(), 6);
        // The built-in Amharic text: Amharic names, English readings.
        QCOMPARE(column(page.books(), "title").first(), QString("ኦሪት ዘፍጥረት"));
        QCOMPARE(column(page.books(), "english").first(), QString("Genesis"));
        // The page holds the reading provider and fills its list anew when the selected version
        // changes, without a second setReading().
        waitFor(reading->setSelectedVersion("KJV"));
        // The books come in the order of the Bible, not in that of the file, where Exodus stands
        // first.
        QCOMPARE(column(page.books(), "english"), QStringList({"Genesis", "Exodus", "Psalms"}));
        QCOMPARE(column(page.books(), "title"), QStringList({"Genesis", "Exodus", "Psalms"}));
        QCOMPARE(column(page.books(), "chapters"), QStringList({"50", "40", "1"}));
        QCOMPARE(page.summary(), QString("0 chapters · 0 days"));

        // Nothing chosen, or no name: the input error, nothing stored, the reminder untouched.
        page.setName("   ");
        // First refusal: a book is ticked, but a name of blanks counts as no name.
        page.toggleBook("Genesis");
        page.create();
        QCOMPARE(page.errorText(), QString("Enter a plan name and select at least one book."));
        page.setName("Beginnings");
        // Second refusal: the name is good, but toggling Genesis again unticks it, which leaves no
        // book.
        page.toggleBook("Genesis");
        page.create();
        QCOMPARE(page.errorText(), QString("Enter a plan name and select at least one book."));
        // Two refused attempts leave the count at 1, so that one call belongs to the setting up
        // and not to create().
        QCOMPARE(roads.reminderCalls.size(), 1);
        QVERIFY(!PreferenceStore::instance().contains("rp_custom_plans"));

        // Exodus is ticked before Genesis, yet the readings run from Genesis 1 to Exodus 40: the
        // order of the list decides, not the order of the clicks.
        page.toggleBook("Exodus");
        page.toggleBook("Genesis");
        page.setChaptersPerDay(3);
        // 50 chapters of Genesis and 40 of Exodus make 90, and at 3 a day that is 30 days.
        QCOMPARE(page.summary(), QString("90 chapters · 30 days"));
        QCOMPARE(page.readings().first(), QString("Genesis 1"));
        QCOMPARE(page.readings().last(), QString("Exodus 40"));
        QSignalSpy created(&page, &CreateReadingPlanPageState::created);
        page.create();
        // Saving ends later, so the signal is awaited. Its first argument is the id of the new
        // plan, which the provider must already know by then.
        QTRY_COMPARE(created.size(), 1);
        QVERIFY(page.busy()); // until the page closes
        const ReadingPlan *plan = provider.plan(created.first().first().toString());
        QVERIFY(plan);
        QCOMPARE(plan->title, QString("Beginnings"));
        QCOMPARE(plan->totalDays, 30);
        QCOMPARE(plan->days.first().readings, QStringList({"Genesis 1", "Genesis 2", "Genesis 3"}));
        // Day 30 takes readings 88 to 90. The first 50 are Genesis, so these are Exodus 38 to 40.
        QCOMPARE(plan->days.last().readings, QStringList({"Exodus 38", "Exodus 39", "Exodus 40"}));
        // Creating a plan only adds it to the plans on offer; it becomes active when the user
        // starts it.
        QVERIFY(!provider.isPlanActive(plan->id));
        // The reminder is on at the chosen time, also when it was off.
        QVERIFY(provider.reminderEnabled());
        QCOMPARE(provider.reminderHour(), 6);
    }

    void createPageCountsDays_data()
    {
        QTest::addColumn<int>("readings");
        QTest::addColumn<int>("perDay");
        QTest::addColumn<QString>("summary");
        // Days are rounded up: 25 chapters at 10 a day fill two days and leave 5 for a third. The
        // next row divides evenly and must not gain a day.
        QTest::newRow("25 at 10") << 25 << 10 << "25 chapters · 3 days";
        QTest::newRow("25 at 5") << 25 << 5 << "25 chapters · 5 days";
        // Fewer chapters than a day holds still make one day. The words stay plural for a count of
        // 1.
        QTest::newRow("1 at 4") << 1 << 4 << "1 chapters · 1 days";
    }

    void createPageCountsDays()
    {
        QFETCH(int, readings);
        QFETCH(int, perDay);
        QFETCH(QString, summary);
        readingstate::Fixture fixture;
        OJson kjv = OJson::object();
        for (int chapter = 1; chapter <= readings; ++chapter)
            kjv["Psalms"][std::to_string(chapter)] = {{"1", "text"}};
        readingstate::Fixture::installKjv(QByteArray::fromStdString(kjv.dump()));
        auto reading = readingstate::loadedProvider();
        waitFor(reading->setSelectedVersion("KJV"));
        // No plan provider is set: books and summary need the reading provider alone.
        CreateReadingPlanPageState page;
        page.setReading(reading.get());
        page.toggleBook("Psalms");
        page.setChaptersPerDay(perDay);
        QCOMPARE(page.summary(), summary);
    }

    // The plans could not be loaded: the page says the plan was not saved and may be tried again.
    void failedCreationSaysSo()
    {
        readingstate::Fixture fixture;
        readingstate::Fixture::installKjv();
        auto reading = readingstate::loadedProvider();
        waitFor(reading->setSelectedVersion("KJV"));
        // The text is not JSON, so the load of the plans fails and the provider has no list a new
        // plan could safely be added to.
        fixture.assets().write(ReadingPlanProvider::catalogueAsset, "not a catalogue");
        PlanRoads roads;
        CreateReadingPlanPageState page;
        page.setProvider(&roads.start());
        page.setReading(reading.get());
        page.setName("Plan");
        page.toggleBook("Exodus");
        page.create();
        // The page must stop being busy after a failure, or it could not be used for the second
        // try the message invites. After a success it stays busy instead, until it closes.
        QTRY_VERIFY(!page.busy());
        QCOMPARE(page.errorText(), QString("Could not save your plan. Please try again."));
        // The plan that could not be saved is not left behind in memory either.
        QVERIFY(roads.provider->plans().isEmpty());
    }

    // ---- the start options ----

    void startOptionsNeedAChoice_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("hasProfile");
        QTest::addColumn<bool>("choose"); // tick a friend / pick a community first
        QTest::addColumn<QString>("error");
        const QString choose = QStringLiteral("Choose people or a community before starting.");
        // In the two rows without a profile a choice is attempted and the start is still refused;
        // in the two with a profile it is the choice that is missing.
        QTest::newRow("friends without a profile") << "friends" << false << true << choose;
        QTest::newRow("no friend ticked") << "friends" << true << false << choose;
        QTest::newRow("no community picked") << "community" << true << false << choose;
        QTest::newRow("community without a profile") << "community" << false << true << choose;
    }

    void startOptionsNeedAChoice()
    {
        QFETCH(QString, mode);
        QFETCH(bool, hasProfile);
        QFETCH(bool, choose);
        QFETCH(QString, error);
        PlanWorld world;
        PlanCommunity community(hasProfile, {"Abebe"}, {{"Choir", true}});
        StartPlanOptionsSheetState options;
        options.setProvider(&world.start());
        options.setCommunity(community.state.get());
        options.setPlanId("week");
        QCOMPARE(options.heading(), QString("Start One Week"));
        options.setMode(mode);
        // Whether a profile is needed depends on the user's community state, not on the mode, and
        // is known before anything is ticked.
        QCOMPARE(options.needsProfile(), !hasProfile);
        if (choose) {
            // PlanCommunity makes friends only for a user with a profile, and the rows that choose
            // have none, so friendId() finds nobody and returns an empty id.
            options.toggleFriend(community.friendId("Abebe"));
            options.selectCommunity(community.communityId("Choir"));
        }
        options.start();
        QCOMPARE(options.errorText(), error);
        QVERIFY(!options.busy());
        // The check comes before any work: no request reaches the server and no plan becomes
        // active on this side.
        QCOMPARE(community.groupStarts().size(), 0);
        QVERIFY(!world.provider->hasActivePlans());
    }

    void startingAloneOrWithOthers()
    {
        PlanWorld world;
        ReadingPlanProvider &provider = world.start();
        PlanCommunity community(true, {"Abebe", "Sara"}, {{"Choir", true}, {"Elsewhere", false}, {"Youth", true}});
        const QString sara = community.friendId("Sara");
        const QString abebe = community.friendId("Abebe");
        const QString youth = community.communityId("Youth");
        // The lookups return an empty id for an unknown name. Stopping here shows a failed setup
        // as such, not as a wrong request further down.
        QVERIFY(!sara.isEmpty() && !abebe.isEmpty() && !youth.isEmpty());

        // Alone: started at once, solo.
        StartPlanOptionsSheetState solo;
        solo.setProvider(&provider);
        solo.setCommunity(community.state.get());
        solo.setPlanId("week");
        QSignalSpy soloStarted(&solo, &StartPlanOptionsSheetState::started);
        solo.start();
        // The signal is what closes the sheet, and it is sent once the start has ended.
        QTRY_COMPARE(soloStarted.size(), 1);
        QCOMPARE(provider.activeState("week")->groupType, QString("solo"));
        // Already active: left as it is, and the sheet closes.
        StartPlanOptionsSheetState again;
        // No community is set here: a start alone does not need one.
        again.setProvider(&provider);
        again.setPlanId("week");
        QSignalSpy againStarted(&again, &StartPlanOptionsSheetState::started);
        again.start();
        QTRY_COMPARE(againStarted.size(), 1);
        QCOMPARE(provider.activeState("week")->startDate, planNoon);

        // Only the communities the user is a member of; friends ticked, then a community chosen: the
        // friends are not sent.
        StartPlanOptionsSheetState group;
        group.setProvider(&provider);
        group.setCommunity(community.state.get());
        group.setPlanId("month");
        // "Elsewhere" is on the server, but the user has not joined it, so it is not offered.
        QCOMPARE(column(group.communities(), "name"), QStringList({"Choir", "Youth"}));
        group.setMode("friends");
        group.toggleFriend(sara);
        const QStringList friendNames = column(group.friends(), "name");
        const QStringList friendSelected = column(group.friends(), "selected");
        // The row is looked up by name, so the check does not depend on the order in which friends
        // are listed.
        QCOMPARE(friendSelected.at(friendNames.indexOf("Sara")), QString("true"));
        QCOMPARE(friendSelected.at(friendNames.indexOf("Abebe")), QString("false"));
        group.setMode("community");
        // Sara stays ticked while the mode changes. What is sent goes by the mode at the start, so
        // her id must be missing from the request below.
        group.selectCommunity(youth);
        QSignalSpy started(&group, &StartPlanOptionsSheetState::started);
        group.start();
        QTRY_COMPARE(started.size(), 1);
        // The list holds the group starts in the order received, so the last is the one just made.
        // The earlier starts alone sent none.
        const OJson sentToCommunity = community.groupStarts().last();
        QCOMPARE(sentToCommunity["community_id"], OJson(youth.toStdString()));
        QVERIFY(!sentToCommunity.contains("friends"));
        // The request carries the plan itself and not just a reference to it, so the other members
        // can get a plan their own catalogue lacks.
        QCOMPARE(sentToCommunity["plan"]["id"], OJson("month"));
        // Active under the group's id, not the catalogue plan's.
        QVERIFY(!provider.isPlanActive("month"));
        // Fetches the group back from the server, which gave it its id. The plan's id on this side
        // is built from that one.
        waitFor(community.state->people()->refreshSocial(true));
        QCOMPARE(community.state->groups()->groupPlans().size(), 1);
        const QString groupId = "custom_group_" + community.state->groups()->groupPlans()[0].id;
        QCOMPARE(provider.activeState(groupId)->groupType, QString("community"));
        QCOMPARE(provider.plan(groupId)->title, QString("One Month"));

        // With friends: the chosen friends and no community.
        StartPlanOptionsSheetState friends;
        friends.setProvider(&provider);
        friends.setCommunity(community.state.get());
        // "week" is already active alone. A group start of the same plan does not collide with it,
        // because the group's plan has an id of its own.
        friends.setPlanId("week");
        friends.setMode("friends");
        friends.toggleFriend(abebe);
        friends.toggleFriend(sara);
        QSignalSpy friendsStarted(&friends, &StartPlanOptionsSheetState::started);
        friends.start();
        QTRY_COMPARE(friendsStarted.size(), 1);
        // The request of the second group start. Its friends are the ids of both ticked people,
        // and the key for a community is left out altogether.
        const OJson sentToFriends = community.groupStarts().last();
        QCOMPARE(sentToFriends["friends"], OJson({abebe.toStdString(), sara.toStdString()}));
        QVERIFY(!sentToFriends.contains("community_id"));
        waitFor(community.state->people()->refreshSocial(true));
        QCOMPARE(community.state->groups()->groupPlans().size(), 2);
        // Both groups must have their plan active here, the earlier one included: the second start
        // replaces nothing.
        for (const CommunityGroupPlan &plan : community.state->groups()->groupPlans())
            QVERIFY(provider.isPlanActive("custom_group_" + plan.id));

        // A day of the group's plan is marked on the server first.
        ReadingPlanProvider marked(
            [&community](QString groupId, int day, bool complete) { return community.state->groups()->markGroupDay(groupId, day, complete); },
            [](bool, int, int) { return answerReminder(false, false); });
        // The spy is attached directly after construction, before the event loop runs again, so
        // the end of the load cannot be missed.
        QSignalSpy loaded(&marked, &ReadingPlanProvider::loadFinished);
        QVERIFY(loaded.wait(10000));
        waitFor(marked.markDayComplete(groupId, 1));
        QVERIFY(marked.isDayCompleted(groupId, 1));
        waitFor(community.state->people()->refreshSocial(true));
        // After the refresh the counts are the server's own: 1 for the group whose day was marked
        // and 0 for the other, so the mark reached the right group.
        for (const CommunityGroupPlan &plan : community.state->groups()->groupPlans())
            QCOMPARE(plan.completedDays, "custom_group_" + plan.id == groupId ? 1 : 0);
    }

    // A refused group start is shown as its text and the user may try again.
    void failedStartsAreShown()
    {
        PlanWorld world;
        PlanCommunity community(true, {"Abebe"}, {});
        // The prepared answer applies to the operation "group_start" alone. It is set up after the
        // community has signed in and loaded, so the start is the first request to meet it.
        QVERIFY(community.server.server().inject({{"path", "/biblesync/sync.php?action=community"}, {"op", "group_start"},
                                                  {"status", 403}, {"body", {{"ok", false}, {"error", "Not your friend."}}}}));
        StartPlanOptionsSheetState options;
        options.setProvider(&world.start());
        options.setCommunity(community.state.get());
        options.setPlanId("week");
        options.setMode("friends");
        options.toggleFriend(community.friendId("Abebe"));
        QSignalSpy started(&options, &StartPlanOptionsSheetState::started);
        options.start();
        // The text is the "error" value of the server's answer, shown unchanged and without a
        // prefix.
        QTRY_COMPARE(options.errorText(), QString("Not your friend."));
        QVERIFY(!options.busy());
        QCOMPARE(started.size(), 0);
        // The plan is activated only after the server has accepted the group, so a refusal leaves
        // no plan behind.
        QVERIFY(!world.provider->hasActivePlans());
        // A plan the records refuse: its reason.
        options.setPlanId("nowhere");
        options.setMode("solo");
        options.start();
        QTRY_COMPARE(options.errorText(), QString("Unknown plan"));
    }
};

VELTRANE_TEST_MAIN(TestPlanStates)
#include "tst_planstates.moc"
