// The profile on the account server: AuthService::updateProfile for each answer of the server, and the
// editor's state (the name's check, the photo's check, what is sent, each failure's text, and a save
// after the account changed), against the local server.

#include "AccountTestEnvironment.h"
#include "RecordingFilePicker.h"
#include "TestSupport.h"
#include "pages/account/EditAccountProfilePageState.h"
#include "platform/PreferenceStore.h"
#include "services/AuthService.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QtTest/QtTest>

namespace {
// Signed in before each test, and used again for the second session in
// aSaveAfterTheAccountChangedIsRefused(), so the two sessions there differ only in their token.
const QString profileEmail = QStringLiteral("profile.reader@example.com");

// Encodes a one-colour image in memory, so no image file has to ship with the test. The side makes
// photos with different bytes: photosThatAreRefused() replaces an 8-pixel photo with a 4-pixel
// one.
QByteArray profilePhotoPng(int side = 8)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// What updateProfile ended with: nothing, a refusal's code, or another failure.
struct Outcome
{
    // Empty together with otherFailure false means the update was stored, so success needs no
    // value of its own.
    std::optional<ProfileUpdateException::Code> code;
    bool otherFailure = false;
};

// Runs the task to its end and turns what it throws into a value that a table row can be compared
// with. The handler for ProfileUpdateException stands first because handlers are tried in order,
// and the general one would lose the code.
Outcome outcomeOf(QCoro::Task<> task)
{
    Outcome outcome;
    try {
        // A QCoro task can only be moved, so the parameter is handed on with std::move and is
        // spent afterwards.
        testsupport::waitFor(std::move(task));
    } catch (const ProfileUpdateException &e) {
        outcome.code = e.code();
    } catch (const std::exception &) {
        outcome.otherFailure = true;
    }
    return outcome;
}
} // namespace

// Each test starts signed in: init() resets the environment and signIn() builds a fresh
// AuthService on a seeded account. A test then usually injects one fault, acts through the service
// or through an editor on top of it, and compares the result with the requests the server
// recorded. One server serves the whole run, while the service lives for one test.
class TestProfileEditor : public QObject
{
    Q_OBJECT

    testsupport::AccountTestEnvironment m_env;
    // Owned here; editors get only the raw pointer through setAuth(). They are locals of the test
    // functions, so they are gone before cleanup() resets this.
    std::unique_ptr<AuthService> m_auth;

    // The order matters: the account must exist before a session is made for it, and the token
    // must be in the credential store before init() runs, since the service is given it in no
    // other way. False means that the seed failed or that the service came up without a token.
    bool signIn()
    {
        if (!m_env.seed(profileEmail, QString(), QStringLiteral("Old Name")))
            return false;
        const QString token = m_env.newSession(profileEmail);
        testsupport::waitFor(m_env.credentials().write(AuthService::tokenKey, token));
        m_auth = std::make_unique<AuthService>();
        testsupport::waitFor(m_auth->init());
        return m_auth->hasToken();
    }

    // Takes the fault by value so that the path can be added here; the table rows then describe
    // only the answer. Inject before the call under test, or the request gets the server's
    // ordinary answer.
    bool inject(OJson fault)
    {
        fault["path"] = m_env.actionPath("update_profile");
        return m_env.server().inject(fault);
    }

    // Serves two kinds of check: what the latest request carried, and, when empty, that a refusal
    // was made locally.
    QList<testsupport::RecordedRequest> profileRequests() { return m_env.requestsFor(QStringLiteral("update_profile")); }

    QString writePhoto(const QString &name, const QByteArray &bytes)
    {
        const QString path = QDir(m_env.server().stateDir()).filePath(name);
        testsupport::writeFile(path, bytes);
        return path;
    }

    // The service is set before the editor is handed out, because the editor takes the current
    // name and its tie to the session from it.
    std::unique_ptr<EditAccountProfilePageState> openEditor()
    {
        auto editor = std::make_unique<EditAccountProfilePageState>();
        editor->setAuth(m_auth.get());
        return editor;
    }

