// The community page clicked through its window against the local server: what a signed-out reader
// and a member see, the feed's pages as the list scrolls, filters, a like, the composer (refused,
// published, pending), the comments sheet, server texts that look like markup (shown as sent) and
// pictures that are not what they claim (the fallback shown).

#include "CommunityPeople.h"
#include "CommunityWindow.h"
#include "ItemFinder.h"
#include "TestSupport.h"
#include "providers/CommunityFeed.h"
#include "providers/CommunityProvider.h"
#include "services/AuthService.h"
#include "widgets/common/MessageHost.h"
#include "widgets/community/CommunityFormat.h"

#include <QFont>
#include <QImage>
#include <QQuickItem>
#include <QRegularExpression>
#include <QtEndian>
#include <QtTest/QtTest>

namespace {

using testsupport::CommunityWindow;

OJson pageSeedPosts(int count, const char *email = "owner@example.com")
{
    OJson posts = OJson::array();
    for (int i = 0; i < count; ++i)
        posts.push_back({{"community", 0}, {"email", email}, {"body", "post " + std::to_string(i)}});
    return posts;
}

// Every text item of the window (popups included) whose text holds the fragment.
QList<QQuickItem *> textItemsHolding(QQuickItem *from, const QString &fragment)
{
    QList<QQuickItem *> found;
    const QVariant text = from->property("text");
    if (from->isVisible() && text.typeId() == QMetaType::QString && text.toString().contains(fragment))
        found.append(from);
    for (QQuickItem *child : from->childItems())
        found.append(textItemsHolding(child, fragment));
    return found;
}

quint32 pngCrc(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG chunk with its length and checksum.
QByteArray pngChunk(const char *type, const QByteArray &data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    const QByteArray body = QByteArray(type, 4) + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(pngCrc(body), crc.data());
    return chunk + body + crc;
}

// The signature and header of a PNG of that size (8-bit RGBA), an empty data chunk and the end.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = 8;
    header[9] = 6;
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", QByteArray()) + pngChunk("IEND", QByteArray());
}

} // namespace

class TestCommunityPage : public QObject
{
    Q_OBJECT

    testsupport::AccountTestEnvironment m_env;
    std::unique_ptr<testsupport::CommunityPeople> m_people;

    testsupport::CommunityPeople &people() { return *m_people; }
    QList<OJson> sent(const char *op) { return testsupport::sentCommunityOps(m_env, op); }

private slots:
    void initTestCase() { QVERIFY2(m_env.startServer(), qPrintable(m_env.server().errorText())); }
    void init()
    {
        QVERIFY(m_env.beginTest());
        m_people = std::make_unique<testsupport::CommunityPeople>(m_env.server());
        MessageHost::instance().resetForTests();
    }
    void cleanup()
    {
        MessageHost::instance().resetForTests();
        m_people.reset();
        m_env.endTest();
    }

    // The owner's feed: 45 posts come in pages at offsets 0, 20 and 40 as the list scrolls, then no
    // more; a filter loads nothing further.
    void feedPages()
    {
        auto owner = people().signIn("owner@example.com", "Owner");
        QVERIFY(owner);
        people().seed({{"communities", {{{"owner", "owner@example.com"}, {"name", "Choir"}}}}, {"posts", pageSeedPosts(45)}});
        testsupport::CommunityViews views(owner.get());
        CommunityProvider &community = views.community;
        CommunityWindow w;
        QVERIFY(w.exposed);
        w.open();
        QTRY_VERIFY(!community.feed()->posts().isEmpty());
        QTRY_VERIFY(!community.feed()->isSyncing());
        QVERIFY(w.find("communityFab"));
        QVERIFY(w.find("communityComposerLauncher"));
        QCOMPARE(w.find("communityFeedList")->property("count").toInt(), 20);

        QQuickItem *list = w.find("communityFeedList");
        // The header grew as the communities came in; the list still starts at its top.
        QVERIFY(list->property("atYBeginning").toBool());
        QVERIFY(w.find("communitySeeMore"));
        QVERIFY(w.shownArea(w.find("communitySeeMore")).height() > 0);
        for (int i = 0; i < 60 && community.feed()->posts().size() < 45; ++i) {
            QMetaObject::invokeMethod(list, "positionViewAtEnd");
            w.settle();
            QTest::qWait(20);
        }
        QTRY_COMPARE(community.feed()->posts().size(), 45);
        QTRY_VERIFY(!community.feed()->isLoadingMore());
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        w.settle();
        QTest::qWait(100);
        QList<int> offsets;
        for (const OJson &args : sent("feed"))
            offsets.append(args.value("offset", 0));
        QCOMPARE(offsets, (QList<int>{0, 20, 40}));

        // Filtered: "Prayer Requests" hides everything and loads nothing.
        QMetaObject::invokeMethod(list, "positionViewAtBeginning");
        w.settle();
        QVERIFY(w.click("categoryChip_prayer"));
        QTRY_COMPARE(w.text("postsFoundLine"), QString("0 posts found"));
        QVERIFY(w.find("communityResetFilters"));
        QVERIFY(w.click("communityResetFilters"));
        QTRY_COMPARE(w.find("communityFeedList")->property("count").toInt(), 45);
        QVERIFY(!w.find("postsFoundLine"));
    }

