#pragma once
// The states of the settings hub's account sheets: the sign-in sheet (log in, sign up, Google in the
// browser) and the password-reset sheet. Each validates what it can before anything is sent, hands the
// request to AuthService, and shows the server's answer unchanged. An answer that arrives after its
// sheet has gone changes nothing and shows nothing.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>

class AccountSignInSheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // false: the "Log in" form; true: the "Sign up" form. A switch clears the error.
    Q_PROPERTY(bool signUp READ signUp WRITE setSignUp NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // A registration the server finishes by mail: what the sheet says instead of closing.
    Q_PROPERTY(QString notice READ notice NOTIFY changed)

public:
    static constexpr int minimumPasswordLength = 8;

    using QObject::QObject;

    bool signUp() const { return m_signUp; }
    void setSignUp(bool signUp);
    QString error() const { return m_error; }
    QString notice() const { return m_notice; }

    // Validates, then signs in or registers (the e-mail trimmed, the name as typed). Success: signedIn.
    Q_INVOKABLE void submit(const QString &email, const QString &name, const QString &password);
    QCoro::Task<> runSubmit(QString email, QString name, QString password);
    // Signs in with Google in the browser. Success: signedIn.
    Q_INVOKABLE void continueWithGoogle();
    QCoro::Task<> runGoogle();

signals:
    void changed();
    // The sheet closes; "Signed in. Syncing your data…" is shown.
    void signedIn();

private:
    void setError(const QString &error);
    void finishSignedIn();

    bool m_signUp = false;
    QString m_error;
    QString m_notice;
};

class PasswordResetSheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // The link was asked for: the sheet shows "Check your email" and "Done".
    Q_PROPERTY(bool sent READ sent NOTIFY changed)

public:
    using QObject::QObject;

    QString error() const { return m_error; }
    bool sent() const { return m_sent; }

    // Trims the address; an empty one or one without "@" is refused before anything is sent.
    Q_INVOKABLE void request(const QString &email);
    QCoro::Task<> runRequest(QString email);

signals:
    void changed();

private:
    QString m_error;
    bool m_sent = false;
};
