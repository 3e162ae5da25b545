/*
 * Runs the account requests of two sheets: signing in or registering, Google sign-in, and asking
 * for a password reset. Each invokable starts a coroutine and returns at once; the coroutine
 * checks the input, waits for AuthService and then records an error, a notice or success for the
 * sheet to show. Because the sheet may be destroyed during the wait, each coroutine holds a
 * QPointer to its own object and checks it before touching a member again.
 */
#include "pages/settings/AccountSheetStates.h"

#include "l10n/AppMessages.h"
#include "platform/DebugLog.h"
#include "platform/ProvidedInstance.h"
#include "services/AuthService.h"
#include "widgets/common/MessageHost.h"

#include <QPointer>

namespace {
QString accountText(const char *key)
{
    return AppMessages::instance().text(QString::fromLatin1(key));
}
} // namespace

void AccountSignInSheetState::setSignUp(bool signUp)
{
    // Both messages belong to the form being left, so neither is carried over to the other one.
    m_signUp = signUp;
    m_error.clear();
    m_notice.clear();
    emit changed();
}

void AccountSignInSheetState::setError(const QString &error)
{
    m_error = error;
    emit changed();
}

void AccountSignInSheetState::finishSignedIn()
{
    AppFeedback::success(accountText("account_sheet_signed_in"));
    emit signedIn();
}

void AccountSignInSheetState::submit(const QString &email, const QString &name, const QString &password)
{
    runSubmit(email, name, password); // not waited for
}

// The strings are taken by value because the coroutine outlives the call that started it, and
// references to the caller's strings could dangle after the first wait.
QCoro::Task<> AccountSignInSheetState::runSubmit(QString email, QString name, QString password)
{
    // Only the address is trimmed; spaces in a password count as part of it.
    const QString trimmed = email.trimmed();
    setError(QString());
    if (trimmed.isEmpty() || password.isEmpty()) {
        setError(accountText("account_sheet_enter_both"));
        co_return;
    }
    // Applies to registration alone, so an existing account with a shorter password can still log
    // in. Seven characters are refused here, eight are sent.
    if (m_signUp && password.size() < minimumPasswordLength) {
        setError(accountText("account_sheet_short_password"));
        co_return;
    }
    QPointer<AuthService> auth = ProvidedInstance<AuthService>::get();
    if (!auth)
        co_return;
    QPointer<AccountSignInSheetState> self(this);
    std::optional<QString> error;
    bool confirmationSent = false;
    if (m_signUp) {
        const RegistrationResult result = co_await auth->registerWithEmail(trimmed, password, name);
        error = result.error;
        confirmationSent = result.confirmationSent;
    } else {
        error = co_await auth->signInWithEmail(trimmed, password);
    }
    // Nothing below may run without this check, since setError and finishSignedIn both use the
    // object.
    if (!self)
        co_return;
    if (error) {
        setError(*error);
    } else if (confirmationSent) {
        // No session yet: the mailed link finishes the account, then the user logs in.
        m_signUp = false;
        // Written directly, not through setSignUp, which would clear the notice again.
        m_notice = accountText("account_confirmation_sent");
        emit changed();
    } else {
        finishSignedIn();
    }
}

void AccountSignInSheetState::continueWithGoogle()
{
    runGoogle(); // not waited for
}

QCoro::Task<> AccountSignInSheetState::runGoogle()
{
    setError(QString());
    QPointer<AuthService> auth = ProvidedInstance<AuthService>::get();
    if (!auth)
        co_return;
    QPointer<AccountSignInSheetState> self(this);
    std::optional<QString> error;
    try {
        error = co_await auth->signInWithGoogleBrowser();
    } catch (const std::exception &e) {
        // The failure is logged even if the sheet has gone; only the message needs the object.
        debugLog(QStringLiteral("Google sign-in failed: ") + QString::fromUtf8(e.what()));
        if (self)
            setError(AppMessages::instance().text(QStringLiteral("account_sheet_google_error"),
                                                  {{QStringLiteral("error"), QString::fromUtf8(e.what())}}));
        co_return;
    }
    if (!self)
        co_return;
    // No error is not yet success: signedIn is sent only if the service still exists and holds a
    // token. Otherwise the sheet stays as it is, without a message.
    if (error)
        setError(*error);
    else if (auth && auth->hasToken())
        finishSignedIn();
}

void PasswordResetSheetState::request(const QString &email)
{
    runRequest(email); // not waited for
}

QCoro::Task<> PasswordResetSheetState::runRequest(QString email)
{
    const QString trimmed = email.trimmed();
    m_error.clear();
    emit changed();
    // A rough check only: "a@" passes and is left to the server to judge.
    if (trimmed.isEmpty() || !trimmed.contains(QLatin1Char('@'))) {
        m_error = accountText("account_reset_invalid");
        emit changed();
        co_return;
    }
    QPointer<AuthService> auth = ProvidedInstance<AuthService>::get();
    if (!auth)
        co_return;
    QPointer<PasswordResetSheetState> self(this);
    const std::optional<QString> error = co_await auth->requestPasswordReset(trimmed);
    if (!self)
        co_return;
    if (error)
        m_error = *error;
    else
        m_sent = true;
    emit changed();
}
