// Switching versions: the switch of the selected version and its failures (the previous version, its
// text and position stay, and so does the stored id), evicting a version, preparing the second pane,
// and the switch that keeps the book and chapter across languages (Amharic <-> English).

#include "ReadingStateFixture.h"
#include "platform/PreferenceStore.h"
#include "providers/VersionSwitch.h"
#include "utils/PageController.h"

#include <QSignalSpy>

using namespace testsupport;
using namespace readingstate;

namespace {
// Turns the exception of a failed switch into its text, so that a test can compare it with the
// expected message. A task that succeeds gives a text that matches no message, which makes a
// missing failure show up as a mismatch. The task is moved into waitFor() because it cannot be
// copied.
QString failureOf(QCoro::Task<> task)
{
    try {
        waitFor(std::move(task));
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<no failure>");
}

// The chapters of the KJV text in reading order. Several tests rely on what is absent: Exodus ends
// at chapter 2, and there is no book after Psalms.
const QStringList kjvKeys{"Genesis 1", "Genesis 2", "Exodus 1", "Exodus 2", "Psalms 23"};
} // namespace

// The tests drive a switch at two levels. setSelectedVersion() changes the text, throws when it
// fails and leaves the reading position alone in that case. VersionSwitch::handleVersionChange()
// builds on a switch, finds the matching book and chapter, moves the pages and does not throw.
// Most tests start at index 4, because a position of 0 could not be told from one that was reset.
class TestVersionSwitch : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function and each data row. installKjv() must be called before a test
    // needs that version, as it counts as not downloaded otherwise.
    void init() { m_fixture = std::make_unique<Fixture>(); }
    void cleanup() { m_fixture.reset(); }

    void switching()
    {
        Fixture::installKjv();
        const auto provider = loadedProvider();
        provider->setCurrentIndex(4);
        // Stored after the provider has loaded, so the switch has to read the new version's
        // history from the store again to show it.
        PreferenceStore::instance().setStringList("recentHistory_KJV", {"Psalms 23"}); // written elsewhere meanwhile
        // Marked while the Amharic text is selected. The verse key does not depend on the
        // language, so the same mark must be found among the KJV verses after the switch.
        provider->marks().markVerse("Genesis-1-2", 0xFF42A5F5);
        QList<bool> loading;
        // The loading state is over by the time waitFor() returns, so it can only be seen by
        // noting it at each changed signal.
        connect(provider.get(), &MainProvider::changed, this, [&] { loading << provider->isLoading(); });

        waitFor(provider->setSelectedVersion("KJV"));
        QVERIFY(loading.contains(true));
        QVERIFY(!provider->isLoading());
        QCOMPARE(provider->selectedVersion(), QString("KJV"));
        QCOMPARE(PreferenceStore::instance().getString("selectedVersion"), QString("KJV"));
        QCOMPARE(provider->chapterKeys(), kjvKeys);
        QCOMPARE(provider->versionChapterKeys("KJV"), kjvKeys);
        QCOMPARE(provider->currentIndex(), 0);
        QCOMPARE(provider->currentVerse(), Verse("Genesis", 1, 1, ""));
        QCOMPARE(provider->history().recent("KJV"), QStringList{"Psalms 23"});
        QCOMPARE(provider->books().size(), 3);
        QCOMPARE(provider->marks().getMarkedVerses(provider->verses()).size(), 1);

        QSignalSpy changed(provider.get(), &MainProvider::changed);
        waitFor(provider->setSelectedVersion("KJV")); // already selected: nothing
        QCOMPARE(changed.count(), 0);
    }