    // Saves and waits until the editor is no longer saving; whether it said saved().
    bool save(EditAccountProfilePageState &editor)
    {
        // The spy is connected before the save starts, so a signal emitted early in saveProfile()
        // still counts. A count of exactly one is asked for, so a doubled saved() fails too.
        QSignalSpy saved(&editor, &EditAccountProfilePageState::saved);
        testsupport::waitFor(editor.saveProfile());
        return saved.count() == 1;
    }

private slots:
    void initTestCase() { QVERIFY2(m_env.startServer(), qPrintable(m_env.server().errorText())); }
    // When a check fails here, Qt Test skips the test function, so the tests may rely on m_auth
    // being set and signed in.
    void init()
    {
        QVERIFY(m_env.beginTest());
        QVERIFY(signIn());
    }
    // The service goes first, while the environment it works against is still up.
    void cleanup()
    {
        m_auth.reset();
        m_env.endTest();
    }

    void updateProfileByAnswer_data()
    {
        QTest::addColumn<OJson>("fault");
        // An int column holds both the exception's codes and the two endings that have none.
        QTest::addColumn<int>("code"); // -1: stored; -2: another failure
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("picture");
        using Code = ProfileUpdateException::Code;
        QTest::newRow("200 with both members") << OJson{{"status", 200}, {"body", "{\"ok\":true,\"user\":{\"name\":\"N\",\"picture\":\"https://p/1\"}}"}}
                                               << -1 << "N" << "https://p/1";
        // The answer replaces the stored profile rather than merging into it: "Old Name" is gone
        // although the server said nothing about a name.
        QTest::newRow("200 without members clears them") << OJson{{"status", 200}, {"body", R"({"ok":true,"user":{}})"}}
                                                         << -1 << "" << "";
        // Status 200 alone is not success. The body offers the name "N", but without "ok" it is
        // not taken over and "Old Name" stays.
        QTest::newRow("200 without ok") << OJson{{"status", 200}, {"body", R"({"user":{"name":"N"}})"}} << int(Code::Server)
                                        << "Old Name" << "";
        QTest::newRow("400") << OJson{{"status", 400}, {"body", R"({"ok":false})"}} << int(Code::Invalid) << "Old Name" << "";
        QTest::newRow("413") << OJson{{"status", 413}, {"body", R"({"ok":false})"}} << int(Code::Invalid) << "Old Name" << "";
        QTest::newRow("401") << OJson{{"status", 401}, {"body", R"({"ok":false})"}} << int(Code::Session) << "Old Name" << "";
        // The body is not JSON, yet the result is Unavailable and not -2: for an error status the
        // status decides, not the body.
        QTest::newRow("404") << OJson{{"status", 404}, {"body", "not here"}} << int(Code::Unavailable) << "Old Name" << "";
        QTest::newRow("500") << OJson{{"status", 500}, {"body", "oops"}} << int(Code::Server) << "Old Name" << "";
        // A 200 whose body cannot be parsed ends in an exception other than
        // ProfileUpdateException, hence -2, the same as a lost connection.
        QTest::newRow("200 unreadable") << OJson{{"status", 200}, {"body", "<html>"}} << -2 << "Old Name" << "";
        QTest::newRow("cut off") << OJson{{"closeAfterBytes", 0}, {"status", 200}, {"body", R"({"ok":true})"}} << -2
                                 << "Old Name" << "";
    }
    void updateProfileByAnswer()
    {
        QFETCH(OJson, fault);
        QFETCH(int, code);
        QFETCH(QString, name);
        QFETCH(QString, picture);
        QVERIFY(inject(fault));
        // Created after signIn(), so that changes announced while signing in are not counted.
        QSignalSpy changed(m_auth.get(), &AuthService::changed);
        const Outcome outcome = outcomeOf(m_auth->updateProfile(QStringLiteral("New"), std::nullopt));
        // Folds the outcome into the column's numbers: a 413 gives the number of Invalid, a cut
        // connection has no code but otherFailure and gives -2, and a stored profile has neither
        // and gives -1.
        QCOMPARE(outcome.code ? int(*outcome.code) : outcome.otherFailure ? -2 : -1, code);
        QVERIFY(m_auth->hasToken()); // not even a 401 ends the session here
        QCOMPARE(m_auth->name().value_or(QString()), name);
        QCOMPARE(m_auth->picture().value_or(QString()), picture);
        // Only a stored profile must be announced, once, and written to the preferences, where an
        // absent member is stored as an empty string.
        if (code == -1) {
            QCOMPARE(changed.count(), 1);
            QCOMPARE(PreferenceStore::instance().getString(AuthService::nameKey), name);
            QCOMPARE(PreferenceStore::instance().getString(AuthService::photoKey), picture);
        }
    }