    // "See More" beside the popular communities reads in both themes: at least 4.5:1 on what it lies on.
    void seeMoreReads_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void seeMoreReads()
    {
        QFETCH(bool, dark);
        auto owner = people().signIn("owner@example.com", "Owner");
        QVERIFY(owner);
        people().seed({{"communities", {{{"owner", "owner@example.com"}, {"name", "Choir"}}}}});
        testsupport::CommunityViews views(owner.get(), testsupport::CommunityViews::Unloaded,
                                          dark ? testsupport::ViewWorld::Look::Dark : testsupport::ViewWorld::Look::Light);
        CommunityWindow w(420, 900);
        w.open();
        QTRY_VERIFY(w.find("communitySeeMore"));
        w.settle();
        QQuickItem *button = w.find("communitySeeMore");
        const QColor label = button->property("contentItem").value<QQuickItem *>()->property("color").value<QColor>();
        const QImage shot = w.view.grabWindow();
        const QColor under = shot.pixelColor((button->mapToScene(QPointF(2, 2)) * shot.devicePixelRatio()).toPoint());
        QCOMPARE(under.lightnessF() < 0.5, dark);
        QVERIFY2(testsupport::contrastRatio(label, under) >= 4.5, qPrintable(label.name() + " on " + under.name()));
    }

    // A like through the card: one request, the count on that card, no reset of the list.
    void likeAndComment()
    {
        auto owner = people().signIn("owner@example.com", "Owner");
        QVERIFY(owner);
        people().seed({{"communities", {{{"owner", "owner@example.com"}, {"name", "Choir"}}}}, {"posts", pageSeedPosts(2)}});
        testsupport::CommunityViews views(owner.get());
        CommunityProvider &community = views.community;
        CommunityWindow w;
        w.open();
        QTRY_COMPARE(community.feed()->posts().size(), 2);
        QTRY_VERIFY(w.find("postLike"));
        QVERIFY(w.click("postLike"));
        QTRY_COMPARE(sent("react").size(), 1);
        QTRY_COMPARE(w.text("postLikeLabel"), QString("1"));

        QVERIFY(w.click("postComment"));
        QTRY_VERIFY(w.find("commentsEmpty"));
        QVERIFY(w.type("commentEditor", "Amen, brother"));
        QVERIFY(w.click("commentSend"));
        QTRY_COMPARE(w.text("commentText0"), QString("Amen, brother"));
        QTRY_COMPARE(w.text("postCommentLabel"), QString("1"));
    }