    // The rows fail at different points: the id is unknown, the file is not there, or the file is
    // there but its content is no Bible text. "Nothing stored before" is a row of its own because
    // a failed switch must not leave its id behind there either.
    void failedSwitches_data()
    {
        QTest::addColumn<QString>("versionId");
        QTest::addColumn<QString>("storedBefore"); // empty: none stored
        QTest::addColumn<QByteArray>("kjvFile");   // empty: not downloaded
        QTest::addColumn<QString>("message");
        QTest::newRow("not in the manifest") << "NIV" << "AMH" << QByteArray() << "Version not available: NIV";
        QTest::newRow("not downloaded, nothing stored before") << "ORO" << "" << QByteArray() << "Bible version not downloaded: ORO";
        QTest::newRow("not downloaded, stored before") << "ORO" << "AMH" << QByteArray() << "Bible version not downloaded: ORO";
        // The file is valid JSON, so it is the format check that fails and not the parser.
        QTest::newRow("unreadable text") << "KJV" << "AMH" << QByteArray("[1, 2]") << "Unsupported JSON format for version: KJV";
    }
    void failedSwitches()
    {
        QFETCH(QString, versionId);
        QFETCH(QString, storedBefore);
        QFETCH(QByteArray, kjvFile);
        QFETCH(QString, message);
        if (!kjvFile.isEmpty())
            Fixture::installKjv(kjvFile);
        const auto provider = loadedProvider();
        provider->setCurrentIndex(4);
        // Set after the provider has loaded, so that the stored id is exactly what the row asks
        // for, whatever loading did with the key.
        if (storedBefore.isEmpty())
            PreferenceStore::instance().remove("selectedVersion");
        else
            PreferenceStore::instance().setString("selectedVersion", storedBefore);
        const QStringList keys = provider->chapterKeys();
        LogCapture log;

        QCOMPARE(failureOf(provider->setSelectedVersion(versionId)), message);
        // The failure is both logged and thrown, with the same message.
        QVERIFY(log.contains("Error changing version: " + message));
        QCOMPARE(provider->selectedVersion(), QString("AMH"));
        QCOMPARE(provider->chapterKeys(), keys);
        QCOMPARE(provider->versesByChapter().keys, provider->versionChapterKeys("AMH"));
        // Index 4 of the Amharic text; the position has to survive the failure along with the
        // text.
        QCOMPARE(currentKey(*provider), QString("ኦሪት ዘጸአት 2"));
        QVERIFY(!provider->isLoading());
        // The next start does not retry the version that failed.
        QCOMPARE(PreferenceStore::instance().getString("selectedVersion").value_or(QString()), storedBefore);
    }

    void evictingAVersion()
    {
        Fixture::installKjv();
        const auto provider = loadedProvider();
        // Fills the verses, books and scroll controllers of a version that is not selected, so
        // that there is something to evict.
        VersionSwitch::initializeVersion("KJV", *provider);
        // A QPointer becomes null when its object is destroyed, which shows that the controller
        // was deleted and not merely taken out of a list.
        QPointer<ScrollController> controller = provider->versionScrollControllers("KJV").first();
        provider->evictVersion("KJV");
        // An object released with deleteLater() is destroyed only when its event is delivered. No
        // event loop is running at this point, so the event is delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(controller.isNull());
        QVERIFY(provider->versionVerses("KJV").isEmpty());
        QVERIFY(provider->versionChapterKeys("KJV").isEmpty());
        QVERIFY(!provider->hasVersionScrollControllers("KJV"));
        QVERIFY(!provider->isBookLoaded("KJV", "Genesis"));
        QCOMPARE(provider->selectedVersion(), QString("AMH")); // the selected text is untouched
        QVERIFY(!provider->verses().isEmpty());
    }

