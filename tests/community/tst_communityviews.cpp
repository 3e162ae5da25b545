// "Channels & groups" and "Create community" against the local server: what a signed-out and a
// signed-in person see, the search and the filter, the card actions, and creating a group.

#include "AccountTestEnvironment.h"
#include "CommunityPeople.h"
#include "RecordingFilePicker.h"
#include "TestSupport.h"
#include "pages/community/CommunityDirectoryPageState.h"
#include "pages/community/CreateCommunityDialogState.h"
#include "providers/CommunityProvider.h"

#include <QSignalSpy>
#include <QtTest/QtTest>

class TestCommunityViews : public QObject
{
    Q_OBJECT

    testsupport::AccountTestEnvironment m_env;
    std::unique_ptr<testsupport::CommunityPeople> m_people;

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

private slots:
    void initTestCase() { QVERIFY2(m_env.startServer(), qPrintable(m_env.server().errorText())); }
    void init()
    {
        QVERIFY(m_env.beginTest());
        m_people = std::make_unique<testsupport::CommunityPeople>(m_env.server());
    }
    void cleanup()
    {
        m_people.reset();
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
        testsupport::waitFor(community.syncLiveCommunities());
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
        for (const CommunityCircle &circle : community.circles())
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
        QCOMPARE(community.selectedCircleName(), QString("Prayer circle"));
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
        testsupport::waitFor(community.syncLiveCommunities());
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
        testsupport::waitFor(community.syncLiveCommunities());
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
        QCOMPARE(community.selectedCircleName(), QString("Youth"));
        QVERIFY(community.selectedCircle()->isPrivate);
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
};

VELTRANE_TEST_GUILESS_MAIN(TestCommunityViews)
#include "tst_communityviews.moc"
