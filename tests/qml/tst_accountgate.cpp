// The account gate in the whole application, offscreen, against the local server: a progress
// indicator until the session service has started, the sign-in screen without a session, the
// application's navigator with one, and the sign-in screen again the moment the session ends,
// whatever the application had open.

#include "AccountTestEnvironment.h"
#include "ItemFinder.h"
#include "TestSupport.h"
#include "l10n/AppMessages.h"
#include "main/AppEntry.h"
#include "platform/CredentialStore.h"
#include "platform/ProvidedInstance.h"
#include "platform/PreferenceStore.h"
#include "services/AuthService.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest/QtTest>
#include <algorithm>
#include <functional>

namespace {
// Long enough for a password hash of the local server on a busy machine.
constexpr int serverWait = 30000;
// Types ASCII text into the window's focused item.
void typeText(QWindow *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

const QString password = QStringLiteral("gate-password-1");
} // namespace

// Records every value of the gate's "shown", from the first.
class ShownRecorder : public QObject
{
    Q_OBJECT
public:
    explicit ShownRecorder(QObject *gate, QObject *parent) : QObject(parent), m_gate(gate)
    {
        record();
        connect(gate, SIGNAL(shownChanged()), this, SLOT(record()));
    }
    QStringList values;

public slots:
    void record() { values.append(m_gate->property("shown").toString()); }

private:
    QObject *m_gate;
};

// The application in a window, started as the host starts it.
struct RunningApp
{
    QQmlEngine engine;
    QQuickWindow window;
    ShownRecorder *shown = nullptr;

    bool start(QSize size = QSize(1100, 760))
    {
        window.resize(size);
        if (veltrane_app_main(&engine, &window, 0, nullptr) != 0)
            return false;
        QObject *gate = find("desktopAccountGate");
        if (!gate)
            return false;
        shown = new ShownRecorder(gate, &window);
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }

    template<typename T = QObject>
    T *find(const char *name) const
    {
        return window.contentItem()->findChild<T *>(QString::fromLatin1(name));
    }

    // A shown item of that name (pages of the workspace are made by repeaters and are no object
    // children of the window).
    QQuickItem *findShown(const QString &name) const
    {
        return testsupport::findItem(window.contentItem(), name, testsupport::ItemState::Shown);
    }

    QString showing() const { return shown->values.constLast(); }
    // The passage the reader shows (its toolbar's picker on a wide window, else its app bar's pill).
    QString readerTitle() const
    {
        QQuickItem *title = findShown(QStringLiteral("desktop-book-picker"));
        if (!title)
            title = findShown(QStringLiteral("bookChapterText"));
        return title ? title->property("text").toString() : QString();
    }
    // The reader has the keys without a click on it: Right turns to the next chapter.
    bool readerTakesTheKeys()
    {
        if (!QTest::qWaitFor([this] { return readerTitle() == QStringLiteral("ኦሪት ዘፍጥረት 1"); }, 30000))
            return false;
        QTest::keyClick(&window, Qt::Key_Right);
        return QTest::qWaitFor([this] { return readerTitle() == QStringLiteral("ኦሪት ዘፍጥረት 2"); }, 10000);
    }
    AuthService *auth() const { return ProvidedInstance<AuthService>::get(); }

    // The text input of a sign-in field.
    QQuickItem *input(const char *field) const
    {
        QObject *container = find(field);
        return container ? container->property("input").value<QQuickItem *>() : nullptr;
    }

    void type(const char *field, const QString &text)
    {
        QQuickItem *item = input(field);
        QVERIFY(item);
        item->forceActiveFocus();
        typeText(&window, text);
    }

    // The dialog of that name stands open (entered, no longer moving).
    bool dialogOpened(const char *name) const
    {
        // A popup is no item: it shows through an item of the window's overlay that it owns.
        const std::function<bool(QQuickItem *)> openedUnder = [&](QQuickItem *item) {
            QObject *owner = item->parent();
            if (owner && !qobject_cast<QQuickItem *>(owner) && owner->objectName() == QLatin1String(name))
                return owner->property("opened").toBool();
            const QList<QQuickItem *> children = item->childItems();
            return std::any_of(children.begin(), children.end(), openedUnder);
        };
        return openedUnder(window.contentItem());
    }
    // A shown button of a dialog, clicked where it lies.
    void clickShown(const char *name)
    {
        QQuickItem *item = testsupport::findItem(window.contentItem(), QString::fromLatin1(name),
                                                 testsupport::ItemState::Shown);
        QVERIFY2(item, name);
        testsupport::clickItem(&window, item);
    }

