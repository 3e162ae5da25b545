/*
 * Turns the form's fields into one call of AuthService and its reply into a notice. submit()
 * checks the fields and takes the action from the mode, continueWithGoogle() goes past the checks,
 * and both meet in runAction(), which sets m_busy and starts the coroutine perform(). perform()
 * waits with copies and guarded pointers, then writes the outcome back and clears m_busy. All
 * properties share the signal changed(), so several members are set before it is emitted once.
 */
#include "pages/account/AccountSignInScreenState.h"

#include "l10n/AppMessages.h"
#include "platform/DebugLog.h"
#include "platform/SetIfChanged.h"

#include <QRegularExpression>

AccountSignInScreenState::AccountSignInScreenState(QObject *parent) : QObject(parent) {}

void AccountSignInScreenState::setAuth(AuthService *auth)
{
    if (setIfChanged(m_auth, auth))
        emit changed();
}

void AccountSignInScreenState::setEmail(const QString &email)
{
    if (setIfChanged(m_email, email))
        emit changed();
}

void AccountSignInScreenState::setPassword(const QString &password)
{
    if (setIfChanged(m_password, password))
        emit changed();
}

void AccountSignInScreenState::setConfirmation(const QString &confirmation)
{
    if (setIfChanged(m_confirmation, confirmation))
        emit changed();
}

bool AccountSignInScreenState::isValidEmail(const QString &email)
{
    static const QRegularExpression pattern(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"));
    return pattern.match(email.trimmed()).hasMatch();
}

bool AccountSignInScreenState::validate()
{
    m_emailError = isValidEmail(m_email) ? QString() : AppMessages::instance().text(QStringLiteral("signin_enter_email"));
    // The length rule holds for registration only: 7 characters fail there and 8 pass, while
    // sign-in takes any password that is not empty.
    if (m_password.isEmpty())
        m_passwordError = AppMessages::instance().text(QStringLiteral("signin_enter_password"));
    else if (m_registering && m_password.size() < minimumPasswordLength)
        m_passwordError = AppMessages::instance().text(QStringLiteral("signin_password_rule"));
    else
        m_passwordError.clear();
    if (!m_registering)
        m_confirmationError.clear();
    else if (m_confirmation.isEmpty())
        m_confirmationError = AppMessages::instance().text(QStringLiteral("signin_confirm_your_password"));
    else if (m_confirmation != m_password)
        m_confirmationError = AppMessages::instance().text(QStringLiteral("signin_passwords_differ"));
    else
        m_confirmationError.clear();
    emit changed();
    return m_emailError.isEmpty() && m_passwordError.isEmpty() && m_confirmationError.isEmpty();
}

void AccountSignInScreenState::submit()
{
    if (m_busy || !validate())
        return;
    runAction(m_registering ? Action::Register : Action::SignIn);
}

void AccountSignInScreenState::continueWithGoogle()
{
    runAction(Action::Google);
}

void AccountSignInScreenState::toggleMode()
{
    // The e-mail and the password stay, so that what was typed serves the other mode too.
    m_registering = !m_registering;
    m_confirmation.clear();
    m_notice.clear();
    m_noticeIsError = false;
    m_emailError.clear();
    m_passwordError.clear();
    m_confirmationError.clear();
    emit changed();
}

void AccountSignInScreenState::togglePasswordsHidden()
{
    m_passwordsHidden = !m_passwordsHidden;
    emit changed();
}

void AccountSignInScreenState::runAction(Action action)
{
    if (m_busy)
        return;
    // Set before perform() starts, because perform() runs at once up to its first wait. Without a
    // session service it ends within this call and has already cleared m_busy on return.
    m_busy = true;
    m_notice.clear();
    m_noticeIsError = false;
    emit changed();
    perform(QPointer(this), m_auth, action, m_email.trimmed(), m_password);
}

// Static, with its arguments by value: the screen can be destroyed during a wait, so nothing here
// may go through this.
QCoro::Task<> AccountSignInScreenState::perform(QPointer<AccountSignInScreenState> self, QPointer<AuthService> auth,
                                                Action action, QString email, QString password)
{
    std::optional<QString> error;
    bool failed = false;
    bool confirmationSent = false;
    try {
        if (!auth)
            throw std::runtime_error("no session service");
        switch (action) {
        case Action::SignIn:
            error = co_await auth->signInWithEmail(email, password);
            break;
        case Action::Register: {
            const RegistrationResult result = co_await auth->registerWithEmail(email, password);
            error = result.error;
            confirmationSent = result.confirmationSent;
            break;
        }
        case Action::Google:
            error = co_await auth->signInWithGoogleBrowser();
            break;
        }
    } catch (const std::exception &e) {
        // The cause goes to the log and the user reads a general text. An exception that left the
        // coroutine would skip the end, and m_busy would stay true.
        debugLog(QStringLiteral("Sign-in action failed: ") + QString::fromUtf8(e.what()));
        failed = true;
        error = AppMessages::instance().text(QStringLiteral("signin_could_not_connect"));
    }
    if (!self)
        co_return; // the gate has replaced the screen
    if (error) {
        self->m_noticeIsError = true;
        self->m_notice = *error;
    } else if (!failed && action != Action::Google) {
        // Passwords are dropped after success; after an error they stay for another try.
        self->m_password.clear();
        self->m_confirmation.clear();
    }
    // Comes after the error branch, so its notice is the one that stays.
    if (confirmationSent) { // the account exists once the mailed link is opened: sign in then
        self->m_registering = false;
        self->m_noticeIsError = false;
        self->m_notice = AppMessages::instance().text(QStringLiteral("account_confirmation_sent"));
    }
    self->m_busy = false;
    emit self->changed();
}