    void withoutASessionNothingIsSent()
    {
        testsupport::waitFor(m_auth->signOut());
        const Outcome outcome = outcomeOf(m_auth->updateProfile(QStringLiteral("New"), std::nullopt));
        // The same code as for a server's 401, so callers handle a missing and a refused session
        // alike. The empty request list below shows that this one was decided locally.
        QCOMPARE(outcome.code, std::optional(ProfileUpdateException::Code::Session));
        QVERIFY(profileRequests().isEmpty());
    }

    // The name goes trimmed; without a picked photo no "photo" member goes; a picked photo goes in
    // standard base64 and comes back as the server's picture.
    void theEditorSendsTheTrimmedNameAndThePickedPhoto()
    {
        auto editor = openEditor();
        QCOMPARE(editor->name(), QStringLiteral("Old Name"));
        editor->setName(QStringLiteral("  Abebe  "));
        QVERIFY(save(*editor));
        OJson body = OJson::parse(profileRequests().constLast().body.toStdString());
        // Compares the whole body, so an extra member such as "photo" would fail here, not only a
        // wrong name.
        QCOMPARE(body, OJson({{"name", "Abebe"}}));
        QCOMPARE(m_auth->name(), QStringLiteral("Abebe"));

        // A new editor starts from the name just stored. No name is set this time, and the save
        // passes only because that name is filled in; a blank one would be refused.
        editor = openEditor();
        const QByteArray photo = profilePhotoPng();
        QVERIFY(editor->usePhotoFile(writePhoto(QStringLiteral("me.png"), photo)));
        // Before the save the picked photo is shown from a data URL, without the server. After it,
        // the picture is an address on the server, checked at the end.
        QVERIFY(editor->photoUrl().startsWith(QStringLiteral("data:image/png;base64,")));
        QVERIFY(save(*editor));
        body = OJson::parse(profileRequests().constLast().body.toStdString());
        // toBase64() uses the standard alphabet with padding by default, so a URL-safe or unpadded
        // encoding would not match.
        QCOMPARE(QByteArray::fromStdString(body["photo"].get<std::string>()), photo.toBase64());
        QVERIFY(m_auth->picture().value_or(QString()).contains(QStringLiteral("/biblesync/avatar/")));
    }