    void click(const char *name)
    {
        auto *item = find<QQuickItem>(name);
        QVERIFY2(item, name);
        testsupport::clickItem(&window, item);
    }
};

class TestAccountGate : public QObject
{
    Q_OBJECT

    testsupport::AccountTestEnvironment m_env;

private slots:
    void initTestCase() { QVERIFY2(m_env.startServer(), qPrintable(m_env.server().errorText())); }
    void init() { QVERIFY(m_env.beginTest()); }
    void cleanup() { m_env.endTest(); }

    // The stored session opens the application at once; the server's check runs beside it (held back
    // here), and a session the server rejects returns the whole application to the sign-in screen.
    void aStoredSessionOpensTheApplicationWhileTheServerChecksIt_data()
    {
        QTest::addColumn<bool>("rejected");
        QTest::newRow("a slow server keeps it") << false;
        QTest::newRow("the server rejects it") << true;
    }
    void aStoredSessionOpensTheApplicationWhileTheServerChecksIt()
    {
        QFETCH(bool, rejected);
        QVERIFY(m_env.storeLiveSession(QStringLiteral("reader@example.com")));
        OJson fault{{"path", m_env.actionPath("me")}, {"delayMs", rejected ? 2000 : 6000}};
        if (rejected) {
            fault["status"] = 401;
            fault["body"] = {{"ok", false}};
        }
        QVERIFY(m_env.server().inject(fault));
        RunningApp app;
        QVERIFY(app.start());
        QTRY_COMPARE_WITH_TIMEOUT(app.showing(), QStringLiteral("application"), serverWait);
        QCOMPARE(app.shown->values, QStringList({"progress", "application"}));
        QVERIFY(app.auth()->initializing()); // the check has not been answered
        QTRY_VERIFY(app.find("appNavigator")); // loaded beside the first frame
        QVERIFY(!app.find("accountGateProgress"));
        if (!rejected) {
            // A returning reader's keys go to the reader at once.
            if (!testsupport::amharicTextIsSample())
                QVERIFY(app.readerTakesTheKeys());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(app.showing(), QStringLiteral("signIn"), serverWait);
        QCOMPARE(app.shown->values, QStringList({"progress", "application", "signIn"}));
        QVERIFY(!app.find("appNavigator"));
        QVERIFY(!app.auth()->hasToken());
    }

    void withoutASessionTheSignInScreen()
    {
        RunningApp app;
        QVERIFY(app.start());
        QTRY_COMPARE_WITH_TIMEOUT(app.showing(), QStringLiteral("signIn"), serverWait);
        QCOMPARE(app.shown->values, QStringList({"progress", "signIn"}));
        auto *screen = app.find<QQuickItem>("accountSignInScreen");
        QVERIFY(screen && screen->isVisible());
        QVERIFY(!app.find("appNavigator"));
        QCOMPARE(app.find("signInHeading")->property("text").toString(), QStringLiteral("Welcome back"));
    }

    void signingInOnTheScreenOpensTheApplication()
    {
        QVERIFY(m_env.seed(QStringLiteral("reader@example.com"), password));
        RunningApp app;
        QVERIFY(app.start());
        QTRY_COMPARE_WITH_TIMEOUT(app.showing(), QStringLiteral("signIn"), serverWait);

        app.type("emailField", QStringLiteral(" reader@example.com "));
        app.type("passwordField", QStringLiteral("not the password"));
        QTest::keyClick(&app.window, Qt::Key_Return); // Enter submits in sign-in mode
        QTRY_COMPARE_WITH_TIMEOUT(app.find("signInNoticeText")->property("text").toString(),
                                  QStringLiteral("Incorrect email or password."), serverWait);
        QVERIFY(app.find<QQuickItem>("signInNotice")->isVisible());
        QCOMPARE(app.showing(), QStringLiteral("signIn"));

        app.input("passwordField")->forceActiveFocus();
        QTest::keyClick(&app.window, Qt::Key_A, Qt::ControlModifier);
        typeText(&app.window, password);
        app.click("submitButton");
        QTRY_COMPARE_WITH_TIMEOUT(app.showing(), QStringLiteral("application"), serverWait);
        QTRY_VERIFY(app.find("appNavigator"));
        QVERIFY(!app.find("accountSignInScreen"));
        QVERIFY(app.auth()->hasToken());
        // After the splash screen, the Bible destination reads the built-in Amharic text.
        QTRY_COMPARE_WITH_TIMEOUT(app.readerTitle(), QStringLiteral("ኦሪት ዘፍጥረት 1"), 30000);
        // Genesis 1 has 31 verses; the small sample the build uses without shared data has fewer.
        const int fewestVerses = testsupport::amharicTextIsSample() ? 1 : 21;
        QTRY_VERIFY(app.findShown(QStringLiteral("chapterList"))->property("count").toInt() >= fewestVerses);
        // The sign-in field that held the keys is gone: the reader has them.
        if (!testsupport::amharicTextIsSample())
            QVERIFY(app.readerTakesTheKeys());
    }

    void enterInRegistrationModeMovesOnInsteadOfSubmitting()
    {
        RunningApp app;
        QVERIFY(app.start());
        QTRY_COMPARE_WITH_TIMEOUT(app.showing(), QStringLiteral("signIn"), serverWait);
        app.click("modeButton");
        QTRY_COMPARE(app.find("signInHeading")->property("text").toString(), QStringLiteral("Create your Bible account"));
        QVERIFY(app.find<QQuickItem>("confirmationField")->isVisible());

        app.type("emailField", QStringLiteral("new@example.com"));
        app.type("passwordField", password);
        QTest::keyClick(&app.window, Qt::Key_Return);
        QTRY_VERIFY(app.input("confirmationField")->hasActiveFocus());
        typeText(&app.window, password);
        QCOMPARE(m_env.requestsFor(QStringLiteral("register_password")).size(), 0);
        QTest::keyClick(&app.window, Qt::Key_Return); // the confirmation's Enter submits
        // The server finishes the registration by mail: the screen says so and turns to sign-in.
        QTRY_COMPARE_WITH_TIMEOUT(app.find("signInNoticeText")->property("text").toString(),
                                  AppMessages::instance().text(QStringLiteral("account_confirmation_sent")), serverWait);
        QCOMPARE(m_env.requestsFor(QStringLiteral("register_password")).size(), 1);
        QCOMPARE(app.showing(), QStringLiteral("signIn"));
        QVERIFY(!app.find<QQuickItem>("confirmationField")->isVisible());

        QVERIFY(m_env.confirmRegistration(QStringLiteral("new@example.com")));
        app.type("passwordField", password);
        app.click("submitButton");
        QTRY_COMPARE_WITH_TIMEOUT(app.showing(), QStringLiteral("application"), serverWait);
    }

    // Each message takes its own room: a field's error, the progress bar and the notice appear without
    // moving a field the reader aims at. Registration with its errors and the server's notice stays
    // reachable: the panel fits, or it scrolls to its last line. Wide and narrow.
    void messagesLeaveTheFieldsInPlace_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << QSize(1280, 720);
        QTest::newRow("narrow") << QSize(420, 900);
    }
    void messagesLeaveTheFieldsInPlace()
    {
        QFETCH(QSize, size);
        QVERIFY(m_env.seed(QStringLiteral("reader@example.com"), password));
        RunningApp app;
        QVERIFY(app.start(size));
        QTRY_COMPARE_WITH_TIMEOUT(app.showing(), QStringLiteral("signIn"), serverWait);
        QTRY_VERIFY(app.findShown(QStringLiteral("submitButton")));
        const QStringList fields{"emailField", "passwordField", "confirmationField"};
        // Where each shown text box and the submit button lie in the window.
        const auto places = [&] {
            QStringList found;
            for (const QString &field : fields)
                if (QQuickItem *box = app.input(qPrintable(field)); box && box->isVisible())
                    found.append(QStringLiteral("%1 %2").arg(field).arg(box->mapToScene(QPointF()).y()));
            QQuickItem *submit = app.find<QQuickItem>("submitButton");
            found.append(QStringLiteral("submit %1").arg(submit->mapToScene(QPointF()).y()));
            return found;
        };
        // The item lies wholly in the window once wheeled into view.
        const auto reachable = [&](const char *name) {
            QQuickItem *item = app.find<QQuickItem>(name);
            if (!item || !item->isVisible() || !testsupport::wheelIntoView(&app.window, item))
                return false;
            const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            return area.top() >= 0 && area.bottom() <= app.window.height();
        };

        const QStringList clean = places();
        app.click("submitButton"); // nothing typed: the fields' errors
        QTRY_VERIFY(!app.find("emailField")->property("errorText").toString().isEmpty());
        QCOMPARE(places(), clean);
        app.type("emailField", QStringLiteral("reader@example.com"));
        app.type("passwordField", QStringLiteral("not the password"));
        app.click("submitButton");
        QTRY_VERIFY(app.find<QQuickItem>("signInProgress")->isVisible());
        QCOMPARE(places(), clean);
        QTRY_COMPARE_WITH_TIMEOUT(app.find("signInNoticeText")->property("text").toString(),
                                  QStringLiteral("Incorrect email or password."), serverWait);
        QCOMPARE(places(), clean);

        app.click("modeButton");
        QTRY_VERIFY(app.find<QQuickItem>("confirmationField")->isVisible());
        QVERIFY(reachable("submitButton"));
        const QStringList registering = places();
        app.click("submitButton"); // the confirmation is missing
        QTRY_VERIFY(!app.find("confirmationField")->property("errorText").toString().isEmpty());
        QCOMPARE(places(), registering);
        QVERIFY(reachable("modeButton"));
        app.input("passwordField")->forceActiveFocus();
        QTest::keyClick(&app.window, Qt::Key_A, Qt::ControlModifier);
        typeText(&app.window, QStringLiteral("x"));
        app.click("submitButton"); // too short, and no confirmation
        QTRY_VERIFY(!app.find("passwordField")->property("errorText").toString().isEmpty());
        QVERIFY(reachable("modeButton"));
        app.input("passwordField")->forceActiveFocus();
        QTest::keyClick(&app.window, Qt::Key_A, Qt::ControlModifier);
        typeText(&app.window, password);
        app.type("confirmationField", password);
        QVERIFY(reachable("submitButton"));
        app.click("submitButton"); // the address has an account already: the server's notice
        QTRY_VERIFY_WITH_TIMEOUT(app.find<QQuickItem>("signInNotice")->isVisible(), serverWait);
        QTRY_VERIFY(!app.find<QQuickItem>("signInProgress")->isVisible());
        QVERIFY(reachable("signInNotice"));
    }