    // Preparing the second pane loads a version's text and makes one scroll controller per
    // chapter, five for KJV, without changing the selected version.
    void preparingTheSecondPane()
    {
        Fixture::installKjv();
        const auto provider = loadedProvider();
        QSignalSpy changed(provider.get(), &MainProvider::changed);
        VersionSwitch::initializeVersion("KJV", *provider);
        QVERIFY(changed.count() >= 1);
        QCOMPARE(provider->versionScrollControllers("KJV").size(), kjvKeys.size());
        QCOMPARE(provider->selectedVersion(), QString("AMH"));
        // The pointers are kept so that the second call can be shown to leave the same controllers
        // in place; new ones of equal number would break whatever holds the old ones.
        const QList<ScrollController *> controllers = provider->versionScrollControllers("KJV");
        VersionSwitch::initializeVersion("KJV", *provider); // loaded: nothing
        QCOMPARE(provider->versionScrollControllers("KJV"), controllers);

        LogCapture log;
        // Unlike handleVersionChange(), this call passes the failure on after logging it, and the
        // failed version is left without controllers.
        QVERIFY_THROWS_EXCEPTION(std::exception, VersionSwitch::initializeVersion("ORO", *provider));
        QVERIFY(log.contains("Error initializing version ORO: Bible version not downloaded: ORO"));
        QVERIFY(!provider->hasVersionScrollControllers("ORO"));
    }

