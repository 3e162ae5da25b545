#pragma once
// The application's one session: the session token the account server issued and the e-mail, name
// and picture of the signed-in user. It restores and checks the session at start-up, signs in with
// e-mail and password, registers, asks for a password reset, signs in with Google through the browser,
// signs out, and ends the session when the server rejects the token. It notifies after every change.
//
// The token lives in the operating system's credential store (CredentialStore), never in the
// preference store or a log; other code asks token() for it. Where no credential store can be
// reached, the session lasts for the run only. The e-mail, name and picture are kept in the preference
// store under "auth_user_email", "auth_user_name" and "auth_user_photo".
//
// Operations that the screens call return an error text for the user (nothing when they succeeded)
// instead of throwing for server or connection failures. The server's error texts, and the e-mail
// and name it gives, are kept as they are shown (OutsideText: one line, no control characters or
// bidirectional controls). The account server's address must be https,
// or http to a loopback host: otherwise nothing is sent and the actions fail with insecureAddressText;
// a server whose certificate is refused gets nothing either, and the actions fail with
// certificateRefusedText.
// A sign-in whose token the credential store did not take lasts for this run: sessionForThisRunOnly
// tells so, and the user is told once (UserNotices).
//
// Signing out also asks the server to end the session ("logout"), without waiting for its answer, so
// that a token copied from this device stops working. A server may answer a registration with a
// session (signed in at once) or with "confirmation_sent": a mail to the address finishes it, and the
// answer is the same whether or not the address already has an account.

#include "platform/HttpClient.h"
#include "platform/Json.h"
#include "platform/ProvidedInstance.h"

#include <QPromise>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QJSEngine;
class QQmlEngine;

// A reply of the account server that is not a JSON object. Its message is meant for the user.
class AuthApiResponseException : public std::runtime_error
{
public:
    explicit AuthApiResponseException(int status);
    QString message() const { return QString::fromUtf8(what()); }
};

// What a registration came to.
struct RegistrationResult
{
    std::optional<QString> error; // for the user; nothing when it went through
    bool confirmationSent = false; // no session yet: the link mailed to the address finishes it
    bool operator==(const RegistrationResult &) const = default;
};

// A failure of AuthService::updateProfile that the server answered, by its code. Failures to reach the
// server (no connection, a timeout, an unreadable reply) come as what they are.
class ProfileUpdateException : public std::runtime_error
{
public:
    enum class Code { Session, Invalid, Unavailable, Server };
    explicit ProfileUpdateException(Code code);
    Code code() const { return m_code; }
    // "session", "invalid", "unavailable" or "server".
    static const char *codeName(Code code);

private:
    Code m_code;
};

class AuthService : public QObject
{
    Q_OBJECT
    // QML sees whether a token is set, never the token itself.
    Q_PROPERTY(bool hasToken READ hasToken NOTIFY changed)
    Q_PROPERTY(QString email READ emailText NOTIFY changed)
    Q_PROPERTY(QString name READ nameText NOTIFY changed)
    Q_PROPERTY(QString picture READ pictureText NOTIFY changed)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY changed)
    Q_PROPERTY(bool initializing READ initializing NOTIFY changed)
    Q_PROPERTY(bool isInitialized READ isInitialized NOTIFY changed)
    Q_PROPERTY(bool sessionForThisRunOnly READ sessionForThisRunOnly NOTIFY changed)