    // In a 720-pixel window the registration form shows whole at once, down to "Already have an
    // account?", without a wheel.
    void registrationShowsWholeInAShortWindow()
    {
        RunningApp app;
        QVERIFY(app.start(QSize(1280, 720)));
        QTRY_COMPARE_WITH_TIMEOUT(app.showing(), QStringLiteral("signIn"), serverWait);
        QTRY_VERIFY(app.findShown(QStringLiteral("modeButton")));
        app.click("modeButton");
        QTRY_VERIFY(app.find<QQuickItem>("confirmationField")->isVisible());
        QTRY_COMPARE(app.find("modeButton")->property("text").toString(), QStringLiteral("Already have an account? Sign in"));
        for (const char *name : {"signInPanel", "modeButton"}) {
            auto *item = app.find<QQuickItem>(name);
            const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            QVERIFY2(area.top() >= 0 && area.bottom() <= app.window.height(),
                     qPrintable(QStringLiteral("%1 at %2 to %3").arg(name).arg(area.top()).arg(area.bottom())));
        }
    }

    void losingTheSessionAnywhereReturnsToTheSignInScreen_data()
    {
        QTest::addColumn<bool>("signOut"); // else the server rejected the token (invalidateSession)
        QTest::newRow("sign-out") << true;
        QTest::newRow("rejected token") << false;
    }
    void losingTheSessionAnywhereReturnsToTheSignInScreen()
    {
        QFETCH(bool, signOut);
        QVERIFY(m_env.storeLiveSession(QStringLiteral("reader@example.com")));
        RunningApp app;
        QVERIFY(app.start());
        QTRY_COMPARE_WITH_TIMEOUT(app.showing(), QStringLiteral("application"), serverWait);

        // Something of the application stands open over its page: a sheet.
        QQuickItem *navigator = nullptr;
        QTRY_VERIFY((navigator = app.find<QQuickItem>("appNavigator")));
        auto *page = navigator->property("currentItem").value<QQuickItem *>();
        QVERIFY(page);
        QQmlComponent sheetComponent(&app.engine);
        sheetComponent.setData("import QtQuick\nimport QtQuick.Controls.Basic\n"
                               "Popup { objectName: \"openSheet\"; width: 300; height: 200; modal: true }",
                               QUrl());
        QPointer<QObject> sheet = sheetComponent.create(qmlContext(page));
        QVERIFY2(sheet, qPrintable(sheetComponent.errorString()));
        sheet->setParent(page);
        sheet->setProperty("parent", QVariant::fromValue(page));
        QMetaObject::invokeMethod(sheet, "open");
        QTRY_VERIFY(sheet->property("opened").toBool());

        if (signOut)
            testsupport::waitFor(app.auth()->signOut());
        else
            testsupport::waitFor(app.auth()->invalidateSession());
        QCOMPARE(app.showing(), QStringLiteral("signIn"));
        QTRY_VERIFY(!sheet);
        QVERIFY(!app.find("appNavigator"));
        QVERIFY(app.find<QQuickItem>("accountSignInScreen")->isVisible());
        QCOMPARE(app.shown->values, QStringList({"progress", "application", "signIn"}));
    }

