// The application's start-up: the long-lived objects in their order, the two hooks, the root state
// objects, and the steps after the first frame, each of which logs its own failure with its prefix
// while the next one still runs.

#include "AccountTestEnvironment.h"
#include "TestSupport.h"
#include "main/AppRoot.h"
#include "main/DailyVerseRescheduler.h"
#include "main/StartupSequence.h"
#include "platform/AppError.h"
#include "l10n/AppMessages.h"
#include "platform/Folders.h"
#include "platform/PreferenceStore.h"
#include "services/DesktopUpdateService.h"
#include "platform/ProvidedInstance.h"
#include "platform/ShareService.h"
#include "platform/UserNotices.h"
#include "providers/AudioPlayerProvider.h"
#include "providers/ColorProvider.h"
#include "providers/CommunityProvider.h"
#include "providers/FontProvider.h"
#include "providers/MainProvider.h"
#include "providers/ReadingPlanProvider.h"
#include "services/AudioDownloadService.h"
#include "services/AuthService.h"
#include "services/ReportService.h"
#include "services/StreakService.h"
#include "services/SyncService.h"
#include "services/UnwrittenRecords.h"
#include "styles/AppTheme.h"
#include "widgets/common/MessageHost.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QDir>
#include <QtTest/QtTest>

namespace {
constexpr int serverWait = 30000; // a password hash of the local server on a busy machine
const QString password = QStringLiteral("startup-password-1");

QStringList classNames(const QObjectList &objects)
{
    QStringList names;
    for (const QObject *object : objects)
        names.append(QString::fromLatin1(object->metaObject()->className()));
    return names;
}

// Steps that record that they ran; the one named `failing` throws "boom".
struct RecordingSteps
{
    QStringList ran;
    QString failing;

    StartupSteps::Step step(const QString &name)
    {
        return [this, name] { return run(this, name); };
    }
    static QCoro::Task<> run(RecordingSteps *self, QString name)
    {
        self->ran.append(name);
        if (self->failing == name)
            throw AppError(QStringLiteral("boom"));
        co_return;
    }

    StartupSteps steps()
    {
        StartupSteps s;
        s.initializeAppearance = step(QStringLiteral("appearance"));
        s.initializeAccount = step(QStringLiteral("account"));
        s.flushReports = step(QStringLiteral("reports"));
        s.initNotifications = step(QStringLiteral("notifications"));
        s.startRescheduling = [this] {
            ran.append(QStringLiteral("rescheduling"));
            if (failing == QLatin1String("rescheduling"))
                throw AppError(QStringLiteral("boom"));
        };
        s.handleLaunchDetails = step(QStringLiteral("launch"));
        s.initializeStreak = step(QStringLiteral("streak"));
        s.checkForUpdate = step(QStringLiteral("update"));
        return s;
    }
};

// A C++ singleton of the QML module, as the build's type description (the .qmltypes file) lists it.
struct QmlSingleton
{
    QString className; // the C++ class (of a foreign type: the class it stands for)
    QString qmlName;
};

QList<QmlSingleton> moduleSingletons()
{
    const QString description = QString::fromUtf8(testsupport::readFile(qEnvironmentVariable("VELTRANE_QML_TYPES")));
    static const QRegularExpression className(QStringLiteral("\\n        name: \"(\\w+)\""));
    static const QRegularExpression exported(QStringLiteral("exports: \\[\"Veltrane/(\\w+) "));
    QList<QmlSingleton> singletons;
    for (const QString &component : description.split(QStringLiteral("\n    Component {"))) {
        if (!component.contains(QLatin1String("isSingleton: true")))
            continue;
        singletons.append({className.match(component).captured(1), exported.match(component).captured(1)});
    }
    return singletons;
}

// The singletons the engine makes itself: helpers without state of their own, or with process-wide
// state that is not made by the start-up. Every other singleton must be an object the start-up provides.
const QStringList madeByTheEngine{"AppFeedback", "AppIcons", "AppMessages", "BibleGlass", "CommentaryCardActions", "CommunityActions", "CommunityFormat",
                                  "DesktopLayout", "ProfileInitial",
                                  "Destinations", "FontImportFlow", "MessageHost", "PlanReadings", "VerseNavigation",
                                  "VerseRowLook", "VerseToolbarService"};

const QStringList allSteps{"appearance", "account", "reports", "notifications", "rescheduling",
                           "launch", "streak", "update"};
} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

    testsupport::AccountTestEnvironment m_env;

