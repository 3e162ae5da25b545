// "Channels & groups" and "Create community" against the local server: what a signed-out and a
// signed-in person see, the search and the filter, the card actions, and creating a group; first
// their states, then the page and the dialog in a window, clicked as a person clicks them.

#include "AccountTestEnvironment.h"
#include "CommunityPeople.h"
#include "RecordingFilePicker.h"
#include "TestSupport.h"
#include "ViewFixture.h"
#include "l10n/AppMessages.h"
#include "pages/community/CommunityDirectoryPageState.h"
#include "pages/community/CreateCommunityDialogState.h"
#include "providers/CommunityFeed.h"
#include "providers/CommunityProvider.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest/QtTest>

namespace {
// The directory pushed over a first page (tests/data/community/DirectoryHarness.qml).
class DirectoryWindow : public testsupport::ViewWindow
{
public:
    explicit DirectoryWindow(int width = 420, int height = 1000)
        : ViewWindow(QStringLiteral("community/DirectoryHarness.qml"), width, height)
    {
        call("openDirectory");
        // Shown once the page has slid in: the navigator takes no clicks while it slides.
        exposed = exposed && navigatorAtRest();
    }
    // The names of the cards shown, sorted.
    QStringList cardNames() const
    {
        QStringList names;
        for (QQuickItem *name : findAll(QStringLiteral("communityCardName")))
            names.append(name->property("text").toString());
        names.sort();
        return names;
    }
    QQuickItem *card(const QString &id) const { return find(QStringLiteral("communityCard-") + id); }
    QString cardText(const QString &id, const QString &name) const
    {
        QQuickItem *item = card(id) ? findWithin(card(id), name) : nullptr;
        return item ? item->property("text").toString() : QStringLiteral("<no %1>").arg(name);
    }
};
} // namespace

class TestCommunityViews : public QObject
{
    Q_OBJECT

    testsupport::AccountTestEnvironment m_env;
    std::unique_ptr<testsupport::CommunityPeople> m_people;
    std::unique_ptr<AuthService> m_reader;
    std::unique_ptr<CommunityProvider> m_community;
    std::unique_ptr<testsupport::ViewWorld> m_world;

    testsupport::CommunityPeople &people() { return *m_people; }

    // Three communities of another owner ("Prayer circle", private "Elders", channel "News") and the
    // reader's own group "Choir".
    void seedCommunities()
    {
        people().signIn("owner@example.com", "Owner");
        people().seed({{"communities", {{{"owner", "owner@example.com"}, {"name", "Prayer circle"}, {"description", "We pray for one another"}},
                                        {{"owner", "owner@example.com"}, {"name", "News"}, {"kind", "channel"}},
                                        {{"owner", "reader@example.com"}, {"name", "Choir"}, {"description", "Hymns"}}}}});
    }

    // The reader (signed in, or signed out again) with the communities loaded, provided to QML with
    // the appearance objects.
    void provideReader(bool signedIn)
    {
        m_reader = people().signIn("reader@example.com", "Reader");
        QVERIFY(m_reader);
        seedCommunities();
        if (!signedIn)
            testsupport::waitFor(m_reader->signOut());
        m_community = std::make_unique<CommunityProvider>(m_reader.get());
        testsupport::waitFor(m_community->feed()->syncLiveCommunities());
        m_world = std::make_unique<testsupport::ViewWorld>();
        m_world->provide(m_reader.get());
        m_world->provide(m_community.get());
    }

    QString circleId(const QString &name) const
    {
        for (const CommunityCircle &circle : m_community->feed()->circles())
            if (circle.name == name)
                return circle.id;
        return QString();
    }

private slots:
    void initTestCase() { QVERIFY2(m_env.startServer(), qPrintable(m_env.server().errorText())); }
    void init()
    {
        QVERIFY(m_env.beginTest());
        m_people = std::make_unique<testsupport::CommunityPeople>(m_env.server());
    }
    void cleanup()
    {
        m_world.reset();
        m_community.reset();
        m_reader.reset();
        m_people.reset();
        AppMessages::instance().setLanguage(QStringLiteral("en"));
        m_env.endTest();
    }