public:
    // Preference keys. The token's key names its entry in the credential store; an old build kept
    // the token in the preference store under the same key, and init moves it from there.
    static inline const QString tokenKey = QStringLiteral("auth_session_token");
    static inline const QString emailKey = QStringLiteral("auth_user_email");
    static inline const QString nameKey = QStringLiteral("auth_user_name");
    static inline const QString photoKey = QStringLiteral("auth_user_photo");
    // The failures of an address refused before anything is sent, in the interface language.
    static QString insecureAddressText();
    static QString certificateRefusedText();

    struct Timeouts
    {
        std::chrono::milliseconds me{15000};
        std::chrono::milliseconds signIn{20000}; // sign-in, registration, reset, Google start and poll
        std::chrono::milliseconds googlePollInterval{2000};
        std::chrono::milliseconds googleDeadline{300000}; // from the moment the browser was opened
        std::chrono::milliseconds profile{30000};
    };

    explicit AuthService(QObject *parent = nullptr);

    const std::optional<QString> &token() const { return m_token; }
    const std::optional<QString> &email() const { return m_email; }
    const std::optional<QString> &name() const { return m_name; }
    const std::optional<QString> &picture() const { return m_picture; }
    bool hasToken() const { return m_token.has_value(); }
    bool isBusy() const { return m_busyCount > 0; }
    bool googleInitialized() const { return m_googleInitialized; }
    bool initializing() const { return m_initializing; }
    bool isInitialized() const { return m_isInitialized; }
    // The session's token could not be stored: it ends when the application does.
    bool sessionForThisRunOnly() const { return m_sessionForThisRunOnly; }

    // Restores the stored session and checks it with the server. Sets isInitialized and notifies once
    // the stored session is read (the check runs on after it), and notifies again at the end, also
    // after a failure, which it then passes on.
    QCoro::Task<> init();

    QCoro::Task<std::optional<QString>> signInWithEmail(QString email, QString password);
    QCoro::Task<RegistrationResult> registerWithEmail(QString email, QString password, QString name = QString());
    QCoro::Task<std::optional<QString>> requestPasswordReset(QString email);
    QCoro::Task<std::optional<QString>> signInWithGoogleBrowser();

    // Stores the display name (sent trimmed) and, when given, a new photo (the image file's bytes in
    // standard base64) on the server; then takes the name and picture the server answered (a missing
    // one clears it), stores them and notifies. ProfileUpdateException for a refusal (without a
    // session, or when the session changed while the request ran: Session; a 401 does not end the
    // session); any other exception when the server could not be reached or answered unreadably.
    QCoro::Task<> updateProfile(QString name, std::optional<QString> photoBase64);

    // Reads the account's e-mail, name and picture again (action "me"), as another computer may have
    // changed them, into memory like the start-up check; notifies when one changed. Without a session,
    // or when the server cannot say, nothing changes.
    QCoro::Task<> refreshProfile();

    // Signs out here at once; the server is asked to end the session without waiting for it.
    QCoro::Task<> signOut();
    Q_INVOKABLE void startSignOut();
    // Ends the session after the server rejected the token; e-mail, name and picture stay.
    QCoro::Task<> invalidateSession();
    // Whether the session could be renewed; concurrent callers share one attempt. On the desktop no
    // path renews a token, so this is always false.
    QCoro::Task<bool> refreshSession();

    // Called after every stored sign-in (start-up sets it to start a sync).
    void setOnSignedIn(std::function<void()> hook) { m_onSignedIn = std::move(hook); }

    // 64 hex digits, or a three-part token whose middle part carries an "exp" more than 60 s ahead.
    static bool isPlausibleSessionToken(const QString &token);
    // The reply's body as a JSON object; AuthApiResponseException when it is not one.
    static OJson decodeAuthApiResponse(const HttpResponse &response);

    void setTimeouts(Timeouts timeouts) { m_timeouts = timeouts; }
    Timeouts timeouts() const { return m_timeouts; }

signals:
    void changed();

private:
    QString emailText() const { return m_email.value_or(QString()); }
    QString nameText() const { return m_name.value_or(QString()); }
    QString pictureText() const { return m_picture.value_or(QString()); }

    QCoro::Task<std::optional<QString>> restoreToken();
    QCoro::Task<bool> validatePersistedSession(QString token);
    // Takes the e-mail, name and picture of a "user" member that has them; whether one changed.
    bool takeProfile(const OJson &user);
    QCoro::Task<RegistrationResult> backendAuth(QString action, OJson body);
    QCoro::Task<std::optional<QString>> googleFlow();
    QCoro::Task<> storeBackendSession(OJson reply);
    QCoro::Task<> forgetStoredToken();
    QCoro::Task<bool> refreshSessionOnce();
    QCoro::Task<> ensureGoogleInitialized();
    void setBusy(bool busy);

    std::optional<QString> m_token;
    std::optional<QString> m_email;
    std::optional<QString> m_name;
    std::optional<QString> m_picture;
    int m_busyCount = 0;
    bool m_googleInitialized = false;
    bool m_initializing = false;
    bool m_isInitialized = false;
    bool m_sessionForThisRunOnly = false;
    std::shared_ptr<QPromise<bool>> m_refreshInFlight; // the one refresh in flight, if any
    std::function<void()> m_onSignedIn;
    Timeouts m_timeouts;
};

// AuthService in QML: the singleton the start-up provides (ProvidedInstance<AuthService>::provide).
struct AuthServiceForQml
{
    Q_GADGET
    QML_FOREIGN(AuthService)
    QML_NAMED_ELEMENT(AuthService)
    QML_SINGLETON
public:
    static AuthService *create(QQmlEngine *, QJSEngine *) { return ProvidedInstance<AuthService>::forQml(); }
};