    void keepingBookAndChapterAcrossLanguages_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("fromKey");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("toKey");
        QTest::addColumn<QString>("warning"); // empty: none
        QTest::newRow("Amharic to English") << "AMH" << "ኦሪት ዘጸአት 2" << "KJV" << "Exodus 2" << "";
        QTest::newRow("English to Amharic") << "KJV" << "Psalms 23" << "AMH" << "መዝሙረ ዳዊት 23" << "";
        // The book is found but chapter 3 is not, as Exodus has only two chapters in the KJV file.
        // The fallback then stays within the book.
        QTest::newRow("chapter missing: the book's first") << "AMH" << "ኦሪት ዘጸአት 3" << "KJV" << "Exodus 1"
                                                            << "Chapter 3 not in Exodus (KJV); showing its first chapter.";
        // With no matching book there is nothing to stay within, so the first chapter of the whole
        // text is shown.
        QTest::newRow("book missing: the first chapter") << "AMH" << "የማቴዎስ ወንጌል 5" << "KJV" << "Genesis 1"
                                                          << "Book 'የማቴዎስ ወንጌል' not found in KJV. Showing first chapter.";
    }
    void keepingBookAndChapterAcrossLanguages()
    {
        QFETCH(QString, from);
        QFETCH(QString, fromKey);
        QFETCH(QString, toKey);
        QFETCH(QString, warning);
        Fixture::installKjv();
        // Stored before the provider is made, so that it starts in the version the row switches
        // from.
        PreferenceStore::instance().setString("selectedVersion", from);
        const auto provider = loadedProvider();
        provider->setCurrentIndex(int(provider->chapterKeys().indexOf(fromKey)));
        // Cross references belong to a verse position in the old text, so the switch has to drop
        // them; one is set here so that the check below has something to notice.
        provider->setCrossReferences(0, {{{"to_verse", "Gen.1.1"}}});
        PageController pages;
        pages.setAttached(true);
        LogCapture log;

        QFETCH(QString, to);
        waitFor(VersionSwitch::handleVersionChange(to, provider.get(), &pages));
        QCOMPARE(provider->selectedVersion(), to);
        QCOMPARE(currentKey(*provider), toKey);
        QCOMPARE(provider->currentVerse(), provider->versesByChapter().value(toKey).first());
        QTRY_COMPARE(pages.currentPage(), provider->currentIndex()); // moved after the next frame
        QVERIFY(!provider->crossReferenceIndex());
        // Cuts off the last word, the chapter number, and keeps spaces inside the book's name:
        // "መዝሙረ ዳዊት 23" gives "መዝሙረ ዳዊት". The stored book is therefore the name used in the new
        // version.
        QCOMPARE(PreferenceStore::instance().getString("lastBook"), toKey.section(' ', 0, -2));
        if (!warning.isEmpty())
            QVERIFY2(log.contains(warning), qPrintable(log.lines().join('\n')));
    }

    // Without a current verse the switch does not fall back on the current index: index 4 is
    // Exodus 2, yet Genesis 1 is shown. The null page controller is allowed and means that no page
    // is moved.
    void switchingWithoutACurrentVerseLooksForGenesis1()
    {
        Fixture::installKjv();
        const auto provider = loadedProvider();
        provider->setCurrentIndex(4);
        provider->setCurrentVerse(std::nullopt);
        waitFor(VersionSwitch::handleVersionChange("KJV", provider.get(), nullptr));
        QCOMPARE(currentKey(*provider), QString("Genesis 1"));
    }

    // Choosing the version already selected must not send the reader back to its first chapter, so
    // both the change signal and the page move have to stay away.
    void switchingToTheSelectedVersionDoesNothing()
    {
        const auto provider = loadedProvider();
        provider->setCurrentIndex(4);
        PageController pages;
        pages.setAttached(true);
        QSignalSpy moves(&pages, &PageController::moveRequested);
        QSignalSpy changed(provider.get(), &MainProvider::changed);
        waitFor(VersionSwitch::handleVersionChange("AMH", provider.get(), &pages));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(moves.count(), 0);
    }

    // Differs from failedSwitches(): setSelectedVersion() alone keeps the position, while
    // handleVersionChange() catches the failure and goes to the first chapter of the version that
    // stayed.
    void switchingToAMissingVersionShowsThePreviousFirstChapter()
    {
        const auto provider = loadedProvider();
        provider->setCurrentIndex(4);
        // Starts on page 4, so that arriving at page 0 proves a move.
        PageController pages(4);
        pages.setAttached(true);
        LogCapture log;
        waitFor(VersionSwitch::handleVersionChange("ORO", provider.get(), &pages)); // never throws
        QVERIFY(log.contains("Failed to change version: Bible version not downloaded: ORO"));
        QCOMPARE(provider->selectedVersion(), QString("AMH"));
        QCOMPARE(provider->currentIndex(), 0);
        QTRY_COMPARE(pages.currentPage(), 0); // moved after the next frame
    }

    // A switch that waits for its book list while a later switch (back) completes: the later one's
    // version, text and position stay.
    void aLaterSwitchWins()
    {
        Fixture::installKjv();
        const auto provider = loadedProvider();
        const QList<Book> amhBooks{{"ኦሪት ዘፍጥረት", 3}, {"ኦሪት ዘጸአት", 2}};
        provider->setBooksForVersion("AMH", amhBooks); // kept: the switch back does not wait
        // Looked up by key so that the position compared at the end is the one the reader had
        // before either switch.
        const int exodus2 = int(provider->chapterKeys().indexOf("ኦሪት ዘጸአት 2"));
        provider->setCurrentIndex(exodus2);
        PageController pages;
        pages.setAttached(true);

        // The call runs until its first wait and then returns. By then KJV is selected, as the
        // next line shows, but its books, position and page are still to come.
        auto toKjv = VersionSwitch::handleVersionChange("KJV", provider.get(), &pages); // waits for KJV's books
        QCOMPARE(provider->selectedVersion(), QString("KJV"));
        waitFor(VersionSwitch::handleVersionChange("AMH", provider.get(), &pages));
        // The older switch resumes only after the newer one has finished. It has to notice that
        // its version is no longer the selected one and must not apply its books or position.
        waitFor(std::move(toKjv));

        QCOMPARE(provider->selectedVersion(), QString("AMH"));
        QCOMPARE(PreferenceStore::instance().getString("selectedVersion"), QString("AMH"));
        QCOMPARE(provider->chapterKeys(), provider->versionChapterKeys("AMH"));
        QCOMPARE(currentKey(*provider), QString("ኦሪት ዘጸአት 2"));
        QTRY_COMPARE(pages.currentPage(), exodus2); // moved after the next frame
        // The books given for AMH above; KJV's list, arriving late, must not replace them.
        QCOMPARE(provider->books(), amhBooks);
        QVERIFY(!provider->isLoading());
    }

private:
    std::unique_ptr<Fixture> m_fixture;
};

// The moc output is included after the class, since a Q_OBJECT class declared in a .cpp has no
// header that would bring it in.
VELTRANE_TEST_GUILESS_MAIN(TestVersionSwitch)
#include "tst_versionswitch.moc"