    // The directory's state: the search over name and description, "My communities", the empty view,
    // the owner's line, and the card actions.
    void directoryState()
    {
        auto reader = people().signIn("reader@example.com", "Reader");
        QVERIFY(reader);
        seedCommunities();
        CommunityProvider community(reader.get());
        testsupport::waitFor(community.feed()->syncLiveCommunities());
        CommunityDirectoryPageState state;
        state.setCommunity(&community);
        const auto names = [&state] {
            QStringList list;
            for (const CommunityCircle &circle : state.shownCircles())
                list.append(circle.name);
            list.sort();
            return list;
        };
        QCOMPARE(names(), QStringList({"Choir", "News", "Prayer circle"}));
        QVERIFY(state.signedIn());
        state.setQuery("  PRAYER ");
        QCOMPARE(state.query(), QString("PRAYER"));
        QCOMPARE(names(), QStringList({"Prayer circle"}));
        state.setQuery("hymns");
        QCOMPARE(names(), QStringList({"Choir"}));
        const QModelIndex choir = state.circles()->index(0);
        const int line = state.circles()->roleNames().key("line");
        QCOMPARE(choir.data(line).toString(), QString("Group · 1 members · Owner"));
        state.exploreAll();
        state.setShowMineOnly(true);
        QCOMPARE(names(), QStringList({"Choir"}));
        state.setQuery("zzz");
        QVERIFY(state.showEmpty());
        QCOMPARE(state.emptyMessageKey(), QString("community_empty_mine"));
        QVERIFY(state.canExploreAll());
        state.exploreAll();
        QCOMPARE(names().size(), 3);
        QVERIFY(!state.canExploreAll());

        QString prayer;
        for (const CommunityCircle &circle : community.feed()->circles())
            if (circle.name == "Prayer circle")
                prayer = circle.id;
        testsupport::waitFor(state.act(prayer, CommunityDirectoryPageState::Action::Join));
        QVERIFY(state.busyId().isEmpty());
        state.setShowMineOnly(true);
        QCOMPARE(names(), QStringList({"Choir", "Prayer circle"}));
        testsupport::waitFor(state.act(prayer, CommunityDirectoryPageState::Action::Leave));
        QCOMPARE(names(), QStringList({"Choir"}));
        QSignalSpy closing(&state, &CommunityDirectoryPageState::closeRequested);
        testsupport::waitFor(state.act(prayer, CommunityDirectoryPageState::Action::ViewPosts));
        QCOMPARE(closing.size(), 1);
        QCOMPARE(community.feed()->selectedCircleName(), QString("Prayer circle"));
        // A refused action shows its text.
        QVERIFY(m_env.server().inject({{"path", "/biblesync/sync.php?action=community"}, {"op", "join"}, {"status", 403},
                                       {"body", {{"ok", false}, {"error", "Join this community first."}}}}));
        testsupport::waitFor(state.act(prayer, CommunityDirectoryPageState::Action::Join));
        QCOMPARE(state.errorLine(), QString("Join this community first."));
    }

    // Signed out: the public communities, no joining.
    void signedOutDirectory()
    {
        auto reader = people().signIn("reader@example.com", "Reader");
        QVERIFY(reader);
        seedCommunities();
        testsupport::waitFor(reader->signOut());
        CommunityProvider community(reader.get());
        testsupport::waitFor(community.feed()->syncLiveCommunities());
        CommunityDirectoryPageState state;
        state.setCommunity(&community);
        QVERIFY(!state.signedIn());
        QCOMPARE(state.shownCircles().size(), 3);
    }

    // Creating: a blank name is refused without a request; a created group is selected.
    void creatingAGroup()
    {
        auto reader = people().signIn("reader@example.com", "Reader");
        QVERIFY(reader);
        CommunityProvider community(reader.get());
        testsupport::waitFor(community.feed()->syncLiveCommunities());
        CreateCommunityDialogState state;
        state.setCommunity(&community);
        const int before = m_env.requestsFor("community").size();
        testsupport::waitFor(state.create());
        QCOMPARE(state.nameErrorKey(), QString("community_name_required"));
        QCOMPARE(m_env.requestsFor("community").size(), before);
        state.setName(" Youth ");
        state.setPrivate(true);
        QSignalSpy created(&state, &CreateCommunityDialogState::created);
        testsupport::waitFor(state.create());
        QCOMPARE(created.size(), 1);
        QCOMPARE(community.feed()->selectedCircleName(), QString("Youth"));
        QVERIFY(community.feed()->selectedCircle()->isPrivate);
    }