    // The composer's text field has the keys when it opens: the first words typed go into it. The
    // community's description and the composer's text are at the size of the text beside them (14 px
    // at least), not the toolkit's small default.
    void composerTakesTheFirstWords()
    {
        auto owner = people().signIn("owner@example.com", "Owner");
        QVERIFY(owner);
        people().seed({{"communities", {{{"owner", "owner@example.com"}, {"name", "Choir"}, {"description", "We sing on Sundays."}}}}});
        testsupport::CommunityViews views(owner.get(), testsupport::CommunityViews::Selected);
        CommunityWindow w;
        w.open();
        const auto pixelSize = [&w](const char *name) {
            const QFont font = w.find(name)->property("font").value<QFont>();
            return font.pixelSize() > 0 ? font.pixelSize() : qRound(font.pointSizeF() * 4 / 3);
        };
        // The description, in the community's management sheet (a long press on its tile opens it).
        QTRY_VERIFY(w.find("communitySelectedTile"));
        QMetaObject::invokeMethod(w.findAnywhere("communityPage"), "showManagementSheet");
        QTRY_VERIFY(w.find("communityDescription"));
        QVERIFY2(pixelSize("communityDescription") >= 14, qPrintable(QString::number(pixelSize("communityDescription"))));
        QTest::keyClick(&w.view, Qt::Key_Escape);
        QTRY_VERIFY(!w.find("communityDescription"));
        QTRY_VERIFY(w.find("communityFab"));
        QVERIFY(w.click("communityFab"));
        QTRY_VERIFY(w.find("composerPublish"));
        QTRY_VERIFY(w.find("composerText")->hasActiveFocus());
        QVERIFY2(pixelSize("composerText") >= 14, qPrintable(QString::number(pixelSize("composerText"))));
        for (const char key : QByteArray("Amen"))
            QTest::keyClick(&w.view, key);
        QCOMPARE(w.text("composerText"), QString("Amen"));
    }

    // The composer: nothing written is refused under the form; a message is published by the owner.
    void composer()
    {
        auto owner = people().signIn("owner@example.com", "Owner");
        QVERIFY(owner);
        people().seed({{"communities", {{{"owner", "owner@example.com"}, {"name", "Choir"}}}}});
        testsupport::CommunityViews views(owner.get(), testsupport::CommunityViews::Selected);
        CommunityProvider &community = views.community;
        CommunityWindow w;
        w.open();
        QTRY_VERIFY(w.find("communityFab"));
        QVERIFY(w.click("communityFab"));
        QTRY_VERIFY(w.find("composerPublish"));
        QVERIFY(w.find("composerPin"));
        QVERIFY(w.type("composerText", "   "));
        QVERIFY(w.click("composerPublish"));
        QTRY_COMPARE(w.text("composerError"), QString("Write a reflection or attach a verse."));
        QCOMPARE(sent("post").size(), 0);
        QVERIFY(w.type("composerText", "Grace and peace <b>to you</b>"));
        QVERIFY(w.click("composerPublish"));
        QTRY_COMPARE(w.shownMessage(), QString("Post published successfully!"));
        QTRY_VERIFY(!w.find("createPostModal"));
        QTRY_COMPARE(w.text("postContent"), QString("   Grace and peace <b>to you</b>").trimmed());
        QCOMPARE(w.find("postContent")->property("textFormat").toInt(), int(Qt::PlainText));
    }

    // The composer brought a passage from the reader, with a card the studio answered (stood in for by
    // its answer): the card goes up first, then the post with the passage and the card; the feed shows
    // both.
    void composerWithPassageAndCard()
    {
        auto owner = people().signIn("owner@example.com", "Owner");
        QVERIFY(owner);
        people().seed({{"communities", {{{"owner", "owner@example.com"}, {"name", "Choir"}}}}});
        testsupport::CommunityViews views(owner.get(), testsupport::CommunityViews::Selected);
        CommunityWindow w;
        w.open({{"reference", "John 3:16"}, {"text", "For God so loved the world"}});
        QTRY_VERIFY(w.find("composerPublish"));
        QCOMPARE(w.text("composerReference"), QString("John 3:16"));
        QObject *composer = w.root()->findChild<QObject *>(QStringLiteral("createPostModal"));
        QVERIFY(composer);
        composer->setProperty("cardBytes", QVariant(testsupport::solidPng(QSize(60, 40), Qt::darkCyan)));
        QTRY_VERIFY(w.find("composerCardPreview"));
        QVERIFY(w.click("composerPublish"));
        QTRY_COMPARE(w.shownMessage(), QString("Post published successfully!"));
        QCOMPARE(sent("post").size(), 1);
        const OJson post = sent("post").first();
        QCOMPARE(post["passage"].value("reference", std::string()), std::string("John 3:16"));
        QVERIFY(!post.value("card_path", std::string()).empty());
        QTRY_VERIFY(w.find("postCardImage"));
    }

