// Memorization: the review schedule (grades, easiness, intervals, the next review across clock changes
// and year ends, what is due today), the stored list of cards, and the memorization page (the review
// pass, the tab counts, the All Verses tab).

#include "TestSupport.h"
#include "pages/memorization/MemorizationPageState.h"
#include "platform/Clock.h"
#include "platform/Json.h"
#include "platform/PreferenceStore.h"
#include "services/MemorizationService.h"

#include <QtTest/QtTest>

using namespace testsupport;

namespace {
// The text is read as local time, so the instant it stands for depends on the time zone in force
// at the call. Tests that set a zone must do so before calling this.
QDateTime at(const QString &text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Only these four names may appear in the test tables. Any other name gives the value-initialised
// grade from QHash::value rather than a test failure.
ReviewGrade gradeNamed(const QString &name)
{
    static const QHash<QString, ReviewGrade> grades{
        {"missed", ReviewGrade::Missed}, {"hard", ReviewGrade::Hard}, {"good", ReviewGrade::Good}, {"easy", ReviewGrade::Easy}};
    return grades.value(name);
}

// The schedule fields keep their defaults, so the card counts as never reviewed. addedAt comes
// from the test clock, so a test that cares about it sets the clock first.
MemorizationCard newCard(const QString &id = QStringLiteral("Genesis-1-1"))
{
    MemorizationCard card;
    card.id = id;
    card.reference = "Genesis 1:1";
    card.text = "In the beginning";
    card.version = "KJV";
    card.addedAt = Clock::now();
    return card;
}

// Going through toJson yields the stored form as editable JSON, so a test can spoil a single field
// before storing it, as dueOrderAndSummary does with nextReview.
OJson arrayOf(const QList<MemorizationCard> &cards)
{
    OJson array = OJson::array();
    for (const MemorizationCard &card : cards)
        array.push_back(card.toJson());
    return array;
}

// Writes straight to the preference the service reads, bypassing its add method. That way the list
// can hold schedules and malformed fields that adding a verse would not produce.
void storeArray(const OJson &array)
{
    PreferenceStore::instance().setString(MemorizationService::storeKey(), QString::fromUtf8(Json::dump(array)));
}

// Keeps the order of the cards, so comparing the result checks the sorting as well as the
// selection.
QStringList idsOf(const QList<MemorizationCard> &cards)
{
    QStringList ids;
    for (const MemorizationCard &card : cards)
        ids.append(card.id);
    return ids;
}
} // namespace

class TestMemorization : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around each test function and, for data-driven tests, around
    // each row. Tests such as addingAndRemoving rely on this, as they expect an empty list at the
    // start.
    void init() { m_folders = std::make_unique<TestFolders>(); }
    void cleanup()
    {
        // The test clock is global state. Without the reset, a time fixed by one test would carry
        // over into the next.
        Clock::resetForTests();
        m_folders.reset();
    }

    // ---- the schedule ----