    // The picture of a new community: at most 1,024,000 bytes, kept as a data URI of its extension.
    void choosingAPicture()
    {
        QTemporaryDir dir;
        const auto write = [&dir](const QString &name, qsizetype size) {
            QFile file(dir.filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write(QByteArray(size, 'x'));
            return file.fileName();
        };
        CreateCommunityDialogState state;
        state.usePictureFile(write("exact.jpg", 1024000));
        QVERIFY(state.avatar().startsWith("data:image/jpg;base64,eHh4"));
        QVERIFY(state.error().isEmpty());
        const QString kept = state.avatar();
        state.usePictureFile(write("big.png", 1024001));
        QCOMPARE(state.error(), QString("Image must be smaller than 1000 KB."));
        QCOMPARE(state.avatar(), kept);
        state.usePictureFile(write("empty.png", 0));
        QCOMPARE(state.avatar(), kept);
        state.usePictureFile(write("bare", 3));
        QVERIFY(state.avatar().startsWith("data:image/png;base64,"));
        QVERIFY(state.error().isEmpty());
        state.usePictureFile(dir.filePath("missing.png"));
        QVERIFY(state.error().startsWith("Failed to select image: "));
        state.removePicture();
        QVERIFY(state.avatar().isEmpty());
    }

    // ---- in a window ----

    // Signed out: the public communities without "My communities", "Create" or "Join"; "Sign in"
    // instead; "View posts" of a public community selects it and closes the page.
    void directoryWindowSignedOut()
    {
        provideReader(false);
        DirectoryWindow w;
        QVERIFY(w.exposed);
        QTRY_COMPARE(w.cardNames().size(), 3);
        QCOMPARE(w.text("communityDirectoryTitle"), QString("Channels & groups"));
        QVERIFY(w.find("communityFilterExplore"));
        QVERIFY(!w.find("communityFilterMine"));
        QVERIFY(!w.find("communityCreateButton"));
        QVERIFY(w.find("communitySignInButton"));
        const QString news = circleId("News");
        QVERIFY(!w.find("communityJoin-" + news));
        QCOMPARE(w.cardText(news, "communityCardLine"), QString("Channel · 1 members"));
        QVERIFY(w.click("communityViewPosts-" + news));
        QTRY_VERIFY(w.find("directoryHarnessFirstPage"));
        QTRY_VERIFY(!w.find("communityDirectoryPage"));
        QCOMPARE(m_community->feed()->selectedCircleName(), QString("News"));
    }

    // Signed in: searching, "My communities" and its empty view, the owner's card, joining and
    // leaving by the cards' buttons, and a refused join in the error line.
    void directoryWindowSignedIn()
    {
        provideReader(true);
        DirectoryWindow w;
        QVERIFY(w.exposed);
        QTRY_COMPARE(w.cardNames().size(), 3);
        QVERIFY(!w.find("communitySignInButton"));
        QVERIFY(!w.find("communitySearchClear"));

        QVERIFY(w.type("communitySearchField", "PRAYER"));
        QTRY_COMPARE(w.cardNames(), QStringList({"Prayer circle"}));
        QVERIFY(w.click("communitySearchClear"));
        QTRY_COMPARE(w.cardNames().size(), 3);
        QCOMPARE(w.find("communitySearchField")->property("text").toString(), QString());

        // The owner's own group: " · Owner", the chip "Admin", no "Leave" and no "Join".
        const QString choir = circleId("Choir");
        QCOMPARE(w.cardText(choir, "communityCardLine"), QString("Group · 1 members · Owner"));
        QVERIFY(w.find("communityAdminChip-" + choir));
        QVERIFY(!w.find("communityLeave-" + choir));
        QVERIFY(!w.find("communityJoin-" + choir));

        // Joining and leaving change the card at once.
        const QString prayer = circleId("Prayer circle");
        QVERIFY(w.click("communityJoin-" + prayer));
        QTRY_VERIFY(w.find("communityJoinedChip-" + prayer));
        QTRY_VERIFY(w.find("communityLeave-" + prayer) && w.find("communityLeave-" + prayer)->isEnabled());
        QVERIFY(!w.find("communityJoin-" + prayer));
        QCOMPARE(w.cardText(prayer, "communityCardLine"), QString("Group · 2 members"));
        QVERIFY(w.click("communityFilterMine"));
        QTRY_COMPARE(w.cardNames(), QStringList({"Choir", "Prayer circle"}));
        QVERIFY(w.click("communityLeave-" + prayer));
        QTRY_COMPARE(w.cardNames(), QStringList({"Choir"}));

        // Nothing matches among the joined ones: the empty view, and "Explore all communities".
        QVERIFY(w.type("communitySearchField", "zzz"));
        QTRY_VERIFY(w.find("communityDirectoryEmpty"));
        QCOMPARE(w.text("emptyStateTitle"), QString("No communities found"));
        QCOMPARE(w.text("emptyStateMessage"), QString("Communities you join will appear here. Explore to find your first one."));
        QVERIFY(w.click("communityExploreAll"));
        QTRY_COMPARE(w.cardNames().size(), 3);
        QCOMPARE(w.find("communitySearchField")->property("text").toString(), QString());
        QVERIFY(w.find("communityFilterExplore")->property("selected").toBool());

        // A refused join: its text in the error line, the card as it was.
        QVERIFY(m_env.server().inject({{"path", "/biblesync/sync.php?action=community"}, {"op", "join"}, {"status", 403},
                                       {"body", {{"ok", false}, {"error", "Join this community first."}}}}));
        QVERIFY(w.click("communityJoin-" + prayer));
        QTRY_COMPARE(w.text("communityDirectoryError"), QString("Join this community first."));
        QTRY_VERIFY(w.find("communityJoin-" + prayer) && w.find("communityJoin-" + prayer)->isEnabled());
        QVERIFY(!w.find("communityJoinedChip-" + prayer));
    }

    // In Amharic, narrow: the page's texts follow the language.
    void directoryWindowInAmharic()
    {
        provideReader(true);
        AppMessages::instance().setLanguage(QStringLiteral("am"));
        DirectoryWindow w(360, 900);
        QVERIFY(w.exposed);
        QTRY_COMPARE(w.cardNames().size(), 3);
        QCOMPARE(w.text("communityDirectoryTitle"), QString("ቻናሎች እና ቡድኖች"));
        QCOMPARE(w.cardText(circleId("Choir"), "communityCardLine"), QString("ቡድን · 1 አባላት · ባለቤት"));
        QVERIFY(w.click("communityFilterMine"));
        QVERIFY(w.type("communitySearchField", "zzz"));
        QTRY_COMPARE(w.text("emptyStateTitle"), QString("ማኅበረሰብ አልተገኘም።"));
    }

    // Escape leaves the page, from the page and from its search field.
    void escapeLeavesTheDirectory_data()
    {
        QTest::addColumn<bool>("inSearchField");
        QTest::newRow("page") << false;
        QTest::newRow("search field") << true;
    }
    void escapeLeavesTheDirectory()
    {
        QFETCH(bool, inSearchField);
        provideReader(true);
        DirectoryWindow w;
        QVERIFY(w.exposed);
        QTRY_COMPARE(w.cardNames().size(), 3);
        if (inSearchField) {
            QVERIFY(w.click("communitySearchField"));
            QTRY_VERIFY(w.find("communitySearchField")->hasActiveFocus());
        }
        w.key(Qt::Key_Escape);
        QTRY_VERIFY(w.find("directoryHarnessFirstPage"));
        QTRY_VERIFY(!w.find("communityDirectoryPage"));
    }

    // "Create" opens the dialog with the keys in the name: the first words typed go there.
    void createDialogTakesTheFirstWords()
    {
        provideReader(true);
        DirectoryWindow w;
        QVERIFY(w.exposed);
        QTRY_COMPARE(w.cardNames().size(), 3);
        QVERIFY(w.click("communityCreateButton"));
        QTRY_VERIFY(w.find("createCommunityName"));
        QTRY_VERIFY(w.find("createCommunityName")->hasActiveFocus());
        for (const char key : QByteArray("Choir"))
            QTest::keyClick(&w.view, key);
        QCOMPARE(w.text("createCommunityName"), QString("Choir"));
    }

    // "Create": a blank name is refused in the dialog without a request; a picture picked and
    // removed; a private group created, selected, and the dialog closed.
    void createDialogWindow()
    {
        provideReader(true);
        testsupport::RecordingFilePicker picker;
        QTemporaryDir dir;
        QFile png(dir.filePath("choir.png"));
        QVERIFY(png.open(QIODevice::WriteOnly));
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QVERIFY(picture.save(&png, "PNG"));
        png.close();
        picker.answers.append({FilePicker::Result::Picked, {png.fileName()}});

        DirectoryWindow w;
        QVERIFY(w.exposed);
        QTRY_COMPARE(w.cardNames().size(), 3);
        QVERIFY(w.click("communityCreateButton"));
        QTRY_VERIFY(w.find("createCommunityName"));
        const qsizetype before = m_env.requestsFor("community").size();
        QVERIFY(w.click("createCommunitySave"));
        QTRY_COMPARE(w.text("createCommunityNameError"), QString("Enter a name"));
        QCOMPARE(m_env.requestsFor("community").size(), before);

        QVERIFY(w.click("createCommunityPickPicture"));
        QTRY_VERIFY(w.find("createCommunityRemovePicture"));
        QCOMPARE(picker.requests.size(), 1);
        QVERIFY(w.click("createCommunityRemovePicture"));
        QTRY_VERIFY(!w.find("createCommunityRemovePicture"));

        QVERIFY(w.type("createCommunityName", "Youth"));
        QVERIFY(w.click("createCommunityPrivate"));
        QTRY_COMPARE(w.text("createCommunityPrivateHint"), QString("Invitation required to read and join"));
        QVERIFY(w.click("createCommunitySave"));
        QTRY_VERIFY(!w.find("createCommunityName"));
        QCOMPARE(m_community->feed()->selectedCircleName(), QString("Youth"));
        QVERIFY(m_community->feed()->selectedCircle()->isPrivate);
        QTRY_VERIFY(w.cardNames().contains("Youth"));
    }
};

VELTRANE_TEST_MAIN(TestCommunityViews)
#include "tst_communityviews.moc"