    // A member's post waits for approval.
    void pendingPost()
    {
        auto owner = people().signIn("owner@example.com", "Owner");
        auto member = people().signIn("member@example.com", "Member");
        QVERIFY(owner && member);
        people().seed({{"communities", {{{"owner", "owner@example.com"}, {"name", "Choir"}}}},
                       {"members", {{{"community", 0}, {"email", "member@example.com"}}}}});
        testsupport::CommunityViews views(member.get(), testsupport::CommunityViews::Selected);
        CommunityProvider &community = views.community;
        CommunityWindow w;
        w.open();
        QTRY_VERIFY(w.find("communityFab"));
        QCOMPARE(w.text("communityFab"), QString("Submit post"));
        QVERIFY(w.click("communityFab"));
        QTRY_VERIFY(w.find("composerPublish"));
        QVERIFY(!w.find("composerPin"));
        QVERIFY(w.type("composerText", "Please pray for my mother"));
        QVERIFY(w.click("composerPublish"));
        QTRY_COMPARE(w.shownMessage(), QString("Your post was submitted and is pending admin approval."));
    }

    // A repost through the card goes to the selected community with the author named; the owner's is
    // published, a member's waits for approval and says so.
    void repost_data()
    {
        QTest::addColumn<QString>("viewer");
        QTest::addColumn<QString>("message");
        QTest::newRow("owner") << "owner@example.com" << "Reposted to your profile!";
        QTest::newRow("member") << "member@example.com" << "Your post was submitted and is pending admin approval.";
    }
    void repost()
    {
        QFETCH(QString, viewer);
        QFETCH(QString, message);
        auto owner = people().signIn("owner@example.com", "Owner");
        auto member = people().signIn("member@example.com", "Member");
        QVERIFY(owner && member);
        people().seed({{"communities", {{{"owner", "owner@example.com"}, {"name", "Choir"}}}},
                       {"members", {{{"community", 0}, {"email", "member@example.com"}}}},
                       {"posts", pageSeedPosts(1)}});
        testsupport::CommunityViews views(viewer == "owner@example.com" ? owner.get() : member.get(),
                                          testsupport::CommunityViews::Selected);
        CommunityWindow w;
        w.open();
        QTRY_VERIFY(w.find("postRepost"));
        QVERIFY(w.click("postRepost"));
        QTRY_COMPARE(w.shownMessage(), message);
        QCOMPARE(sent("post").size(), 1);
        QCOMPARE(sent("post").first()["body"], OJson("Reposted from Owner\n\npost 0"));
    }

    // Signed out: the banner, no floating button, the sign-in list on People; a like asks to sign in.
    void signedOut()
    {
        auto owner = people().signIn("owner@example.com", "Owner");
        QVERIFY(owner);
        people().seed({{"communities", {{{"owner", "owner@example.com"}, {"name", "Choir"}}}}, {"posts", pageSeedPosts(1)}});
        testsupport::waitFor(owner->signOut());

        testsupport::CommunityViews views(owner.get());
        CommunityProvider &community = views.community;
        CommunityWindow w;
        w.open();
        QTRY_VERIFY(w.find("communitySignInBanner"));
        QVERIFY(!w.find("communityFab"));
        QVERIFY(!w.find("communityProfileButton"));
        QVERIFY(!w.find("communityMembersButton")->isEnabled());
        QTRY_VERIFY(w.find("postLike"));
        QVERIFY(w.click("postLike"));
        QTRY_VERIFY(w.find("communitySignInNotice"));
        QCOMPARE(sent("react").size(), 0);
        QVERIFY(w.click("communityTab1"));
        QTRY_VERIFY(w.find("communitySignInList"));
    }

