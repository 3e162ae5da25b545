// The community records read from the server's rows: defaults for missing members, strict types,
// required members, the avatar's three keys, reactions and the attached passage.

#include "TestSupport.h"
#include "models/community/CommunityRecords.h"

#include <QtTest/QtTest>

namespace {
// The parse result is dereferenced without a check, so the literal passed in must be well-formed
// JSON. A row meant to be refused has to be wrong in its members, not in its syntax.
OJson rowOf(const char *json)
{
    return *Json::parse(QByteArray(json));
}

// Holds an id, an author and a time, which is enough for CommunityPost::fromJson. Whatever
// postReactionsAndPassage finds beyond these three members is either added there or a default of
// the reader.
const char *const minimalPost = "{\"id\":\"7\",\"author_id\":\"3\",\"created_at\":\"2026-01-02T03:04:05.123456Z\"}";
} // namespace

// The tests hand literal rows straight to the records' static readers, so no server or account
// takes part. QtTest runs a test once for each row of the function with the same name plus _data.
// Where a test calls toJson, the result is read back and compared with the record it came from.
class TestCommunityRecords : public QObject
{
    Q_OBJECT

private slots:
    // The rows differ only in their avatar members, so the test can expect the same defaults for
    // the rest of the circle from each of them.
    void circleDefaultsAndAvatarKeys_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("avatar"); // "-" for none
        QTest::newRow("id only") << QByteArray("{\"id\":\"1\"}") << "-";
        QTest::newRow("picture_url only") << QByteArray("{\"id\":\"1\",\"picture_url\":\"https://a/p.png\"}") << "https://a/p.png";
        // Both keys are present here and picture_url comes first in the text, so the choice rests
        // on the key and not on the order of the members.
        QTest::newRow("avatar_url wins") << QByteArray("{\"id\":\"1\",\"picture_url\":\"https://a/p.png\",\"avatar_url\":\"https://a/a.png\"}")
                                         << "https://a/a.png";
        // A null counts as absent: the reader passes over avatar_url and takes avatarUrl, the
        // third accepted key.
        QTest::newRow("null avatar_url falls through")
            << QByteArray("{\"id\":\"1\",\"avatar_url\":null,\"avatarUrl\":\"data:image/png;base64,AA==\"}") << "data:image/png;base64,AA==";
    }
    void circleDefaultsAndAvatarKeys()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, avatar);
        const CommunityCircle circle = CommunityCircle::fromJson(*Json::parse(row));
        QCOMPARE(circle.id, QStringLiteral("1"));
        // No row names a kind, so "group" comes from the reader itself.
        QCOMPARE(circle.kind, QStringLiteral("group"));
        QCOMPARE(circle.name, QString());
        QVERIFY(!circle.isPrivate && !circle.isOwner && !circle.isMember);
        QCOMPARE(circle.memberCount, 0);
        QVERIFY(!circle.createdAt);
        // The fallback "-" stands for an empty optional, so one comparison covers the row without
        // a picture as well as those with one.
        QCOMPARE(circle.avatarUrl.value_or(QStringLiteral("-")), avatar);
    }

    // An unreadable time is tolerated in a circle, whose createdAt is optional. The same word
    // "yesterday" in a post fails the whole row, as wrongTypesFailTheRow checks.
    void circleTimeThatDoesNotParseIsNone()
    {
        const CommunityCircle circle = CommunityCircle::fromJson(rowOf("{\"id\":\"1\",\"created_at\":\"yesterday\"}"));
        QVERIFY(!circle.createdAt);
        const CommunityCircle dated = CommunityCircle::fromJson(rowOf("{\"id\":\"1\",\"created_at\":\"2026-01-02T03:04:05.123456Z\"}"));
        // QTime holds milliseconds, so .123456 is read as 123 ms and the last three digits are
        // dropped. The expected value is given in UTC because the row's time ends in Z.
        QCOMPARE(*dated.createdAt, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 123), Qt::UTC));
        // The record already holds the shortened time, so writing it out and reading it again has
        // to give an equal record.
        QCOMPARE(CommunityCircle::fromJson(dated.toJson()), dated);
    }

    // A member present with another type fails the row; so does a missing required member.
    void wrongTypesFailTheRow_data()
    {
        // The name picks the reader in the test's lambda. It must be spelled as in the branches
        // there, since a name that matches none of them is read as a plan.
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("row");
        QTest::newRow("circle id number") << "circle" << QByteArray("{\"id\":1}");
        QTest::newRow("circle is_private text") << "circle" << QByteArray("{\"id\":\"1\",\"is_private\":\"true\"}");
        QTest::newRow("circle member_count text") << "circle" << QByteArray("{\"id\":\"1\",\"member_count\":\"3\"}");
        // 2.5 is a JSON number but not a whole one; the reader refuses it and does not cut it to
        // 2.
        QTest::newRow("circle member_count fraction") << "circle" << QByteArray("{\"id\":\"1\",\"member_count\":2.5}");
        // The list is valid JSON, so it gets past the parser and the refusal has to come from the
        // record's reader.
        QTest::newRow("circle not an object") << "circle" << QByteArray("[\"1\"]");
        QTest::newRow("user isVisible number") << "user" << QByteArray("{\"id\":\"1\",\"isVisible\":1}");
        QTest::newRow("user followersCount text") << "user" << QByteArray("{\"id\":\"1\",\"followersCount\":\"2\"}");
        QTest::newRow("member without id") << "member" << QByteArray("{\"name\":\"A\"}");
        QTest::newRow("post without author_id") << "post" << QByteArray("{\"id\":\"7\",\"created_at\":\"2026-01-02T03:04:05Z\"}");
        // The type is right here, a text, but a post needs a time that can be read.
        QTest::newRow("post created_at no date") << "post" << QByteArray("{\"id\":\"7\",\"author_id\":\"3\",\"created_at\":\"yesterday\"}");
        QTest::newRow("post reactions list") << "post"
                                             << QByteArray("{\"id\":\"7\",\"author_id\":\"3\",\"created_at\":\"2026-01-02T03:04:05Z\",\"reactions\":[1]}");
        // The object of reactions is well shaped, yet the type of each count inside it matters
        // too: "3" is not taken for 3.
        QTest::newRow("post reaction count text")
            << "post" << QByteArray("{\"id\":\"7\",\"author_id\":\"3\",\"created_at\":\"2026-01-02T03:04:05Z\",\"reactions\":{\"love\":\"3\"}}");
        QTest::newRow("post is_pinned text") << "post"
                                             << QByteArray("{\"id\":\"7\",\"author_id\":\"3\",\"created_at\":\"2026-01-02T03:04:05Z\",\"is_pinned\":\"yes\"}");
        QTest::newRow("comment without body") << "comment"
                                              << QByteArray("{\"id\":\"1\",\"author_id\":\"3\",\"created_at\":\"2026-01-02T03:04:05Z\"}");
        // One wrong element fails the row; the reader does not skip it and keep "A".
        QTest::newRow("plan memberNames with a number") << "plan" << QByteArray("{\"id\":\"1\",\"memberNames\":[\"A\",2]}");
        QTest::newRow("plan totalDays text") << "plan" << QByteArray("{\"id\":\"1\",\"totalDays\":\"30\"}");
    }
    void wrongTypesFailTheRow()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, row);
        const OJson json = *Json::parse(row);
        // Reading is put off into a lambda so that it runs inside the macro below. The results are
        // dropped because only the exception matters, and the parsing stays outside so that it
        // cannot be mistaken for a refused row.
        auto read = [&] {
            if (record == QLatin1String("circle"))
                CommunityCircle::fromJson(json);
            else if (record == QLatin1String("user"))
                CommunityUser::fromJson(json);
            else if (record == QLatin1String("member"))
                CommunityUser::fromMemberRow(json, false);
            else if (record == QLatin1String("post"))
                CommunityPost::fromJson(json);
            else if (record == QLatin1String("comment"))
                CommunityComment::fromJson(json, false);
            else
                CommunityGroupPlan::fromJson(json);
        };
        // Passes only for CommunityFormatError or a type derived from it; a reader that returns
        // normally fails the row.
        QVERIFY_THROWS_EXCEPTION(CommunityFormatError, read());
    }

    // The role is read leniently, unlike the other members: the spelling must match exactly, and
    // what is not recognised becomes Member. Even the number 2 does not fail the row, so an odd
    // role cannot give someone more rights.
    void userRoleAndVisibility_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<UserRole>("role");
        QTest::newRow("capital Admin") << QByteArray("{\"id\":\"1\",\"role\":\"Admin\"}") << UserRole::Member;
        QTest::newRow("admin") << QByteArray("{\"id\":\"1\",\"role\":\"admin\"}") << UserRole::Admin;
        QTest::newRow("moderator") << QByteArray("{\"id\":\"1\",\"role\":\"moderator\"}") << UserRole::Moderator;
        QTest::newRow("number") << QByteArray("{\"id\":\"1\",\"role\":2}") << UserRole::Member;
    }
    void userRoleAndVisibility()
    {
        QFETCH(QByteArray, row);
        QFETCH(UserRole, role);
        const CommunityUser user = CommunityUser::fromJson(*Json::parse(row));
        QCOMPARE(user.role, role);
        // The rows leave visibility out, so a person is visible unless the row says otherwise.
        QVERIFY(user.isVisible);
        // toJson has to write the role in the spelling fromJson accepts. If it wrote "Admin", the
        // second reading would give Member and the admin row would fail here.
        QCOMPARE(CommunityUser::fromJson(user.toJson()), user);
    }

    void memberRowDefaults()
    {
        // A member row has its picture under "picture", a key that the circle rows do not use. It
        // carries nothing about friendship; the test passes true as the second argument and
        // expects isFriend.
        const CommunityUser user = CommunityUser::fromMemberRow(rowOf("{\"id\":\"4\",\"picture\":\"https://a/p.png\",\"role\":\"admin\"}"), true);
        QCOMPARE(user.name, QStringLiteral("Bible reader"));
        QCOMPARE(user.avatarUrl, QStringLiteral("https://a/p.png"));
        QCOMPARE(user.role, UserRole::Admin);
        QVERIFY(user.isFriend && user.isVisible && !user.isFollowing);
    }

    void postReactionsAndPassage()
    {
        OJson row = rowOf(minimalPost);
        // likesCount is the count of "love", so it becomes 3, and amenCount stays 0 because there
        // is no "amen" entry. "pray" has no counter of its own among those checked and is looked
        // up in the map.
        row["reactions"] = {{"love", 3}, {"pray", 2}};
        row["my_reaction"] = "love";
        row["card_url"] = "http://127.0.0.1/biblesync/card/ab";
        CommunityPost post = CommunityPost::fromJson(row);
        QCOMPARE(post.likesCount, 3);
        QCOMPARE(post.amenCount, 0);
        // isLiked and isAmened follow my_reaction, the reader's own choice, and not the counts.
        QVERIFY(post.isLiked && !post.isAmened);
        QCOMPARE(post.reactions.value(QStringLiteral("pray")), 2);
        // No passage: no reference or text, even with a card.
        QVERIFY(!post.attachedPassage && !post.verseRef && !post.verseText);
        // From here on the checks are for members the row lacks: the author's name, the category
        // and the two flags.
        QCOMPARE(post.authorName, QStringLiteral("Bible reader"));
        QCOMPARE(post.category, QStringLiteral("general"));
        QVERIFY(!post.canDelete && !post.isPinned);

        // The record was read before this member was set, so it has to be read again for the
        // passage to appear.
        row["passage"] = {{"reference", "John 3:16"}, {"text", "For God so loved"}};
        post = CommunityPost::fromJson(row);
        QCOMPARE(post.verseRef.value_or(QString()), QStringLiteral("John 3:16"));
        QCOMPARE(post.verseText.value_or(QString()), QStringLiteral("For God so loved"));
        // card_url stands beside the passage in the row, but the reader puts it inside
        // attachedPassage, where whoever uses the passage finds it.
        QCOMPARE((*post.attachedPassage)["card_url"], OJson("http://127.0.0.1/biblesync/card/ab"));

        // copyWith tells a cleared reaction from one left alone.
        QVERIFY(!post.copyWith({.myReaction = std::optional<QString>()}).myReaction);
        // Only commentsCount is named, so "love" from the row stays. Giving myReaction as an empty
        // optional is a value in itself and clears it.
        QVERIFY(post.copyWith({.commentsCount = 4}).myReaction == QStringLiteral("love"));
    }

    // What people wrote is read as it is shown: control characters and bidirectional controls gone,
    // line breaks and tabs kept where a text may have lines, Ethiopic text as written.
    void writtenTextsReadAsShown_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QStringList>("shown"); // the record's shown texts, in the order read below
        // Puts the sample through withControls, while the shown column holds the bare sample. Line
        // breaks and tabs are joined on outside this call, so they count as part of the text and
        // must survive.
        const auto w = [](const char *text) { return testsupport::withControls(QString::fromUtf8(text)); };
        const auto row = [](const OJson &json) { return Json::dump(json); };
        const std::string created = "2026-01-02T03:04:05Z";
        QTest::newRow("community") << "circle"
                                   << row({{"id", "1"}, {"name", w("ማኅበር")}, {"description", w("line one") + "\n" + w("line two")}})
                                   << QStringList{"ማኅበር", "line one\nline two"};
        // The tab after the line break belongs to the bio and is expected back with it.
        QTest::newRow("person") << "user"
                                << row({{"id", "2"}, {"name", w("Abebe")}, {"handle", w("abebe")}, {"bio", w("a") + "\n\t" + w("b")}})
                                << QStringList{"Abebe", "abebe", "a\n\tb"};
        QTest::newRow("member") << "member" << row({{"id", "3"}, {"name", w("ሐና")}}) << QStringList{"ሐና"};
        QTest::newRow("comment") << "comment"
                                 << row({{"id", "4"}, {"author_id", "3"}, {"author_name", w("Hana")},
                                         {"body", w("ጸሎት") + "\n" + w("amen")}, {"created_at", created}})
                                 << QStringList{"Hana", "ጸሎት\namen"};
        // "\r\n" is expected as "\n" alone: the carriage return goes with the other control
        // characters and the line feed stays. The passage shows that nested texts are treated the
        // same way.
        QTest::newRow("post") << "post"
                              << row({{"id", "7"}, {"author_id", "3"}, {"created_at", created}, {"author_name", w("Abebe")},
                                      {"body", w("one") + "\r\n" + w("two")}, {"community_name", w("Choir")},
                                      {"passage", {{"reference", w("John 3:16")}, {"text", w("For God") + "\n" + w("so loved")}}}})
                              << QStringList{"Abebe", "one\ntwo", "Choir", "John 3:16", "For God\nso loved"};
        // The names in the list are cleaned one by one, and their order is kept.
        QTest::newRow("shared plan") << "plan"
                                     << row({{"id", "9"}, {"planTitle", w("Psalms")}, {"creatorName", w("Hana")},
                                             {"memberNames", {w("A"), w("ቢ")}}})
                                     << QStringList{"Psalms", "Hana", "A", "ቢ"};
    }
    // Collects the texts of whichever record the row names into one list. The order of reading in
    // each branch must match the order in the shown column, or a correct reader would fail.
    void writtenTextsReadAsShown()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, row);
        QFETCH(QStringList, shown);
        const OJson json = *Json::parse(row);
        QStringList read;
        if (record == QLatin1String("circle")) {
            const CommunityCircle circle = CommunityCircle::fromJson(json);
            read << circle.name << circle.description;
        } else if (record == QLatin1String("user")) {
            const CommunityUser user = CommunityUser::fromJson(json);
            read << user.name << user.handle << user.bio;
        } else if (record == QLatin1String("member")) {
            read << CommunityUser::fromMemberRow(json, false).name;
        } else if (record == QLatin1String("comment")) {
            const CommunityComment comment = CommunityComment::fromJson(json, false);
            read << comment.authorName << comment.text;
        } else if (record == QLatin1String("post")) {
            const CommunityPost post = CommunityPost::fromJson(json);
            // A passage that was not read would appear as "-" in the failed comparison, where
            // dereferencing an empty optional would be undefined.
            read << post.authorName << post.content << post.communityName << post.verseRef.value_or("-")
                 << post.verseText.value_or("-");
        } else {
            const CommunityGroupPlan plan = CommunityGroupPlan::fromJson(json);
            // Appending a list to a QStringList adds its elements, so the plan row gives four
            // entries: the title, the creator and two names.
            read << plan.planTitle << plan.creatorName << plan.memberNames;
        }
        QCOMPARE(read, shown);
    }

    // Without a type in the row the plan is a "friends" plan. Reading back what toJson wrote must
    // give an equal plan, default included.
    void groupPlanDefaults()
    {
        const CommunityGroupPlan plan = CommunityGroupPlan::fromJson(rowOf("{\"id\":\"9\",\"memberNames\":[\"A\",\"B\"]}"));
        QCOMPARE(plan.type, QStringLiteral("friends"));
        QCOMPARE(plan.memberNames, QStringList({QStringLiteral("A"), QStringLiteral("B")}));
        QCOMPARE(CommunityGroupPlan::fromJson(plan.toJson()), plan);
    }
};

// The class with Q_OBJECT is declared in a .cpp, so the code that moc generates for it is included
// below, after the class it needs to see.
VELTRANE_TEST_GUILESS_MAIN(TestCommunityRecords)
#include "tst_communityrecords.moc"