    void photosThatAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray png = profilePhotoPng();
        QTest::newRow("empty") << QByteArray();
        // One byte more than 2 × 1024 × 1024 = 2,097,152. The bytes begin with a valid PNG and are
        // only padded with zeros, so this row is about the size and not the format.
        QTest::newRow("2,097,153 bytes") << png + QByteArray(2097153 - png.size(), '\0');
        QTest::newRow("text named .png") << QByteArray("just some words, not an image\n");
        // The file's name promises a PNG in this row and the one above, so the check has to look
        // at the content.
        QTest::newRow("a GIF named .png") << QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==");
    }
    void photosThatAreRefused()
    {
        QFETCH(QByteArray, bytes);
        auto editor = openEditor();
        // A good photo is picked first so that the refusal has something it could wrongly replace.
        QVERIFY(editor->usePhotoFile(writePhoto(QStringLiteral("good.png"), profilePhotoPng())));
        const QString shown = editor->photoUrl();
        QVERIFY(!editor->usePhotoFile(writePhoto(QStringLiteral("bad.png"), bytes)));
        QCOMPARE(editor->errorKey(), QStringLiteral("profile_photo_invalid"));
        QCOMPARE(editor->photoUrl(), shown); // the photo picked before stays
        // After a refusal the editor still takes a good photo, and taking it clears the earlier
        // error.
        QVERIFY(editor->usePhotoFile(writePhoto(QStringLiteral("good.png"), profilePhotoPng(4))));
        QVERIFY(editor->errorKey().isEmpty());
    }

    // "Change photo" asks the file picker for one JPG or PNG; what it answers decides what changes.
    void thePhotoIsPickedThroughTheFilePicker_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QByteArray>("bytes"); // the picked file's; none when nothing is picked
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("errorKey");
        using Result = FilePicker::Result;
        QTest::newRow("a PNG") << int(Result::Picked) << profilePhotoPng() << true << "";
        QTest::newRow("not an image") << int(Result::Picked) << QByteArray("words") << false << "profile_photo_invalid";
        // Cancelling is the reader's own choice and leaves no error, whereas a dialog that cannot
        // open has to be explained.
        QTest::newRow("cancelled") << int(Result::Cancelled) << QByteArray() << false << "";
        QTest::newRow("no dialog") << int(Result::Unavailable) << QByteArray() << false << "file_picker_unavailable";
    }
    void thePhotoIsPickedThroughTheFilePicker()
    {
        QFETCH(int, outcome);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, taken);
        QFETCH(QString, errorKey);
        // Nothing passes this picker to the editor, so it has to exist before pickAndUsePhoto()
        // runs and stay alive until that ends.
        testsupport::RecordingFilePicker picker;
        // Empty bytes stand for "nothing picked", so a picked but empty file cannot be described
        // by a row here; photosThatAreRefused() covers empty content.
        const QStringList paths = bytes.isEmpty() ? QStringList() : QStringList{writePhoto(QStringLiteral("picked.png"), bytes)};
        picker.answers.append(FilePicker::Result{FilePicker::Result::Outcome(outcome), paths});
        auto editor = openEditor();
        testsupport::waitFor(editor->pickAndUsePhoto());
        QCOMPARE(picker.requests.size(), 1);
        QCOMPARE(picker.requests.first().mode, FilePicker::OpenFile);
        // Joined into one string, so the patterns may sit in one filter or be spread over several.
        const QString filter = picker.requests.first().nameFilters.join(QLatin1Char(';'));
        for (const char *pattern : {"*.jpg", "*.jpeg", "*.png"})
            QVERIFY2(filter.contains(QLatin1String(pattern)), qPrintable(filter));
        QCOMPARE(editor->photoBytes().has_value(), taken);
        QCOMPARE(editor->errorKey(), errorKey);
    }

    // Three blanks trim to nothing. The error goes to nameErrorKey(), apart from errorKey(), which
    // the failures of the server and the photo use.
    void aNameOfBlanksIsRefusedByTheForm()
    {
        auto editor = openEditor();
        editor->setName(QStringLiteral("   "));
        QVERIFY(!save(*editor));
        QCOMPARE(editor->nameErrorKey(), QStringLiteral("profile_enter_name"));
        QVERIFY(!editor->saving());
        QVERIFY(profileRequests().isEmpty());
    }

    void eachFailureHasItsText_data()
    {
        QTest::addColumn<OJson>("fault");
        QTest::addColumn<QString>("errorKey");
        QTest::newRow("413") << OJson{{"status", 413}, {"body", R"({"ok":false})"}} << "profile_error_invalid";
        QTest::newRow("404") << OJson{{"status", 404}, {"body", "no"}} << "profile_error_unavailable";
        QTest::newRow("500") << OJson{{"status", 500}, {"body", "no"}} << "profile_error_server";
        QTest::newRow("401") << OJson{{"status", 401}, {"body", R"({"ok":false})"}} << "profile_error_session";
        // The failure without a code, -2 in updateProfileByAnswer(), becomes the connection text
        // here.
        QTest::newRow("cut off") << OJson{{"closeAfterBytes", 0}, {"status", 200}, {"body", R"({"ok":true})"}}
                                 << "profile_error_connection";
    }
    void eachFailureHasItsText()
    {
        QFETCH(OJson, fault);
        QFETCH(QString, errorKey);
        QVERIFY(inject(fault));
        auto editor = openEditor();
        editor->setName(QStringLiteral("New"));
        QVERIFY(!save(*editor));
        QCOMPARE(editor->errorKey(), errorKey);
        // A failed save must also end the saving state, or the editor would look busy for good.
        QVERIFY(!editor->saving());
    }

    // The account changed since the page opened: the save is refused without a request.
    void aSaveAfterTheAccountChangedIsRefused()
    {
        // Opened while the first session is live; the editor has to notice later that this session
        // is no longer the current one.
        auto editor = openEditor();
        testsupport::waitFor(m_auth->signOut());
        // The new token must be stored after signOut() and before init(). The e-mail is the same
        // as before, so comparing addresses would not reveal the change.
        testsupport::waitFor(m_env.credentials().write(AuthService::tokenKey, m_env.newSession(profileEmail)));
        testsupport::waitFor(m_auth->init()); // signed in again, with another session
        QVERIFY(m_auth->hasToken());
        editor->setName(QStringLiteral("New"));
        QVERIFY(!save(*editor));
        QCOMPARE(editor->errorKey(), QStringLiteral("profile_error_session"));
        // A 401 from the server would give the same error key, so only the missing request shows
        // that the editor refused by itself.
        QVERIFY(profileRequests().isEmpty());
    }
};

// The .moc include after this is needed because the Q_OBJECT class is defined in a .cpp file.
VELTRANE_TEST_MAIN(TestProfileEditor)
#include "tst_profileeditor.moc"