    // A message shown while the comments sheet is open lies over the sheet, not under it.
    void messageOverSheet()
    {
        auto owner = people().signIn("owner@example.com", "Owner");
        QVERIFY(owner);
        people().seed({{"communities", {{{"owner", "owner@example.com"}, {"name", "Choir"}}}}, {"posts", pageSeedPosts(1)}});
        testsupport::CommunityViews views(owner.get());
        CommunityProvider &community = views.community;
        CommunityWindow w(420, 900);
        w.open();
        QTRY_VERIFY(w.find("postComment"));
        QVERIFY(w.click("postComment"));
        QTRY_VERIFY(w.find("commentsEmpty"));
        MessageHost::instance().showSnackBar(QStringLiteral("Image downloaded"), 60000);
        QTRY_COMPARE(w.find("snackBar") ? w.find("snackBar")->opacity() : 0.0, 1.0);
        QQuickItem *bar = w.find("snackBar");
        const QPointF corner = bar->mapToScene(QPointF(10, bar->height() / 2));
        const QImage shot = w.view.grabWindow();
        const qreal ratio = shot.devicePixelRatio();
        // The bar's colour (within rounding), not the sheet's.
        const QColor shown = shot.pixelColor((corner * ratio).toPoint());
        const QColor barColor = bar->property("color").value<QColor>();
        QVERIFY2(qAbs(shown.red() - barColor.red()) + qAbs(shown.green() - barColor.green()) + qAbs(shown.blue() - barColor.blue()) < 16,
                 qPrintable(shown.name() + " instead of " + barColor.name()));
    }

    // A failed load shows the banner; Retry loads again.
    void failureAndRetry()
    {
        auto owner = people().signIn("owner@example.com", "Owner");
        QVERIFY(owner);
        people().seed({{"communities", {{{"owner", "owner@example.com"}, {"name", "Choir"}}}}, {"posts", pageSeedPosts(1)}});
        QVERIFY(m_env.server().inject({{"path", "/biblesync/sync.php?action=community"}, {"op", "list"}, {"status", 503}}));
        testsupport::CommunityViews views(owner.get());
        CommunityProvider &community = views.community;
        CommunityWindow w;
        w.open();
        QTRY_VERIFY(w.find("communityErrorBanner"));
        QCOMPARE(w.text("communityEmptyMessage"), QString("Posts are unavailable right now. Use Retry above to reconnect."));
        QVERIFY(w.click("communityRetry"));
        QTRY_VERIFY(!w.find("communityErrorBanner"));
        QTRY_COMPARE(community.feed()->posts().size(), 1);
    }