    void grading_data()
    {
        // The three lists run parallel to the grades: entry i holds the state expected after grade
        // i, so each list needs as many entries as there are grades.
        QTest::addColumn<QString>("grades");
        QTest::addColumn<QList<int>>("repetitions");
        QTest::addColumn<QList<int>>("intervals");
        QTest::addColumn<QList<double>>("easiness");
        // The first two successful reviews give fixed intervals of 1 and 6 days. From the third
        // on, the last interval is multiplied by the easiness: 6 × 2.5 = 15.
        QTest::newRow("good x3") << "good good good" << QList<int>{1, 2, 3} << QList<int>{1, 6, 15}
                                 << QList<double>{2.5, 2.5, 2.5};
        // Each Easy adds 0.1. The third interval uses the easiness already raised by that same
        // review: 6 × 2.8 = 16.8, rounded to 17. The earlier 2.7 would give 16.2 and so 16.
        QTest::newRow("easy x3") << "easy easy easy" << QList<int>{1, 2, 3} << QList<int>{1, 6, 17}
                                 << QList<double>{2.6, 2.7, 2.8};
        // Each Missed takes off 0.54: 2.5, 1.96, 1.42. The third would reach 0.88 and is held at
        // the lower bound of 1.3.
        QTest::newRow("missed x3") << "missed missed missed" << QList<int>{0, 0, 0} << QList<int>{1, 1, 1}
                                   << QList<double>{1.96, 1.42, 1.3};
        // Hard counts as a failed recall: repetitions return to 0, the interval to 1 day, and
        // easiness drops by 0.32 to 2.18. The Good after it starts again at the first step but
        // does not win back the easiness.
        QTest::newRow("hard resets a run") << "good good good hard good" << QList<int>{1, 2, 3, 0, 1}
                                           << QList<int>{1, 6, 15, 1, 1} << QList<double>{2.5, 2.5, 2.5, 2.18, 2.18};
    }
    void grading()
    {
        QFETCH(QString, grades);
        QFETCH(QList<int>, repetitions);
        QFETCH(QList<int>, intervals);
        QFETCH(QList<double>, easiness);
        // The zone comes before the clock, because at() interprets its text in the current zone.
        TimeZoneScope zone("Europe/Berlin");
        Clock::setNowForTests(at("2024-05-01 09:00"));
        MemorizationCard card = newCard();
        const QStringList names = grades.split(' ');
        for (int i = 0; i < names.size(); ++i) {
            // review returns the graded card and leaves the one it is called on alone. Assigning
            // the result back is what carries repetitions, interval and easiness into the next
            // step.
            card = card.review(gradeNamed(names.at(i)));
            QCOMPARE(card.repetitions, repetitions.at(i));
            QCOMPARE(card.intervalDays, intervals.at(i));
            // Repeated additions of fractions such as 0.1 are not exact in binary, hence a
            // tolerance instead of equality.
            QVERIFY2(qAbs(card.easiness - easiness.at(i)) < 1e-9, qPrintable(QString::number(card.easiness)));
            QCOMPARE(*card.nextReview, Clock::now().addDays(intervals.at(i)));
            Clock::setNowForTests(*card.nextReview); // reviewed again once due
        }
    }

    // Both starting values lie close enough to a bound for one review to cross it: 4.95 + 0.1
    // would be 5.05 and is held at 5.0, while 1.4 − 0.54 would be 0.86 and is held at 1.3.
    void easinessBounds()
    {
        MemorizationCard card = newCard();
        card.easiness = 4.95;
        QCOMPARE(card.review(ReviewGrade::Easy).easiness, 5.0);
        card.easiness = 1.4;
        QCOMPARE(card.review(ReviewGrade::Missed).easiness, 1.3);
    }

