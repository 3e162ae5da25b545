// Transient messages: feedback replaces feedback, snack bars queue, top notices keep their own 3 s.
// Times are the application's Clock, which the tests hold and move.

#include "TestSupport.h"
#include "l10n/AppMessages.h"
#include "platform/Clock.h"
#include "widgets/common/MessageHost.h"

#include <QtTest/QtTest>

class TestFeedback : public QObject
{
    Q_OBJECT

    // Moves the held clock on and lets the host see it.
    static void advance(qint64 ms)
    {
        Clock::advanceForTests(ms);
        MessageHost::instance().expireDue();
    }

private slots:
    void init()
    {
        MessageHost::instance().resetForTests();
        Clock::setNowForTests(QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
    }
    void cleanup()
    {
        Clock::resetForTests();
        MessageHost::instance().resetForTests();
    }

    void feedbackReplacesFeedback()
    {
        MessageHost &host = MessageHost::instance();
        QSignalSpy dismissed(&host, &MessageHost::dismissed);
        host.showSnackBar(QStringLiteral("queued behind"), 5000);
        host.showSnackBar(QStringLiteral("never shown"), 2000);
        AppFeedback::success(QStringLiteral("Verse copied"));
        const int firstId = host.current().value("id").toInt();
        QCOMPARE(host.current().value("kind").toInt(), int(MessageHost::Success));
        AppFeedback::error(QStringLiteral("Failed"));

        // The first feedback left at once; what was queued is gone; the second is shown.
        QVERIFY(dismissed.count() >= 2);
        QCOMPARE(dismissed.last().at(0).toInt(), firstId);
        QCOMPARE(host.queued(), 0);
        QCOMPARE(host.current().value("text").toString(), QStringLiteral("Failed"));
        QCOMPARE(host.current().value("kind").toInt(), int(MessageHost::Error));
        QCOMPARE(host.current().value("durationMs").toInt(), 3000);

        // It stays its full 3 s, then leaves by itself.
        advance(2999);
        QCOMPARE(host.current().value("text").toString(), QStringLiteral("Failed"));
        advance(1);
        QVERIFY(host.current().isEmpty());
    }

    // The host's own timer ends each message (real time, short messages).
    void snackBarsQueue()
    {
        Clock::resetForTests();
        MessageHost &host = MessageHost::instance();
        host.showSnackBar(QStringLiteral("one"), 100);
        host.showSnackBar(QStringLiteral("two"), 100);
        QCOMPARE(host.current().value("text").toString(), QStringLiteral("one"));
        QCOMPARE(host.queued(), 1);
        QTRY_COMPARE(host.current().value("text").toString(), QStringLiteral("two"));
        QTRY_VERIFY(host.current().isEmpty());
        AppFeedback::info(QStringLiteral("Signed out."));
        QCOMPARE(host.current().value("kind").toInt(), int(MessageHost::Info));
    }

    void topNoticesKeepTheirOwnTime()
    {
        MessageHost &host = MessageHost::instance();
        testsupport::ModelTester tester(host.notices());
        QSignalSpy reset(host.notices(), &QAbstractItemModel::modelReset);
        host.showSnackBar(QStringLiteral("below"), 10000);
        host.showTopTransientMessage();
        advance(1000);
        host.showTopTransientMessage();
        QCOMPARE(host.notices()->count(), 2);
        QCOMPARE(testsupport::value(host.notices()->index(0), "text").toString(),
                 QStringLiteral("Switch to another version first, then update this one."));
        // The first goes after its 3 s, the second a second later: one row at a time.
        advance(1999);
        QCOMPARE(host.notices()->count(), 2);
        advance(1);
        QCOMPARE(host.notices()->count(), 1);
        advance(1000);
        QCOMPARE(host.notices()->count(), 0);
        QCOMPARE(reset.size(), 0);
        // The bottom message keeps its own time.
        QCOMPARE(host.current().value("text").toString(), QStringLiteral("below"));
        advance(6000);
        QVERIFY(host.current().isEmpty());
    }

    // A message given by its interface-string key is read in the current language, also when the
    // language changes while it is shown.
    void keyedMessagesFollowTheLanguage()
    {
        MessageHost &host = MessageHost::instance();
        AppMessages &messages = AppMessages::instance();
        const QList<std::pair<QString, QString>> params{{"folder", "/home/reader/.local/share/Veltrane"}};
        host.showNotice(QStringLiteral("storage_write_failed"), params, MessageHost::storedDataNoticeDurationMs);
        QCOMPARE(host.current().value("text").toString(),
                 QStringLiteral("Changes cannot be saved: /home/reader/.local/share/Veltrane cannot be written. They "
                                "last only until you close Veltrane."));
        QCOMPARE(host.current().value("durationMs").toInt(), 10000);
        QSignalSpy changed(&host, &MessageHost::currentChanged);
        messages.setLanguage(QStringLiteral("am"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(host.current().value("text").toString(), AppMessages::lookup("am", "storage_write_failed")
                                                               .replace("@folder", "/home/reader/.local/share/Veltrane"));
        QVERIFY(host.current().value("text").toString().contains(QStringLiteral("ለውጦች")));
        messages.setLanguage(QStringLiteral("en"));
    }
};

VELTRANE_TEST_MAIN(TestFeedback)
#include "tst_feedback.moc"
