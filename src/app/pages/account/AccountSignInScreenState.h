#pragma once
// The state of the sign-in screen: the form's texts and validation messages, sign-in or registration
// mode, the notice, and the action that runs. The screen binds to it; the actions call AuthService.
//
// Validation runs only when the form is submitted, and its messages stay until the next submit or a
// switch of the mode. A registration that the server finishes by mail turns the form to sign-in, with
// a notice that says so. One action runs at a time; a second press while one runs does nothing. An
// action that ends after the screen is gone changes nothing.

#include "services/AuthService.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AccountSignInScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AuthService *auth READ auth WRITE setAuth NOTIFY changed)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY changed)
    Q_PROPERTY(QString emailError READ emailError NOTIFY changed)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY changed)
    Q_PROPERTY(QString confirmationError READ confirmationError NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    Q_PROPERTY(bool noticeIsError READ noticeIsError NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool registering READ registering NOTIFY changed)
    Q_PROPERTY(bool passwordsHidden READ passwordsHidden NOTIFY changed)

public:
    static constexpr int minimumPasswordLength = 8;

    explicit AccountSignInScreenState(QObject *parent = nullptr);

    AuthService *auth() const { return m_auth; }
    void setAuth(AuthService *auth);
    QString email() const { return m_email; }
    void setEmail(const QString &email);
    QString password() const { return m_password; }
    void setPassword(const QString &password);
    QString confirmation() const { return m_confirmation; }
    void setConfirmation(const QString &confirmation);

    QString emailError() const { return m_emailError; }
    QString passwordError() const { return m_passwordError; }
    QString confirmationError() const { return m_confirmationError; }
    QString notice() const { return m_notice; }
    bool noticeIsError() const { return m_noticeIsError; }
    bool busy() const { return m_busy; }
    bool registering() const { return m_registering; }
    bool passwordsHidden() const { return m_passwordsHidden; }

    // Validates and, when the form is valid, signs in or registers. Ignored while busy.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void continueWithGoogle();
    // Switches between sign-in and registration: clears the confirmation, the notice and the
    // validation messages.
    Q_INVOKABLE void toggleMode();
    Q_INVOKABLE void togglePasswordsHidden();

    // The check of the e-mail field (on the trimmed text).
    static bool isValidEmail(const QString &email);

signals:
    void changed();

private:
    enum class Action { SignIn, Register, Google };
    bool validate();
    void runAction(Action action);
    static QCoro::Task<> perform(QPointer<AccountSignInScreenState> self, QPointer<AuthService> auth, Action action,
                                 QString email, QString password);

    QPointer<AuthService> m_auth;
    QString m_email;
    QString m_password;
    QString m_confirmation;
    QString m_emailError;
    QString m_passwordError;
    QString m_confirmationError;
    QString m_notice;
    bool m_noticeIsError = false;
    bool m_busy = false;
    bool m_registering = false;
    bool m_passwordsHidden = true;
};