    void theApplicationsSignOutButtonSignsOut()
    {
        QVERIFY(m_env.storeLiveSession(QStringLiteral("reader@example.com")));
        // A returning user: the first-run tour was seen.
        PreferenceStore::instance().setBool(QStringLiteral("has_seen_tutorial"), true);
        RunningApp app;
        QVERIFY(app.start());
        QTRY_COMPARE_WITH_TIMEOUT(app.showing(), QStringLiteral("application"), serverWait);
        // The account page of the workspace, once the splash screen has made way for it (the workspace
        // is made behind it).
        QTRY_VERIFY_WITH_TIMEOUT(app.find("desktopWorkspace") && !app.find("splashScreen"), serverWait);
        QTRY_VERIFY(!app.find("appNavigator")->property("busy").toBool()); // routes take no input while they move
        app.click("sidebar-button-Your account");
        // The button lies at the foot of the settings: scrolled to, clicked where it lies; it asks first.
        QQuickItem *signOut = nullptr;
        QTRY_VERIFY((signOut = app.findShown("signOutButton")));
        QVERIFY(testsupport::wheelIntoView(&app.window, signOut));
        testsupport::clickItem(&app.window, signOut);
        QTRY_VERIFY(app.dialogOpened("signOutDialog"));
        app.clickShown("signOutCancel");
        QTRY_VERIFY(!app.dialogOpened("signOutDialog"));
        QCOMPARE(app.showing(), QStringLiteral("application"));
        QVERIFY(app.auth()->hasToken());

        testsupport::clickItem(&app.window, signOut);
        QTRY_VERIFY(app.dialogOpened("signOutDialog"));
        app.clickShown("signOutConfirm");
        QTRY_COMPARE_WITH_TIMEOUT(app.showing(), QStringLiteral("signIn"), serverWait);
        QVERIFY(!app.auth()->hasToken());
    }
};

VELTRANE_TEST_MAIN(TestAccountGate)
#include "tst_accountgate.moc"