    // Each row is a first Good, so the interval is one day. The rule under test is that a day
    // means the next calendar day at the same wall-clock time, however many hours lie between.
    void nextReviewAndDue_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("gradedAt");
        QTest::addColumn<QString>("nextReview");
        QTest::addColumn<bool>("dueTheSameDay");
        QTest::addColumn<QString>("startOfTomorrow");
        // Exactly 24 h later would be 23:30 the same day: the card would come back at once.
        QTest::newRow("fall-back day") << QByteArray("Europe/Berlin") << "2024-10-27 00:30" << "2024-10-28 00:30" << false
                                       << "2024-10-28 00:00";
        // Exactly 24 h later would be 00:30 on the day after: a day would be skipped.
        QTest::newRow("before spring-forward") << QByteArray("Europe/Berlin") << "2024-03-30 23:30" << "2024-03-31 23:30"
                                               << false << "2024-03-31 00:00";
        QTest::newRow("31 December") << QByteArray("Europe/Berlin") << "2024-12-31 10:00" << "2025-01-01 10:00" << false
                                     << "2025-01-01 00:00";
        // Chile moves its clocks at midnight: 8 September 2024 starts at 01:00.
        QTest::newRow("a day without midnight") << QByteArray("America/Santiago") << "2024-09-07 12:00"
                                                << "2024-09-08 12:00" << false << "2024-09-08 01:00";
    }
    void nextReviewAndDue()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, gradedAt);
        QFETCH(QString, nextReview);
        QFETCH(bool, dueTheSameDay);
        QFETCH(QString, startOfTomorrow);
        // Must stand before any at() call in this test, since both the clock and the expected
        // times are read in this zone.
        TimeZoneScope timeZone(zone);
        Clock::setNowForTests(at(gradedAt));
        const MemorizationCard reviewed = newCard().review(ReviewGrade::Good);
        QCOMPARE(*reviewed.nextReview, at(nextReview));
        QCOMPARE(reviewed.isDueToday(), dueTheSameDay);
        QCOMPARE(Clock::nextLocalMidnight(), at(startOfTomorrow));

        // Due until the start of tomorrow, not from then on.
        MemorizationCard card = newCard();
        // The two checks sit on either side of the limit: a minute before the next day begins is
        // still due today, the first instant of that day is not. In the Santiago row the limit is
        // 01:00, not midnight.
        card.nextReview = at(startOfTomorrow).addSecs(-60);
        QVERIFY(card.isDueToday());
        card.nextReview = at(startOfTomorrow);
        QVERIFY(!card.isDueToday());
    }

    void daysUntilReview_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("nextReview"); // empty: none
        QTest::addColumn<QString>("label");
        QTest::newRow("never reviewed") << "2024-05-01 20:00" << "" << "Due now";
        // Twelve hours ahead lies past midnight, so the card is not due today, yet no whole day
        // remains. The label therefore reads 0 days rather than "Due now".
        QTest::newRow("tomorrow morning") << "2024-05-01 20:00" << "2024-05-02 08:00" << "In 0 d";
        QTest::newRow("five days") << "2024-05-01 20:00" << "2024-05-06 20:00" << "In 5 d";
        QTest::newRow("overdue") << "2024-05-01 20:00" << "2024-04-20 20:00" << "Due now";
    }
    void daysUntilReview()
    {
        QFETCH(QString, now);
        QFETCH(QString, nextReview);
        TimeZoneScope zone("Europe/Berlin");
        Clock::setNowForTests(at(now));
        MemorizationCard card = newCard();
        // An empty column leaves nextReview unset, which is how a card that was never reviewed
        // looks.
        if (!nextReview.isEmpty())
            card.nextReview = at(nextReview);
        // The due flag decides first: an overdue card shows "Due now" whatever its day count.
        // QTEST compares with the "label" column of the current row.
        QTEST(MemorizationPageState::dueLabel(card.isDueToday(), card.daysUntilReview()), "label");
    }

    // ---- the stored list ----

    void addingAndRemoving()
    {
        // The clock stands still throughout, so all cards share one addedAt. The newest-first
        // order checked below therefore cannot come from comparing those times alone.
        Clock::setNowForTests(at("2024-05-01 09:00"));
        QCOMPARE(MemorizationService::loadAll().cards.size(), 0);
        QCOMPARE(MemorizationService::summary().saved, 0);

        // A verse range is identified by its first verse alone: the closing 5 appears neither in
        // the id nor in the reference.
        const Verse range("Genesis", 1, 3, "Let there be light", 5);
        QCOMPARE(MemorizationService::cardId(range), QString("Genesis-1-3"));
        QCOMPARE(MemorizationService::cardReference(range), QString("Genesis 1:3"));
        const MemorizationService::AddedVerses added = MemorizationService::addVerses(
            {Verse("Genesis", 1, 1, "In the beginning"), range}, "KJV");
        QCOMPARE(added.added, 2);
        QVERIFY(added.stored);
        QCOMPARE(MemorizationService::addedMessage(2), QString("2 verses added to memorization."));
        QCOMPARE(MemorizationService::addedMessage(1), QString("1 verse added to memorization."));
        QCOMPARE(MemorizationService::addedMessage(0), QString("Already in your memorization list."));

        // Giving the card a schedule before the snapshot makes the duplicate check below
        // meaningful: an add that replaced the card would reset its repetitions and next review,
        // and the lists would differ.
        MemorizationService::recordReview("Genesis-1-1", ReviewGrade::Good);
        const QList<MemorizationCard> before = MemorizationService::loadAll().cards;
        QCOMPARE(idsOf(before), QStringList({"Genesis-1-3", "Genesis-1-1"})); // newest first
        QCOMPARE(MemorizationService::add("Genesis-1-1", "Genesis 1:1", "again", "KJV"),
                 MemorizationService::AddResult::AlreadyThere);
        QCOMPARE(MemorizationService::loadAll().cards, before); // schedule and place unchanged
        // Another version spelling the book otherwise: another card.
        QCOMPARE(MemorizationService::add("ኦሪት ዘፍጥረት-1-1", "ኦሪት ዘፍጥረት 1:1", "…", "AMH"),
                 MemorizationService::AddResult::Added);

        QVERIFY(MemorizationService::recordReview("gone", ReviewGrade::Easy)); // nothing to store
        QVERIFY(MemorizationService::remove("Genesis-1-3"));
        QCOMPARE(idsOf(MemorizationService::loadAll().cards), QStringList({"ኦሪት ዘፍጥረት-1-1", "Genesis-1-1"}));
    }

    void storedForm()
    {
        // The 250 milliseconds show that fractions of a second survive storing. The stored text is
        // local time without an offset.
        Clock::setNowForTests(QDateTime(QDate(2024, 5, 1), QTime(9, 0, 0, 250)));
        MemorizationService::add("Genesis-1-1", "Genesis 1:1", "In the beginning", "KJV");
        // The whole string is compared, so the order of the keys, the defaults of a new card and
        // the explicit null for a missing review are all part of the stored form.
        QCOMPARE(PreferenceStore::instance().getString(MemorizationService::storeKey()),
                 QString(R"([{"id":"Genesis-1-1","reference":"Genesis 1:1","text":"In the beginning","version":"KJV",)"
                         R"("repetitions":0,"easiness":2.5,"intervalDays":1,"nextReview":null,)"
                         R"("addedAt":"2024-05-01T09:00:00.250"}])"));
        // Reading is lenient: absent easiness and intervalDays take the defaults 2.5 and 1, a
        // whole number written as 2.0 is accepted as repetitions, and microseconds are cut to
        // milliseconds, .123456 becoming .123.
        const MemorizationCard read = MemorizationCard::fromJson(*Json::parse(
            R"({"id":"a","reference":"r","text":"t","version":"v","addedAt":"2024-05-01T09:00:00.123456",
                "nextReview":"soon","repetitions":2.0})"));
        QCOMPARE(read.repetitions, 2);
        QCOMPARE(read.easiness, 2.5);
        QCOMPARE(read.intervalDays, 1);
        QVERIFY(!read.nextReview); // a text that does not parse: none
        QCOMPARE(read.addedAt, QDateTime(QDate(2024, 5, 1), QTime(9, 0, 0, 123)));
    }

    void dueOrderAndSummary()
    {
        TimeZoneScope zone("Europe/Berlin");
        Clock::setNowForTests(at("2024-05-01 20:00"));
        QList<MemorizationCard> cards;
        const QList<std::pair<QString, QString>> schedule{{"later today", "2024-05-01 22:00"},
                                                          {"new", ""},
                                                          {"tomorrow", "2024-05-02 08:00"},
                                                          {"earlier", "2024-04-30 10:00"},
                                                          {"unreadable date", ""}};
        for (const auto &[id, next] : schedule) {
            MemorizationCard card = newCard(id);
            if (!next.isEmpty())
                card.nextReview = at(next);
            cards.append(card);
        }
        OJson array = arrayOf(cards);
        // Index 4 is the last entry of the schedule above, so that list and this index must change
        // together.
        array[4]["nextReview"] = "soon"; // as another installation may have stored it
        storeArray(array);

        // Cards without a readable next review come first, in list order, then the others by time.
        // 22:00 counts although it is only 20:00, because the limit is the end of the day;
        // tomorrow's card is left out.
        QCOMPARE(idsOf(MemorizationService::dueToday()), QStringList({"new", "unreadable date", "earlier", "later today"}));
        const MemorizationService::Summary summary = MemorizationService::summary();
        QCOMPARE(summary.saved, 5);
        QCOMPARE(summary.due, 3); // the unparsable time is due on the page, not here
    }

    // ---- the page ----

    void reviewPass()
    {
        TimeZoneScope zone("Europe/Berlin");
        Clock::setNowForTests(at("2024-05-01 09:00"));
        // The newest card goes to the front, so adding them in reverse leaves Genesis-1-1 first.
        // The id doubles as the reference, which lets the test derive the expected text from
        // whatever card is shown.
        for (const QString &id : {"Genesis-1-3", "Genesis-1-2", "Genesis-1-1"})
            MemorizationService::add(id, id, "text of " + id, "KJV");
        MemorizationPageState page;
        testsupport::ModelTester cardsTester(page.allCards());
        // Holds only because the event loop has not run since the page was built. QTRY_VERIFY then
        // runs it until the load has finished.
        QVERIFY(page.loading());
        QTRY_VERIFY(!page.loading()); // the first load runs without being waited for
        QCOMPARE(page.reviewTabTitle(), QString("Review (3)"));
        QCOMPARE(page.allTabTitle(), QString("All Verses (3)"));
        QCOMPARE(page.position(), QString("1 / 3"));
        // Progress includes the card being shown, so a pass of three starts at one third, not at
        // zero.
        QCOMPARE(page.progress(), 1.0 / 3);

        page.grade(MemorizationPageState::Grade::Good); // hidden: no grade
        QCOMPARE(page.position(), QString("1 / 3"));
        const QString first = page.currentReference();
        page.toggleReveal();
        QVERIFY(page.revealed());
        QCOMPARE(page.currentText(), "text of " + first);
        page.grade(MemorizationPageState::Grade::Missed);
        page.grade(MemorizationPageState::Grade::Missed); // a second tap: the next card is hidden
        QCOMPARE(page.position(), QString("2 / 3"));
        QVERIFY(!page.revealed());
        QCOMPARE(page.reviewTabTitle(), QString("Review (3)")); // the counts of the last load

        page.toggleReveal();
        page.grade(MemorizationPageState::Grade::Good);
        page.toggleReveal();
        // Even the missed card is scheduled for tomorrow, so the reload finds nothing due, while
        // all three cards stay in the list.
        page.grade(MemorizationPageState::Grade::Easy); // the last card: a reload, nothing due
        QCOMPARE(page.dueCount(), 0);
        QCOMPARE(page.reviewTabTitle(), QString("Review (0)"));
        QCOMPARE(page.allTabTitle(), QString("All Verses (3)"));
    }

    void allCaughtUpAndRemoval()
    {
        TimeZoneScope zone("Europe/Berlin");
        Clock::setNowForTests(at("2024-05-01 09:00"));
        for (const QString &id : {"Genesis-1-2", "Genesis-1-1"})
            MemorizationService::add(id, id, "text", "KJV");
        // Missed leaves repetitions at 0 but schedules the card for tomorrow. So it is not due on
        // this page, and its row shows "0 reviews" together with "In 1 d".
        MemorizationService::recordReview("Genesis-1-2", ReviewGrade::Missed);
        MemorizationPageState page;
        testsupport::ModelTester cardsTester(page.allCards());
        // Loads at once, so the counts can be checked on the next line without waiting for the
        // load started by the constructor.
        page.load();
        QCOMPARE(page.dueCount(), 1);
        // Genesis-1-1 was added last and holds row 0, which puts the missed card in row 1.
        const QModelIndex missed = page.allCards()->index(1, 0);
        QCOMPARE(testsupport::value(missed, "reviewsLabel").toString(), QString("0 reviews"));
        QCOMPARE(testsupport::value(missed, "dueLabel").toString(), QString("In 1 d"));
        QCOMPARE(testsupport::value(page.allCards()->index(0, 0), "dueLabel").toString(), QString("Due now"));

        page.toggleReveal();
        page.grade(MemorizationPageState::Grade::Good);
        QCOMPARE(page.dueCount(), 0); // "All caught up!"
        QCOMPARE(page.reviewTabTitle(), QString("Review (0)"));

        // Removing a card during a pass reloads both lists and restarts the pass.
        Clock::advanceForTests(3LL * 24 * 3600 * 1000);
        // Three days outlast both one-day intervals, so both cards are due again. The page keeps
        // the counts of its last load, hence the explicit reload after moving the clock.
        page.load();
        QCOMPARE(page.dueCount(), 2);
        page.toggleReveal();
        page.grade(MemorizationPageState::Grade::Good);
        QCOMPARE(page.currentIndex(), 1);
        page.remove("Genesis-1-1");
        QCOMPARE(page.currentIndex(), 0);
        QCOMPARE(page.allTabTitle(), QString("All Verses (1)"));
    }

private:
    std::unique_ptr<TestFolders> m_folders;
};

VELTRANE_TEST_GUILESS_MAIN(TestMemorization)
#include "tst_memorization.moc"
