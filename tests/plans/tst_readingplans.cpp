// Reading plans: the plan records and their JSON, the stored state (restore, migration), the day
// arithmetic on a set clock and zone, and the provider's commands with their failures.

#include "FullDisk.h"
#include "PlanFixture.h"
#include "TestSupport.h"
#include "platform/Folders.h"
#include "providers/CommunityGroups.h"
#include "providers/CommunityProvider.h"
#include "RecordingNotificationLayer.h"
#include "services/ProtectedBibleAsset.h"
#include "services/UnwrittenRecords.h"
#include "utils/PlanReadingText.h"

#include <QDir>

using namespace plans;

namespace {
const QDateTime tenAm(QDate(2025, 6, 10), QTime(10, 0));

QStringList planIds(const ReadingPlanProvider &provider)
{
    QStringList ids;
    for (const ReadingPlan &plan : provider.plans())
        ids.append(plan.id);
    return ids;
}

OJson parsed(const char *text)
{
    return OJson::parse(text);
}
} // namespace

class TestReadingPlans : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_zone = std::make_unique<TimeZoneScope>("Europe/Berlin");
        Clock::setNowForTests(tenAm);
        m_world = std::make_unique<PlanWorld>();
    }
    void cleanup()
    {
        m_world.reset();
        Clock::resetForTests();
        m_zone.reset();
    }

    // ---- the plan JSON ----

    void planJsonReadsAndWrites()
    {
        const ReadingPlan plan = ReadingPlan::fromJson(
            parsed(R"({"id":"p","title":"Psalms","totalDays":2,"days":[{"day":1,"readings":["Psalms 1","Psalms 2"]},{"day":2.0,"readings":[]}]})"));
        QCOMPARE(plan.titleAm, QString("Psalms"));
        QCOMPARE(plan.description, QString());
        QCOMPARE(plan.days.size(), 2);
        QCOMPARE(plan.days.at(0).readings, QStringList({"Psalms 1", "Psalms 2"}));
        QCOMPARE(plan.days.at(1).day, 2);
        QVERIFY(!plan.isCustom());
        // Written back with every member, in order.
        QCOMPARE(QString::fromStdString(plan.toJson().dump()),
                 QString(R"({"id":"p","title":"Psalms","titleAm":"Psalms","description":"","totalDays":2,)"
                         R"("days":[{"day":1,"readings":["Psalms 1","Psalms 2"]},{"day":2,"readings":[]}]})"));
        QCOMPARE(ReadingPlan::fromJson(plan.toJson()), plan);
        // Null reads as absent.
        const ReadingPlan nulls = ReadingPlan::fromJson(
            parsed(R"({"id":"custom_1","title":"T","titleAm":null,"description":null,"totalDays":1,"days":[]})"));
        QCOMPARE(nulls.titleAm, QString("T"));
        QVERIFY(nulls.isCustom());
        // A group's plan is shown as written: no control characters or bidirectional controls.
        const ReadingPlan shared = ReadingPlan::fromJson(
            {{"id", "custom_group_g"}, {"title", testsupport::withControls(QStringLiteral("Week"))}, {"titleAm", testsupport::withControls(QStringLiteral("ሳምንት"))},
             {"description", testsupport::withControls(QStringLiteral("One")) + "\n" + testsupport::withControls(QStringLiteral("Two"))}, {"totalDays", 1},
             {"days", {{{"day", 1}, {"readings", {testsupport::withControls(QStringLiteral("Psalms 1"))}}}}}});
        QCOMPARE(shared.title, QString("Week"));
        QCOMPARE(shared.titleAm, QString("ሳምንት"));
        QCOMPARE(shared.description, QString("One\nTwo"));
        QCOMPARE(shared.days.at(0).readings, QStringList({"Psalms 1"}));
        QCOMPARE(shared.id, QString("custom_group_g"));
    }

    void planJsonRefusals_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        const QString member = QStringLiteral("The plan's \"%1\" is missing or not valid.");
        const QString length = QStringLiteral("A reading plan lasts from 1 to 3660 days.");
        const QString dayNumber = QStringLiteral("A reading plan's days are numbered from 1 to 3660.");
        QTest::newRow("not an object") << QByteArray("[]") << "A reading plan must be a JSON object.";
        QTest::newRow("no id") << QByteArray(R"({"title":"T","totalDays":1,"days":[]})") << member.arg("id");
        QTest::newRow("totalDays text") << QByteArray(R"({"id":"p","title":"T","totalDays":"30","days":[]})")
                                        << member.arg("totalDays");
        QTest::newRow("totalDays fraction") << QByteArray(R"({"id":"p","title":"T","totalDays":1.5,"days":[]})")
                                            << member.arg("totalDays");
        QTest::newRow("titleAm number") << QByteArray(R"({"id":"p","title":"T","titleAm":3,"totalDays":1,"days":[]})")
                                        << member.arg("titleAm");
        QTest::newRow("days object") << QByteArray(R"({"id":"p","title":"T","totalDays":1,"days":{}})") << member.arg("days");
        QTest::newRow("day not an object") << QByteArray(R"({"id":"p","title":"T","totalDays":1,"days":[1]})")
                                           << member.arg("days");
        QTest::newRow("reading a number") << QByteArray(R"({"id":"p","title":"T","totalDays":1,"days":[{"day":1,"readings":["Genesis 1",2]}]})")
                                          << member.arg("readings");
        QTest::newRow("no readings") << QByteArray(R"({"id":"p","title":"T","totalDays":1,"days":[{"day":1}]})")
                                     << member.arg("readings");
        QTest::newRow("no days") << QByteArray(R"({"id":"p","title":"T","totalDays":1,"days":[{"day":0,"readings":[]}]})")
                                 << dayNumber;
        QTest::newRow("zero days") << QByteArray(R"({"id":"p","title":"T","totalDays":0,"days":[]})") << length;
        QTest::newRow("negative days") << QByteArray(R"({"id":"p","title":"T","totalDays":-3,"days":[]})") << length;
        QTest::newRow("over ten years") << QByteArray(R"({"id":"p","title":"T","totalDays":3661,"days":[]})") << length;
        QTest::newRow("day past ten years")
            << QByteArray(R"({"id":"p","title":"T","totalDays":5,"days":[{"day":99999999999,"readings":[]}]})") << dayNumber;
        OJson many = numberedPlan("p", 10);
        many["days"] = OJson::array();
        for (int i = 0; i < ReadingPlan::maxDays + 1; ++i)
            many["days"].push_back({{"day", 1}, {"readings", OJson::array()}});
        QTest::newRow("too many entries") << QByteArray::fromStdString(many.dump()) << length;
    }

    void planJsonRefusals()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        try {
            ReadingPlan::fromJson(OJson::parse(json.toStdString()));
            QFAIL("the plan was read");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), message);
        }
    }

    void planLimitsAreTakenIn()
    {
        QCOMPARE(ReadingPlan::fromJson(numberedPlan("p", ReadingPlan::maxDays)).totalDays, ReadingPlan::maxDays);
        QCOMPARE(ReadingPlan::fromJson(numberedPlan("p", 1)).totalDays, 1);
    }

    // ---- the stored state ----

    void progressIsStoredPerPlan()
    {
        ReadingPlanProvider &provider = m_world->start();
        waitFor(provider.startPlan("week"));
        waitFor(provider.toggleDayComplete("week", 3));
        waitFor(provider.toggleDayComplete("week", 1));
        QCOMPARE(m_world->storedList("rp_done_week"), QStringList({"3", "1"}));
        QCOMPARE(m_world->store().getInt("rp_start_week"), std::optional<qint64>(tenAm.toMSecsSinceEpoch()));
        QCOMPARE(m_world->store().getString("rp_group_type_week"), std::optional<QString>("solo"));
        QCOMPARE(m_world->storedList("rp_group_friends_week"), QStringList());
        QCOMPARE(m_world->storedList("rp_active_ids"), QStringList{"week"});
    }

    void activePlansAreRestored()
    {
        PreferenceStore &store = m_world->store();
        store.setStringList("rp_active_ids", {"month", "gone", "month", "unstarted", "week"});
        store.setInt("rp_start_month", 1'700'000'000'000);
        store.setStringList("rp_done_month", {"2", "x", "5"});
        store.setString("rp_group_type_month", "friends");
        store.setStringList("rp_group_friends_month", {"f1"});
        store.setInt("rp_start_gone", 1'700'000'000'000);
        store.setInt("rp_start_week", tenAm.toMSecsSinceEpoch());
        store.setStringList("rp_done_unstarted", {"1"});
        ReadingPlanProvider &provider = m_world->start();
        // Repeated ids restore once; an id without a start is skipped (its keys stay); an id the
        // catalogue lacks is restored all the same.
        QCOMPARE(provider.activePlans().keys(), QStringList({"month", "gone", "week"}));
        const ActivePlanState month = *provider.activeState("month");
        QCOMPARE(month.startDate, QDateTime::fromMSecsSinceEpoch(1'700'000'000'000));
        QCOMPARE(month.startDate.timeSpec(), Qt::LocalTime);
        QCOMPARE(month.completed, QList<int>({2, 5}));
        QCOMPARE(month.groupType, QString("friends"));
        QCOMPARE(month.friendIds, QStringList{"f1"});
        QCOMPARE(provider.activeState("week")->groupType, QString("solo"));
        QVERIFY(store.contains("rp_done_unstarted"));
        // Stored back unchanged.
        waitFor(provider.toggleDayComplete("month", 7));
        QCOMPARE(store.getInt("rp_start_month"), std::optional<qint64>(1'700'000'000'000));
    }

    // Stored days, as a sync or a backup may bring them: only whole numbers within the plan's days count,
    // each once at its first place. A plan the catalogue lacks keeps every day a plan may have. The
    // list is read in linear time (a quadratic read of 700,000 entries takes minutes) and written back
    // cleaned only by the next change of the plan's days; what is left out is logged once.
    void storedDaysAreBounded_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QList<int>>("days");
        QTest::newRow("in order") << "week" << QStringList{"1", "2", "3"} << QList<int>{1, 2, 3};
        QTest::newRow("repeats keep the first place") << "week" << QStringList{"3", "1", "3", "2", "1"} << QList<int>{3, 1, 2};
        QTest::newRow("outside the plan") << "week" << QStringList{"0", "-1", "8", "7", "4294967297", "99999999999999999999", "1"}
                                          << QList<int>{7, 1};
        QTest::newRow("not whole numbers") << "week" << QStringList{"x", "", "2.0", "1e1", "0x5", "4"} << QList<int>{4};
        QTest::newRow("a plan the catalogue lacks") << "gone" << QStringList{"9", "3660", "3661", "0", "9"} << QList<int>{9, 3660};
        // 6.9 MB of a snapshot: 700,000 down to 1, each once, a text now and then, and repeats at the end.
        QStringList many;
        many.reserve(700'003);
        for (int day = 700'000; day >= 1; --day)
            many.append(day % 1000 == 500 ? QStringLiteral("x") : QString::number(day));
        many << "3" << "7" << "-3";
        QTest::newRow("700,000 entries") << "week" << many << QList<int>{7, 6, 5, 4, 3, 2, 1};
    }

    void storedDaysAreBounded()
    {
        QFETCH(QString, id);
        QFETCH(QStringList, stored);
        QFETCH(QList<int>, days);
        PreferenceStore &store = m_world->store();
        store.setStringList("rp_active_ids", {id});
        store.setInt("rp_start_" + id, tenAm.toMSecsSinceEpoch());
        store.setStringList("rp_done_" + id, stored);
        LogCapture log;
        ReadingPlanProvider &provider = m_world->start();
        QCOMPARE(provider.activeState(id)->completed, days);
        QCOMPARE(log.lines().filter("rp_done_" + id).size(), days.size() < stored.size() ? 1 : 0);
        QVERIFY(provider.progressFraction(id) <= 1.0);
        QVERIFY(m_world->storedList("rp_done_" + id) == stored);
        if (!provider.plan(id))
            return;
        waitFor(provider.markDayComplete(id, days.first()));
        QStringList cleaned;
        for (const int day : days)
            cleaned.append(QString::number(day));
        QCOMPARE(m_world->storedList("rp_done_" + id), cleaned);
    }

    void singlePlanKeysAreMigrated_data()
    {
        QTest::addColumn<bool>("withStart");
        QTest::addColumn<QStringList>("storedActive");
        QTest::addColumn<QStringList>("active");
        QTest::newRow("alone, started now") << false << QStringList() << QStringList{"month"};
        // The plans stored as active beside the earlier keys stay active.
        QTest::newRow("beside active plans") << true << QStringList{"week", "month"} << QStringList({"month", "week"});
    }

    void singlePlanKeysAreMigrated()
    {
        QFETCH(bool, withStart);
        QFETCH(QStringList, storedActive);
        QFETCH(QStringList, active);
        PreferenceStore &store = m_world->store();
        store.setString("reading_plan_id", "month");
        if (withStart)
            store.setInt("reading_plan_start", 1'700'000'000'000);
        store.setStringList("reading_plan_done", {"1", "2"});
        if (!storedActive.isEmpty()) {
            store.setStringList("rp_active_ids", storedActive);
            store.setInt("rp_start_week", 1'600'000'000'000);
        }
        ReadingPlanProvider &provider = m_world->start();
        QCOMPARE(provider.activePlans().keys(), active);
        const ActivePlanState month = *provider.activeState("month");
        QCOMPARE(month.startDate, withStart ? QDateTime::fromMSecsSinceEpoch(1'700'000'000'000) : tenAm);
        QCOMPARE(month.completed, QList<int>({1, 2}));
        QCOMPARE(month.groupType, QString("solo"));
        for (const char *key : {"reading_plan_id", "reading_plan_start", "reading_plan_done"})
            QVERIFY2(!store.contains(key), key);
        QCOMPARE(store.getInt("rp_start_month"), std::optional<qint64>(month.startDate.toMSecsSinceEpoch()));
        QCOMPARE(m_world->storedList("rp_done_month"), QStringList({"1", "2"}));
        QCOMPARE(store.getString("rp_group_type_month"), std::optional<QString>("solo"));
        QCOMPARE(m_world->storedList("rp_group_friends_month"), QStringList());
        QCOMPARE(m_world->storedList("rp_active_ids").first(), QString("month"));
        QCOMPARE(QSet<QString>(active.cbegin(), active.cend()),
                 QSet<QString>(m_world->storedList("rp_active_ids").cbegin(), m_world->storedList("rp_active_ids").cend()));
    }

    void reminderSettingsAreRestored()
    {
        ReadingPlanProvider &before = m_world->make();
        QVERIFY(before.reminderEnabled());
        QCOMPARE(before.reminderHour(), 19);
        QCOMPARE(before.reminderMinute(), 0);
        QVERIFY(before.plans().isEmpty());
        m_world->provider.reset();
        m_world->store().setBool("rp_reminder_enabled", false);
        m_world->store().setInt("rp_reminder_hour", 6);
        m_world->store().setInt("rp_reminder_minute", 45);
        ReadingPlanProvider &provider = m_world->start();
        QVERIFY(!provider.reminderEnabled());
        QCOMPARE(provider.reminderHour(), 6);
        QCOMPARE(provider.reminderMinute(), 45);
    }

    // A faulty stored custom plan leaves out that plan alone; it is written back as it was stored.
    void faultyCustomPlansAreKept()
    {
        const QString stored = QString::fromStdString(
            OJson::array({numberedPlan("custom_1", 3), parsed(R"({"id":"custom_2","title":"T","totalDays":"9","days":[]})"),
                          numberedPlan("custom_3", 2)})
                .dump());
        m_world->store().setString("rp_custom_plans", stored);
        LogCapture log;
        ReadingPlanProvider &provider = m_world->start();
        QCOMPARE(planIds(provider), QStringList({"week", "month", "custom_1", "custom_3"}));
        QVERIFY(log.contains("rp_custom_plans element 1"));
        QCOMPARE(m_world->store().getString("rp_custom_plans"), std::optional<QString>(stored));

        const ReadingPlan created = testsupport::waitFor(provider.createPlan({"Ruth 1"}, 1, "Ruth"));
        const OJson written = OJson::parse(m_world->store().getString("rp_custom_plans")->toStdString());
        QCOMPARE(written.size(), size_t(4));
        QCOMPARE(written[1], parsed(R"({"id":"custom_2","title":"T","totalDays":"9","days":[]})"));
        QCOMPARE(QString::fromStdString(written[3]["id"].get<std::string>()), created.id);
    }

    // A stored value that is no array is kept aside before the key is written again.
    void unreadableCustomPlansAreKeptAside()
    {
        m_world->store().setString("rp_custom_plans", "{not json");
        ReadingPlanProvider &provider = m_world->start();
        QCOMPARE(planIds(provider), QStringList({"week", "month"}));
        testsupport::waitFor(provider.createPlan({"Ruth 1"}, 1, "Ruth"));
        const QDir aside(QDir(Folders::appSupport()).filePath("unreadable-user-data"));
        const QStringList kept = aside.entryList({"rp_custom_plans-*.json"}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QVERIFY(readFile(aside.filePath(kept.first())).contains("{not json"));
        QCOMPARE(OJson::parse(m_world->store().getString("rp_custom_plans")->toStdString()).size(), size_t(1));
    }

    // A custom plan does not wait for its write: one that fails afterwards is told, the plan stays in
    // the catalogue, and it reaches the file once the store writes again.
    void aCustomPlanNotWrittenIsTold()
    {
        ReadingPlanProvider &provider = m_world->start();
        m_world->store().setBool("touched", true);
        QVERIFY(m_world->store().flush());
        QSignalSpy notWritten(&UnwrittenRecords::instance(), &UnwrittenRecords::notWritten);
        auto full = std::make_unique<testsupport::FullDisk>(1, testsupport::FullDisk::Way::FileSizeLimit);
        const ReadingPlan created = testsupport::waitFor(provider.createPlan({"Ruth 1"}, 1, "Ruth"));
        QTRY_COMPARE(notWritten.size(), 1);
        QCOMPARE(notWritten.takeFirst().value(0).toString(), QString("The plan could not be stored."));
        QVERIFY(provider.plan(created.id));

        full.reset();
        QVERIFY(m_world->store().flush());
        PreferenceStore file(m_world->store().filePath());
        QVERIFY(file.getString("rp_custom_plans").value_or(QString()).contains(created.id));
    }

    void unreadableCatalogueStopsTheLoad_data()
    {
        QTest::addColumn<QByteArray>("catalogue");
        QTest::newRow("not json") << QByteArray("[{");
        QTest::newRow("not an array") << QByteArray("{}");
        QTest::newRow("a faulty plan") << QByteArray::fromStdString(
            OJson::array({numberedPlan("week", 7), parsed(R"({"id":"x","title":"X","totalDays":0,"days":[]})")}).dump());
        QTest::newRow("missing") << QByteArray();
    }

    void unreadableCatalogueStopsTheLoad()
    {
        QFETCH(QByteArray, catalogue);
        if (catalogue.isEmpty())
            QFile::remove(Folders::assetPath(ReadingPlanProvider::catalogueAsset));
        else
            m_world->assets.write(ReadingPlanProvider::catalogueAsset, catalogue);
        m_world->store().setStringList("rp_active_ids", {"week"});
        m_world->store().setInt("rp_start_week", 1);
        ReadingPlanProvider &provider = m_world->make();
        QSignalSpy changed(&provider, &ReadingPlanProvider::changed);
        QVERIFY(changed.wait(10000));
        QVERIFY(!provider.loadError().isEmpty());
        QVERIFY(provider.plans().isEmpty());
        QVERIFY(!provider.hasActivePlans());
        QVERIFY(m_world->reminderCalls.isEmpty());
        for (auto command : {std::function([&] { waitFor(provider.startPlan("week")); }),
                             std::function([&] { testsupport::waitFor(provider.createPlan({"Ruth 1"}, 1, "Ruth")); }),
                             std::function([&] { waitFor(provider.setReminder(true, 7, 0)); }),
                             std::function([&] { waitFor(provider.importSharedPlan("g", numberedPlan("x", 2))); })}) {
            try {
                command();
                QFAIL("a command ran without the catalogue");
            } catch (const AppError &e) {
                QCOMPARE(e.message(), provider.loadError());
            }
        }
    }

    // The data step's catalogue loads; no day is empty; every reading opens in the built-in text.
    void shippedCatalogue()
    {
        const QString data = buildDataDir() + QStringLiteral("/");
        m_world->assets.write(ReadingPlanProvider::catalogueAsset, readFile(data + ReadingPlanProvider::catalogueAsset));
        m_world->assets.write(ProtectedBibleAsset::assetName(), readFile(data + ProtectedBibleAsset::assetName()));
        const QByteArray amharic = ProtectedBibleAsset::loadAmhJson();
        const OJson text = OJson::parse(amharic.toStdString());
        ReadingPlanProvider &provider = m_world->start();
        QCOMPARE(provider.loadError(), QString());
        QCOMPARE(planIds(provider), QStringList({"bible_in_a_year", "gospels"}));
        int readings = 0;
        for (const ReadingPlan &plan : provider.plans()) {
            QCOMPARE(plan.days.size(), plan.totalDays);
            for (const ReadingPlanDay &day : plan.days) {
                QVERIFY2(!day.readings.isEmpty(), qPrintable(plan.id + QStringLiteral(" day %1").arg(day.day)));
                for (const QString &reading : day.readings) {
                    const std::optional<Verse> verse = planReadingVerse(reading, "am");
                    QVERIFY2(verse, qPrintable(reading));
                    const OJson *book = Json::member(text, verse->book().toStdString().c_str());
                    QVERIFY2(book && Json::member(*book, std::to_string(verse->chapter()).c_str()), qPrintable(reading));
                    ++readings;
                }
            }
        }
        if (!amharicTextIsSample()) {
            QCOMPARE(provider.plan("bible_in_a_year")->totalDays, 365);
            QCOMPARE(provider.plan("gospels")->totalDays, 30);
            QCOMPARE(provider.plan("gospels")->days.first().readings, QStringList({"Matthew 1", "Matthew 2"}));
            QCOMPARE(provider.plan("gospels")->days.last().readings, QStringList({"John 19", "John 20", "John 21"}));
            QCOMPARE(readings, 1189 + 89);
        }
    }

    // ---- day arithmetic ----

    void currentDayCountsWholeDays_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("day");
        const qint64 dayMs = 24 * 3600 * 1000;
        QTest::newRow("first hour") << tenAm << tenAm.addSecs(3600) << 1;
        QTest::newRow("24 h - 1 ms") << tenAm << tenAm.addMSecs(dayMs - 1) << 1;
        QTest::newRow("24 h") << tenAm << tenAm.addMSecs(dayMs) << 2;
        QTest::newRow("future start") << tenAm.addDays(3) << tenAm << 1;
        QTest::newRow("day 45 of 30") << tenAm.addMSecs(-44 * dayMs) << tenAm << 30;
        // 29/30 March 2025: the clocks go forward, the day has 23 hours; days turn by elapsed time.
        const QDateTime beforeChange(QDate(2025, 3, 29), QTime(12, 0));
        QTest::newRow("clock change, 23 h") << beforeChange << QDateTime(QDate(2025, 3, 30), QTime(12, 0)) << 1;
        QTest::newRow("clock change, 24 h") << beforeChange << QDateTime(QDate(2025, 3, 30), QTime(13, 0)) << 2;
    }

    void currentDayCountsWholeDays()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, now);
        QFETCH(int, day);
        m_world->store().setStringList("rp_active_ids", {"month"});
        m_world->store().setInt("rp_start_month", start.toMSecsSinceEpoch());
        ReadingPlanProvider &provider = m_world->start();
        Clock::setNowForTests(now);
        QCOMPARE(provider.currentDay("month"), day);
        QCOMPARE(provider.todayReading("month")->readings, QStringList{QStringLiteral("Genesis %1").arg(day)});
    }

    void inactivePlansAreOnDayOne()
    {
        ReadingPlanProvider &provider = m_world->start();
        QCOMPARE(provider.currentDay("month"), 1);
        QCOMPARE(provider.todayReading("month")->day, 1);
        QCOMPARE(provider.progressFraction("month"), 0.0);
        QVERIFY(!provider.isDayCompleted("month", 1));
        QVERIFY(!provider.todayReading("nowhere"));
    }

    // ---- commands ----

    void startingPlans()
    {
        ReadingPlanProvider &provider = m_world->start();
        QSignalSpy changed(&provider, &ReadingPlanProvider::changed);
        waitFor(provider.startPlan("week"));
        QCOMPARE(changed.size(), 1);
        waitFor(provider.toggleDayComplete("week", 2));
        changed.clear();
        // Already active: start and progress stay, nothing is stored or told.
        Clock::advanceForTests(3600'000);
        waitFor(provider.startPlan("week", "friends"));
        QCOMPARE(changed.size(), 0);
        QCOMPARE(provider.activeState("week")->startDate, tenAm);
        QCOMPARE(provider.activeState("week")->completed, QList<int>{2});
        try {
            waitFor(provider.startPlan("nowhere"));
            QFAIL("an unknown plan started");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QString("Unknown plan"));
        }
        // Abandoned and started again: afresh.
        waitFor(provider.abandonPlan("week"));
        QVERIFY(!provider.isPlanActive("week"));
        for (const char *key : {"rp_start_week", "rp_done_week", "rp_group_type_week", "rp_group_friends_week"})
            QVERIFY2(!m_world->store().contains(key), key);
        QCOMPARE(m_world->storedList("rp_active_ids"), QStringList());
        waitFor(provider.startPlan("week"));
        QCOMPARE(provider.activeState("week")->startDate, tenAm.addSecs(3600));
        QVERIFY(provider.activeState("week")->completed.isEmpty());
    }

    void creatingPlans()
    {
        ReadingPlanProvider &provider = m_world->start();
        QSignalSpy changed(&provider, &ReadingPlanProvider::changed);
        QStringList readings;
        for (int chapter = 1; chapter <= 10; ++chapter)
            readings.append(QStringLiteral("Exodus %1").arg(chapter));
        Clock::setNowForTests(tenAm, 123);
        const ReadingPlan plan = testsupport::waitFor(provider.createPlan(readings, 3, "  Exodus  "));
        QCOMPARE(plan.id, QStringLiteral("custom_%1").arg(tenAm.toMSecsSinceEpoch() * 1000 + 123));
        QCOMPARE(plan.title, QString("Exodus"));
        QCOMPARE(plan.titleAm, QString("Exodus"));
        QCOMPARE(plan.description, QString("Your personal reading plan"));
        QCOMPARE(plan.totalDays, 4);
        QList<qsizetype> sizes;
        for (const ReadingPlanDay &day : plan.days)
            sizes.append(day.readings.size());
        QCOMPARE(sizes, QList<qsizetype>({3, 3, 3, 1}));
        QCOMPARE(plan.days.last().day, 4);
        QCOMPARE(plan.days.last().readings, QStringList{"Exodus 10"});
        QCOMPARE(planIds(provider).last(), plan.id);
        QVERIFY(!provider.isPlanActive(plan.id));
        QCOMPARE(changed.size(), 1);
        QVERIFY(m_world->reminderCalls.size() == 1); // the load's; none for a created plan
        // Created in the same microsecond: the next free id.
        const ReadingPlan second = testsupport::waitFor(provider.createPlan({"Ruth 1"}, 1, "Ruth"));
        QCOMPARE(second.id, QStringLiteral("custom_%1").arg(tenAm.toMSecsSinceEpoch() * 1000 + 124));
        // Stored, and read back by the next start.
        m_world->provider.reset();
        ReadingPlanProvider &again = m_world->start();
        QCOMPARE(*again.plan(plan.id), plan);
        QCOMPARE(*again.plan(second.id), second);
    }

    void creatingPlansRefusesBadInput_data()
    {
        QTest::addColumn<QStringList>("readings");
        QTest::addColumn<int>("perDay");
        QTest::addColumn<QString>("title");
        QTest::newRow("blank title") << QStringList{"Ruth 1"} << 1 << " \t ";
        QTest::newRow("no readings") << QStringList() << 1 << "Ruth";
        QTest::newRow("no chapters a day") << QStringList{"Ruth 1"} << 0 << "Ruth";
    }

    void creatingPlansRefusesBadInput()
    {
        QFETCH(QStringList, readings);
        QFETCH(int, perDay);
        QFETCH(QString, title);
        ReadingPlanProvider &provider = m_world->start();
        try {
            testsupport::waitFor(provider.createPlan(readings, perDay, title));
            QFAIL("a plan was created");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QString("Choose a title, readings, and chapters per day."));
        }
        QCOMPARE(provider.plans().size(), 2);
        QVERIFY(!m_world->store().contains("rp_custom_plans"));
    }

    void importingGroupPlans()
    {
        ReadingPlanProvider &provider = m_world->start();
        // New: appended under the group's id, started now as a community plan.
        waitFor(provider.importSharedPlan("g7", numberedPlan("week", 7, "Shared week")));
        const ReadingPlan *plan = provider.plan("custom_group_g7");
        QVERIFY(plan);
        QCOMPARE(plan->title, QString("Shared week"));
        QCOMPARE(provider.activeState("custom_group_g7")->groupType, QString("community"));
        QCOMPARE(provider.activeState("custom_group_g7")->startDate, tenAm);
        QVERIFY(m_world->store().getString("rp_custom_plans")->contains("custom_group_g7"));
        // Already there: the catalogue plan stays; a given start and completed list replace the state's,
        // the list within the days of the plan held.
        const QDateTime groupStart = tenAm.addDays(-3);
        waitFor(provider.importSharedPlan("g7", numberedPlan("other", 99, "Changed"), groupStart, QList<int>{1, 0, 3, 8, 1, -4}));
        QCOMPARE(provider.plan("custom_group_g7")->title, QString("Shared week"));
        QCOMPARE(provider.activeState("custom_group_g7")->startDate, groupStart);
        QCOMPARE(provider.activeState("custom_group_g7")->completed, QList<int>({1, 3}));
        QCOMPARE(provider.currentDay("custom_group_g7"), 4);
        QCOMPARE(m_world->storedList("rp_done_custom_group_g7"), QStringList({"1", "3"}));
        // A group plan the records refuse: the sheet shows why, nothing is added.
        try {
            waitFor(provider.importSharedPlan("g8", parsed(R"({"title":"T","totalDays":0,"days":[]})")));
            QFAIL("a faulty group plan was taken in");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QString("A reading plan lasts from 1 to 3660 days."));
        }
        QVERIFY(!provider.plan("custom_group_g8"));
    }

    void dayBounds_data()
    {
        QTest::addColumn<int>("day");
        QTest::newRow("day 0") << 0;
        QTest::newRow("past the last day") << 8;
    }

    void dayBounds()
    {
        QFETCH(int, day);
        ReadingPlanProvider &provider = m_world->start();
        waitFor(provider.importSharedPlan("g", numberedPlan("x", 7)));
        QSignalSpy changed(&provider, &ReadingPlanProvider::changed);
        waitFor(provider.toggleDayComplete("custom_group_g", day));
        waitFor(provider.markDayComplete("custom_group_g", day));
        QVERIFY(changed.isEmpty());
        QVERIFY(m_world->groupCalls.isEmpty());
        QVERIFY(provider.activeState("custom_group_g")->completed.isEmpty());
    }

    void togglingAndMarkingGroupDays()
    {
        ReadingPlanProvider &provider = m_world->start();
        waitFor(provider.importSharedPlan("g", numberedPlan("x", 7)));
        QSignalSpy changed(&provider, &ReadingPlanProvider::changed);
        waitFor(provider.toggleDayComplete("custom_group_g", 4));
        QVERIFY(provider.isDayCompleted("custom_group_g", 4));
        waitFor(provider.toggleDayComplete("custom_group_g", 4));
        QVERIFY(!provider.isDayCompleted("custom_group_g", 4));
        waitFor(provider.markDayComplete("custom_group_g", 5));
        waitFor(provider.markDayComplete("custom_group_g", 5));
        QCOMPARE(changed.size(), 4);
        QCOMPARE(m_world->groupCalls, QList<GroupCall>({{"g", 4, true}, {"g", 4, false}, {"g", 5, true}, {"g", 5, true}}));
        QCOMPARE(m_world->storedList("rp_done_custom_group_g"), QStringList{"5"});
        // Not active: nothing; active but gone from the catalogue: an error.
        waitFor(provider.toggleDayComplete("week", 1));
        QVERIFY(!provider.isPlanActive("week"));
    }

    void progressOfAPlanMissingFromTheCatalogueFails()
    {
        m_world->store().setStringList("rp_active_ids", {"gone"});
        m_world->store().setInt("rp_start_gone", tenAm.toMSecsSinceEpoch());
        ReadingPlanProvider &provider = m_world->start();
        for (bool mark : {false, true}) {
            try {
                waitFor(mark ? provider.markDayComplete("gone", 1) : provider.toggleDayComplete("gone", 1));
                QFAIL("progress of a plan the catalogue lacks was stored");
            } catch (const AppError &e) {
                QCOMPARE(e.message(), QString("Unknown plan"));
            }
        }
        QCOMPARE(m_world->storedList("rp_done_gone"), QStringList{"<absent>"});
        // It can still be abandoned.
        waitFor(provider.abandonPlan("gone"));
        QVERIFY(!provider.hasActivePlans());
    }

    // A failing group call changes nothing; the real marker of this build refuses without a session.
    void failingGroupCallsChangeNothing()
    {
        CommunityProvider community(nullptr);
        ReadingPlanProvider provider(
            [&community](QString groupId, int day, bool complete) { return community.groups()->markGroupDay(groupId, day, complete); },
            [](bool, int, int) { return answerReminder(false, false); });
        QSignalSpy finished(&provider, &ReadingPlanProvider::loadFinished);
        QVERIFY(finished.wait(10000));
        waitFor(provider.importSharedPlan("g", numberedPlan("x", 7)));
        QSignalSpy changed(&provider, &ReadingPlanProvider::changed);
        try {
            waitFor(provider.markDayComplete("custom_group_g", 1));
            QFAIL("the day was marked");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QString("Sign in to use communities."));
        }
        QVERIFY(!provider.isDayCompleted("custom_group_g", 1));
        QCOMPARE(m_world->storedList("rp_done_custom_group_g"), QStringList());
        QVERIFY(changed.isEmpty());
    }

    // What happens to the plan while the group is asked is kept: a day marked meanwhile stays marked,
    // and a plan abandoned meanwhile is not stored again.
    void changesMadeDuringTheGroupCallAreKept()
    {
        ReadingPlanProvider &provider = m_world->start();
        waitFor(provider.importSharedPlan("g", numberedPlan("x", 7)));
        Gate gate;
        m_world->groupGate = &gate;
        auto toggle = provider.toggleDayComplete("custom_group_g", 2);
        waitFor(provider.markDayComplete("custom_group_g", 3));
        gate.open();
        waitFor(std::move(toggle));
        QCOMPARE(provider.activeState("custom_group_g")->completed, QList<int>({3, 2}));
        QCOMPARE(m_world->storedList("rp_done_custom_group_g"), QStringList({"3", "2"}));

        Gate second;
        m_world->groupGate = &second;
        auto mark = provider.markDayComplete("custom_group_g", 4);
        waitFor(provider.abandonPlan("custom_group_g"));
        second.open();
        waitFor(std::move(mark));
        QVERIFY(!provider.isPlanActive("custom_group_g"));
        QVERIFY(!m_world->store().contains("rp_start_custom_group_g"));
        QVERIFY(!m_world->store().contains("rp_done_custom_group_g"));
    }

    void reminderFollowsTheUnfinishedPlans()
    {
        ReadingPlanProvider &provider = m_world->start();
        QCOMPARE(m_world->reminderCalls, (QList<ReminderCall>{{false, 19, 0}}));
        QVERIFY(provider.remindersAvailable()); // the scheduler's last answer
        waitFor(provider.startPlan("week"));
        for (int day = 1; day <= 3; ++day)
            waitFor(provider.markDayComplete("week", day));
        QCOMPARE(m_world->reminderCalls.last(), (ReminderCall{true, 19, 0}));
        QVERIFY(provider.hasUnfinishedPlans());
        for (int day = 4; day <= 7; ++day)
            waitFor(provider.markDayComplete("week", day));
        QCOMPARE(m_world->reminderCalls.last(), (ReminderCall{false, 19, 0}));
        QVERIFY(!provider.hasUnfinishedPlans());
        QCOMPARE(provider.progressFraction("week"), 1.0);

        waitFor(provider.startPlan("month"));
        QSignalSpy changed(&provider, &ReadingPlanProvider::changed);
        waitFor(provider.setReminder(true, 7, 30));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(m_world->reminderCalls.last(), (ReminderCall{true, 7, 30}));
        QCOMPARE(m_world->store().getInt("rp_reminder_hour"), std::optional<qint64>(7));
        QCOMPARE(m_world->store().getInt("rp_reminder_minute"), std::optional<qint64>(30));
        QCOMPARE(m_world->store().getBool("rp_reminder_enabled"), std::optional<bool>(true));
        // A scheduler that fails or answers false: reminders are unavailable, without a message.
        m_world->reminderFails = true;
        waitFor(provider.setReminder(true, 7, 30));
        QVERIFY(!provider.remindersAvailable());
        m_world->reminderFails = false;
        m_world->reminderAnswer = false;
        waitFor(provider.setReminder(false, 7, 30));
        QCOMPARE(m_world->reminderCalls.last(), (ReminderCall{false, 7, 30}));
        QVERIFY(!provider.remindersAvailable());
    }

    // The provider bound to the notification service: the desktop's layer refuses; a layer that can
    // schedule gets the daily reminder with the plans' payload once permission is granted.
    void remindersThroughTheNotificationService_data()
    {
        QTest::addColumn<int>("layer"); // 0 the desktop's, 1 recording and permitted, 2 recording and denied
        QTest::addColumn<bool>("available");
        QTest::newRow("desktop") << 0 << false;
        QTest::newRow("permitted") << 1 << true;
        QTest::newRow("denied") << 2 << false;
    }

    void remindersThroughTheNotificationService()
    {
        QFETCH(int, layer);
        QFETCH(bool, available);
        std::unique_ptr<RecordingNotificationLayer> recording;
        if (layer > 0) {
            recording = std::make_unique<RecordingNotificationLayer>();
            recording->permissionGranted = layer == 1;
        }
        ReadingPlanProvider provider([](QString, int, bool) { return answerGroupDay(std::nullopt, nullptr); });
        QSignalSpy finished(&provider, &ReadingPlanProvider::loadFinished);
        QVERIFY(finished.wait(10000));
        waitFor(provider.startPlan("week"));
        QVERIFY(provider.reminderEnabled());
        QCOMPARE(provider.remindersAvailable(), available);
        if (layer != 1)
            return;
        const RecordingNotificationLayer::Scheduled *reminder = recording->find(NotificationService::planReminderId);
        QVERIFY(reminder);
        QCOMPARE(reminder->notification.payload, QString("reading_plans"));
        QVERIFY(reminder->repeatsDaily);
        QCOMPARE(reminder->at.toLocalTime(), QDateTime(tenAm.date(), QTime(19, 0)));
        // Every day done: the reminder is cancelled.
        for (int day = 1; day <= 7; ++day)
            waitFor(provider.markDayComplete("week", day));
        QVERIFY(!recording->find(NotificationService::planReminderId));
        QVERIFY(!provider.remindersAvailable());
    }

private:
    std::unique_ptr<TimeZoneScope> m_zone;
    std::unique_ptr<PlanWorld> m_world;
};

VELTRANE_TEST_MAIN(TestReadingPlans)
#include "tst_readingplans.moc"