    // Texts from the server that look like markup or are hard to draw: the post, its author, the
    // community's name and a comment show each as written, as plain text (control characters and
    // bidirectional controls left out); a picture the text names is never fetched.
    void hostileTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown"); // empty: the text as it is
        QTest::newRow("bold") << "<b>x</b>" << "";
        QTest::newRow("picture on another server") << "<img src=\"@other/hit.png\" width=40 height=40>" << "";
        QTest::newRow("link") << "<a href=\"https://example.com/\">open</a>" << "";
        QTest::newRow("entity") << "&amp; &lt;b&gt;" << "";
        QTest::newRow("right-to-left override") << QString("abc") + QChar(0x202E) + "def" + QChar(0x202C) << "abcdef";
        QTest::newRow("escape and bell") << "ab\x1b[0mc\ad" << "ab[0mcd";
        QTest::newRow("3000 Ethiopic letters") << QString("ሰላም").repeated(1000) << "";
        QTest::newRow("emoji") << QString::fromUtf8("\xF0\x9F\x99\x8F\xF0\x9F\x8F\xBD \xE2\x9D\xA4\xEF\xB8\x8F "
                                                    "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7")
                               << "";
    }
    void hostileTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        testsupport::LocalServer other;
        QVERIFY2(other.isReady(), qPrintable(other.errorText()));
        text.replace("@other", other.baseUrl().toString());
        if (shown.isEmpty())
            shown = text;
        const std::string sent = text.toStdString();
        auto owner = people().signIn("owner@example.com", "Owner");
        QVERIFY(owner);
        const std::string name = text.size() <= 80 ? sent : text.left(80).toStdString();
        const QString shownName = text.size() <= 80 ? shown : shown.left(80);
        people().seed({{"profiles", {{{"email", "owner@example.com"}, {"name", name}}}},
                       {"communities", {{{"owner", "owner@example.com"}, {"name", name}, {"description", sent}}}},
                       {"posts", {{{"community", 0}, {"email", "owner@example.com"}, {"body", sent}}}},
                       {"comments", {{{"post", 0}, {"email", "owner@example.com"}, {"body", sent}}}}});
        testsupport::CommunityViews views(owner.get(), testsupport::CommunityViews::Selected);
        CommunityProvider &community = views.community;
        CommunityWindow w;
        w.open();
        QTRY_COMPARE(w.text("postContent"), shown);
        QCOMPARE(w.text("postAuthorName"), shownName);
        QCOMPARE(w.text("communitySelectedName"), shownName);
        QVERIFY(testsupport::wheelIntoView(&w.view, w.find("postComment")));
        QVERIFY(w.click("postComment"));
        QTRY_COMPARE(w.text("commentText0"), shown);
        w.settle();
        const QString fragment = shownName.left(40);
        const QList<QQuickItem *> holding = textItemsHolding(w.view.contentItem(), fragment);
        QVERIFY(holding.size() >= 4);
        for (QQuickItem *item : holding) {
            const QVariant format = item->property("textFormat");
            QVERIFY2(!format.isValid() || format.toInt() == Qt::PlainText,
                     qPrintable(QString("%1 (%2) draws the text as markup").arg(item->objectName(), item->metaObject()->className())));
        }
        QTest::qWait(200);
        QCOMPARE(other.requests().size(), 0);
    }

    // Pictures that are not what they claim, or cannot be had, as the author's picture: the letter
    // shows instead, and nothing breaks (no warning either).
    void hostilePictures_data()
    {
        QTest::addColumn<QByteArray>("uri");
        const auto dataUri = [](const QByteArray &bytes) { return "data:image/png;base64," + bytes.toBase64(); };
        const QByteArray png = testsupport::solidPng(QSize(4, 4), Qt::red);
        QTest::newRow("oversized") << dataUri(png + QByteArray(CommunityFormat::maxDataUriBase64, 'x'));
        QTest::newRow("not an image") << dataUri("<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
        QTest::newRow("truncated") << dataUri(png.left(png.size() / 2));
        QTest::newRow("50000 x 50000 header") << dataUri(pngClaiming(50000, 50000));
        QTest::newRow("not base64") << QByteArray("data:image/png;base64,%%%%");
        QTest::newRow("address that answers nothing") << QByteArray("http://127.0.0.1:9/avatar.png");
    }
    void hostilePictures()
    {
        QFETCH(QByteArray, uri);
        auto owner = people().signIn("owner@example.com", "Owner");
        QVERIFY(owner);
        people().seed({{"profiles", {{{"email", "owner@example.com"}, {"name", "Owner"}, {"avatarUrl", uri.toStdString()}}}},
                       {"communities", {{{"owner", "owner@example.com"}, {"name", "Choir"}}}},
                       {"posts", pageSeedPosts(1)}});
        testsupport::CommunityViews views(owner.get());
        CommunityProvider &community = views.community;
        CommunityWindow w;
        w.open();
        QTRY_VERIFY(w.find("postAvatar"));
        QQuickItem *avatar = w.find("postAvatar");
        QCOMPARE(avatar->property("picture").toString(), QString::fromLatin1(uri));
        QQuickItem *image = testsupport::findItem(avatar, QStringLiteral("communityAvatarPicture"));
        QQuickItem *letter = nullptr;
        for (QQuickItem *child : avatar->childItems()) {
            if (child->property("text").toString() == "O")
                letter = child;
        }
        QVERIFY(image && letter);
        // Let an image that loads at all finish loading.
        QTest::qWait(300);
        QTRY_VERIFY(image->property("status").toInt() != 2 /* Loading */);
        QVERIFY(image->property("status").toInt() != 1 /* Ready */);
        QVERIFY(letter->isVisible());
        QVERIFY(!image->isVisible());
    }
};

VELTRANE_TEST_MAIN(TestCommunityPage)
#include "tst_communitypage.moc"