private slots:
    void initTestCase() { QVERIFY2(m_env.startServer(), qPrintable(m_env.server().errorText())); }
    void init() { QVERIFY(m_env.beginTest()); }
    void cleanup() { m_env.endTest(); }

    void longLivedObjectsInOrderAndTheRootObjects()
    {
        AppRoot root;
        // The six, in their order (the report service is a plain value beside them).
        QCOMPARE(classNames(root.children()),
                 QStringList({"ColorProvider", "MainProvider", "AuthService", "SyncService", "CommunityProvider"}));
        QCOMPARE(root.sync()->auth(), root.auth());
        QCOMPARE(root.reports()->auth(), root.auth());
        QCOMPARE(root.community()->auth(), root.auth());
        QVERIFY(!root.colors()->isInitialized()); // defaults until the first frame is drawn

        root.buildRoot();
        QCOMPARE(ProvidedInstance<ColorProvider>::get(), root.colors());
        QCOMPARE(ProvidedInstance<MainProvider>::get(), root.mainProvider());
        QCOMPARE(ProvidedInstance<MarkStore>::get(), &root.mainProvider()->marks());
        QCOMPARE(ProvidedInstance<NoteStore>::get(), &root.mainProvider()->notes());
        QCOMPARE(ProvidedInstance<FontProvider>::get(), root.fonts());
        QCOMPARE(ProvidedInstance<ReadingPlanProvider>::get(), root.readingPlans());
        QCOMPARE(ProvidedInstance<AuthService>::get(), root.auth());
        QCOMPARE(ProvidedInstance<SyncService>::get(), root.sync());
        QCOMPARE(ProvidedInstance<CommunityProvider>::get(), root.community());
        QCOMPARE(ProvidedInstance<AppTheme>::get(), root.theme());
        QCOMPARE(root.readingPlans()->reminderHour(), 19);
        QCOMPARE(root.readingPlans()->reminderMinute(), 0);
        // The plans mark group days through the community, which refuses without a session.
        QString refusal;
        try {
            testsupport::waitFor(root.readingPlans()->importSharedPlan(
                QStringLiteral("g1"), OJson::parse(R"({"id":"x","title":"T","totalDays":3,"days":[]})")));
            testsupport::waitFor(root.readingPlans()->markDayComplete(QStringLiteral("custom_group_g1"), 1));
        } catch (const AppError &e) {
            refusal = e.message();
        }
        QCOMPARE(refusal, QString("Sign in to use communities."));

        // The audio holders, once each, follow the reading state.
        AudioPlayerProvider *player = root.audioPlayer();
        QCOMPARE(root.audioPlayer(), player);
        QCOMPARE(ProvidedInstance<AudioPlayerProvider>::get(), player);
        QCOMPARE(player->mainProvider(), root.mainProvider());
        QCOMPARE(ProvidedInstance<AudioDownloadService>::get(), root.audioDownloads());
    }

    // Every object the start-up hands to QML is the very object QML sees, in every engine; no other
    // singleton of the module stands for a class the start-up makes.
    void qmlSeesTheObjectsTheStartupMade()
    {
        AppRoot root;
        root.buildRoot();
        const QList<QmlSingleton> singletons = moduleSingletons();
        QVERIFY2(!singletons.isEmpty(), "no QML type description (VELTRANE_QML_TYPES)");
        const QList<const QMetaObject *> provided = ProvidedInstances::providedTypes();
        QCOMPARE(provided.size(), 13);

        for (int run = 0; run < 2; ++run) {
            QQmlEngine engine;
            engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
            QQmlComponent imports(&engine);
            imports.setData("import QtQml\nimport Veltrane\nQtObject {}", QUrl(QStringLiteral("qrc:/imports.qml")));
            std::unique_ptr<QObject> importer(imports.create());
            QVERIFY2(importer, qPrintable(imports.errorString()));

            for (const QMetaObject *type : provided) {
                const QString name = QString::fromLatin1(type->className());
                const auto registered = std::find_if(singletons.cbegin(), singletons.cend(),
                                                     [&name](const QmlSingleton &s) { return s.className == name; });
                QVERIFY2(registered != singletons.cend(), qPrintable(name + " is provided but not a QML singleton"));
                const int id = qmlTypeId("Veltrane", 1, 0, qPrintable(registered->qmlName));
                QVERIFY2(id >= 0, qPrintable(registered->qmlName));
                QCOMPARE(engine.singletonInstance<QObject *>(id), ProvidedInstances::get(type));
            }
            for (const QmlSingleton &singleton : singletons) {
                const bool isProvided = std::any_of(provided.cbegin(), provided.cend(), [&singleton](const QMetaObject *type) {
                    return singleton.className == QLatin1String(type->className());
                });
                QVERIFY2(isProvided || madeByTheEngine.contains(singleton.qmlName),
                         qPrintable(singleton.qmlName + ": a singleton that the start-up does not provide"));
            }
        }
        // No engine took an object of the start-up with it.
        QCOMPARE(ProvidedInstances::providedTypes().size(), 13);
        QVERIFY(ProvidedInstance<MainProvider>::get() == root.mainProvider());
    }

    void theRootWithdrawsWhatItProvided()
    {
        {
            AppRoot root;
            root.buildRoot();
        }
        QVERIFY(!ProvidedInstance<ColorProvider>::get());
        QVERIFY(!ProvidedInstance<AuthService>::get());
        QVERIFY(!ProvidedInstance<AppTheme>::get());
    }

    // Data applied by a sync reach the reading state.
    void dataAppliedReloadsTheUserData()
    {
        AppRoot root;
        QVERIFY(!root.mainProvider()->marks().markedVerses().contains(QStringLiteral("Genesis-1-1")));
        PreferenceStore::instance().setStringList(QStringLiteral("markedVerses"), {QStringLiteral("Genesis-1-1")});
        testsupport::waitFor(root.sync()->dataApplied());
        QVERIFY(root.mainProvider()->marks().markedVerses().contains(QStringLiteral("Genesis-1-1")));
    }

    // Data applied by a sync are read again only when a record changed: a setting alone leaves the
    // records as they were read, and the reader's own change since a read counts as a change.
    void dataAppliedReadsTheRecordsOnlyWhenOneChanged()
    {
        AppRoot root;
        QTRY_VERIFY(root.mainProvider()->isInitialized()); // the start's own read taken
        const UserRecords &records = root.mainProvider()->records();
        const int reads = records.readsTaken();
        PreferenceStore::instance().setDouble(QStringLiteral("fontSize"), 21.0);
        testsupport::waitFor(root.sync()->dataApplied());
        QCOMPARE(records.readsTaken(), reads);

        PreferenceStore::instance().setStringList(QStringLiteral("markedVerses"), {QStringLiteral("Genesis-1-1")});
        testsupport::waitFor(root.sync()->dataApplied());
        QCOMPARE(records.readsTaken(), reads + 1);
        QVERIFY(root.mainProvider()->marks().markedVerses().contains(QStringLiteral("Genesis-1-1")));

        root.mainProvider()->marks().markVerse(QStringLiteral("Genesis-1-2"), 0xff2196f3);
        testsupport::waitFor(root.sync()->dataApplied());
        QCOMPARE(records.readsTaken(), reads + 2);
    }

    // A stored session syncs once at start-up; every sign-in after it syncs once more; without a
    // session nothing syncs.
    void storedSessionAndSignInEachSyncOnce()
    {
        QVERIFY(m_env.seed(QStringLiteral("second@example.com"), password));
        QVERIFY(m_env.storeLiveSession(QStringLiteral("reader@example.com")));
        AppRoot root;
        root.buildRoot();
        testsupport::waitFor(runAfterFirstFrame(root.startupSteps()), std::chrono::milliseconds(serverWait));
        QVERIFY(root.auth()->hasToken());
        QCOMPARE(root.sync()->cyclesStarted(), 1);

        testsupport::waitFor(root.auth()->signOut());
        QCOMPARE(root.sync()->cyclesStarted(), 1);
        const auto error = testsupport::waitFor(root.auth()->signInWithEmail(QStringLiteral("second@example.com"), password),
                                   std::chrono::milliseconds(serverWait));
        QVERIFY2(!error, qPrintable(error.value_or(QString())));
        QCOMPARE(root.sync()->cyclesStarted(), 2);
    }

    // With an application-support folder that cannot be written, the user is told that changes cannot
    // be saved, and a sign-in (whose token no credential store takes) says it lasts for this run; the
    // notices reach the message host in the interface language.
    void anUnwritableFolderIsToldAndASignInLastsForThisRun()
    {
        MessageHost::instance().resetForTests();
        QVERIFY(m_env.seed(QStringLiteral("reader@example.com"), password));
        const QString support = Folders::appSupport();
        QVERIFY(QDir(support).removeRecursively());
        testsupport::writeFile(support, "a file where the folder should be");
        PreferenceStore::resetInstanceForTests();
        m_env.credentials().setAvailable(false);
        AppMessages::instance().setLanguage(QStringLiteral("am"));

        AppRoot root;
        root.buildRoot();
        const auto error = testsupport::waitFor(root.auth()->signInWithEmail(QStringLiteral("reader@example.com"), password),
                                                std::chrono::milliseconds(serverWait));
        QVERIFY2(!error, qPrintable(error.value_or(QString())));
        QVERIFY(root.auth()->hasToken());
        QVERIFY(root.auth()->sessionForThisRunOnly());
        QTRY_COMPARE(UserNotices::postedForTests().size(), 2);
        QStringList told = testsupport::postedNoticeKeys();
        told.sort();
        QCOMPARE(told, QStringList({"signin_this_run_only", "storage_read_only"}));

        // Both are shown, one after the other, in Amharic.
        MessageHost &host = MessageHost::instance();
        QStringList shown{host.current().value("text").toString()};
        QCOMPARE(host.queued(), 1);
        host.hideCurrent();
        shown << host.current().value("text").toString();
        shown.sort();
        QStringList expected{AppMessages::lookup("am", "signin_this_run_only"),
                             AppMessages::lookup("am", "storage_read_only")
                                 .replace("@path", QDir::toNativeSeparators(PreferenceStore::instance().filePath()))};
        expected.sort();
        QCOMPARE(shown, expected);
        AppMessages::instance().setLanguage(QStringLiteral("en"));
        MessageHost::instance().resetForTests();
    }

    // A notice of the stored data read before the root exists waits for it.
    void aDamagedPreferencesFileIsToldAtStartUp()
    {
        MessageHost::instance().resetForTests();
        const QString file = PreferenceStore::instance().filePath();
        PreferenceStore::resetInstanceForTests();
        testsupport::writeFile(file, "{\"format\":\"veltrane-preferences\",\"version\":1,\"values\":{\"verseNotes\":");
        QVERIFY(PreferenceStore::instance().keys().isEmpty());
        QVERIFY(MessageHost::instance().current().isEmpty());

        AppRoot root;
        QCOMPARE(MessageHost::instance().current().value("text").toString(),
                 AppMessages::lookup("en", "storage_file_set_aside").replace("@path", QDir::toNativeSeparators(file + ".bak")));
        MessageHost::instance().resetForTests();
    }

    // What a share did is said at every share, in the interface language.
    void eachShareIsAnnounced()
    {
        MessageHost::instance().resetForTests();
        AppMessages::instance().setLanguage(QStringLiteral("am"));
        AppRoot root;
        ShareService::instance().shareText(QStringLiteral("Genesis 1:1"));
        ShareService::instance().shareText(QStringLiteral("Genesis 1:2"));
        QCOMPARE(MessageHost::instance().current().value("text").toString(), AppMessages::lookup("am", "share_copied"));
        QCOMPARE(MessageHost::instance().queued(), 1);
        AppMessages::instance().setLanguage(QStringLiteral("en"));
        MessageHost::instance().resetForTests();
    }

    // A note's write that fails after its save is told in words: a note, and a removal.
    void aNoteNotWrittenIsTold_data()
    {
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QString>("told");
        QTest::newRow("a note saved") << false << "Your note could not be saved. Please try again.";
        QTest::newRow("a note deleted") << true << "The note for Genesis 1:1 could not be deleted. Please try again.";
    }
    void aNoteNotWrittenIsTold()
    {
        QFETCH(bool, removed);
        QFETCH(QString, told);
        MessageHost::instance().resetForTests();
        AppRoot root;
        emit root.mainProvider()->notes().notWritten(QStringLiteral("Genesis-1-1"), removed);
        QCOMPARE(MessageHost::instance().current().value("text").toString(), told);
        MessageHost::instance().resetForTests();
    }
    // So is one of a card, a prayer or a custom plan, in the words of the screen that made it.
    void aRecordNotWrittenIsTold()
    {
        MessageHost::instance().resetForTests();
        AppRoot root;
        const QString told = QStringLiteral("Your prayer could not be saved. Please try again.");
        emit UnwrittenRecords::instance().notWritten(told);
        QCOMPARE(MessageHost::instance().current().value("text").toString(), told);
        MessageHost::instance().resetForTests();
    }

    void withoutASessionStartUpEndsNormally()
    {
        // The update feed names no build for this platform: the check ends without a newer build.
        m_env.server().putFile(QStringLiteral("downloads/desktop-updates.json"), R"({"schema_version":1,"platforms":{}})");
        testsupport::LogCapture log;
        AppRoot root;
        root.buildRoot();
        testsupport::waitFor(runAfterFirstFrame(root.startupSteps()), std::chrono::milliseconds(serverWait));
        QVERIFY(root.colors()->isInitialized());
        QVERIFY(root.auth()->isInitialized());
        QVERIFY(!root.auth()->hasToken());
        QCOMPARE(root.sync()->cyclesStarted(), 0);
        QVERIFY(root.rescheduler());
        QVERIFY(log.contains(QStringLiteral("Streak service initialized successfully")));
        QVERIFY(!log.contains(QStringLiteral("error: ")));
        QVERIFY(!log.contains(QStringLiteral("Fatal")));
        QVERIFY(PreferenceStore::instance().contains(DesktopUpdateService::lastCheckKey));
        // The start-up counted today for the reading streak.
        QVERIFY(StreakService::getStreakInfo().readToday);
        QCOMPARE(StreakService::getStreakInfo().currentStreak, 1);
    }

    // A stored streak day that is no date reaches the start-up's guard, which logs it; the rest runs.
    void aDamagedStreakDayIsLoggedAtStartUp()
    {
        PreferenceStore::instance().setString(StreakService::lastReadDateKey, QStringLiteral("2025-02-30"));
        testsupport::LogCapture log;
        AppRoot root;
        root.buildRoot();
        testsupport::waitFor(runAfterFirstFrame(root.startupSteps()), std::chrono::milliseconds(serverWait));
        QVERIFY2(log.contains(QStringLiteral("Failed to initialize streak service: Invalid date format in lastReadDate")),
                 qPrintable(log.lines().join('\n')));
        QVERIFY(!log.contains(QStringLiteral("Streak service initialized successfully")));
        QVERIFY(!log.contains(QStringLiteral("Fatal")));
        QCOMPARE(PreferenceStore::instance().getString(StreakService::lastReadDateKey), std::optional<QString>("2025-02-30"));
    }

    void eachGuardedStepLogsItsFailureAndTheNextRuns_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("logged");
        QTest::newRow("appearance") << "appearance" << "ColorProvider initialization error: boom";
        QTest::newRow("account") << "account" << "Auth/sync initialization error: boom";
        QTest::newRow("reports") << "reports" << "Typo report flush error: boom";
        QTest::newRow("notifications") << "notifications" << "Notification initialization error: boom";
        QTest::newRow("launch") << "launch" << "Failed handling notification launch details: boom";
        QTest::newRow("streak") << "streak" << "Failed to initialize streak service: boom";
        QTest::newRow("update") << "update" << "Update check error: boom";
    }
    void eachGuardedStepLogsItsFailureAndTheNextRuns()
    {
        QFETCH(QString, failing);
        QFETCH(QString, logged);
        testsupport::LogCapture log;
        RecordingSteps recording;
        recording.failing = failing;
        testsupport::waitFor(runAfterFirstFrame(recording.steps()));
        QCOMPARE(recording.ran, allSteps);
        QCOMPARE(log.lines(), QStringList{logged});
    }

    // Starting the rescheduling has no guard of its own: its failure ends the sequence.
    void aFailureOutsideTheGuardsEndsTheSequence()
    {
        testsupport::LogCapture log;
        RecordingSteps recording;
        recording.failing = QStringLiteral("rescheduling");
        testsupport::waitFor(runAfterFirstFrame(recording.steps()));
        QCOMPARE(recording.ran, allSteps.mid(0, 5));
        QCOMPARE(log.lines(), QStringList{"Fatal error during async app initialization: boom"});
    }
};

VELTRANE_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
