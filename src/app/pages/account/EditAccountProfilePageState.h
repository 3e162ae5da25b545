#pragma once
// The state of the profile editor: the name field, a picked photo, saving and its error. It takes the
// session service once and remembers the session token of the moment the page opened: a save after
// the account changed is refused without a request.
//
// Texts reach the page as interface-string keys (nameErrorKey, errorKey), so they follow the
// interface language while shown. Nothing is thrown to the page: every failure ends in errorKey. A
// pick or a save that ends after the page is gone changes nothing.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>
#include <optional>

class AuthService;

class EditAccountProfilePageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Set once by the page; later values are ignored (the editor takes the session at opening).
    Q_PROPERTY(AuthService *auth READ auth WRITE setAuth NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString nameErrorKey READ nameErrorKey NOTIFY changed)
    Q_PROPERTY(QString errorKey READ errorKey NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    // The picked photo as a data URL for the avatar; empty until a photo was picked.
    Q_PROPERTY(QString photoUrl READ photoUrl NOTIFY changed)
    Q_PROPERTY(int maxNameLength READ maxNameLengthValue CONSTANT)

public:
    static constexpr int maxNameLength = 80;
    static constexpr qint64 maxPhotoBytes = 2097152;

    explicit EditAccountProfilePageState(QObject *parent = nullptr);

    int maxNameLengthValue() const { return maxNameLength; }
    AuthService *auth() const { return m_auth; }
    void setAuth(AuthService *auth);
    QString name() const { return m_name; }
    void setName(const QString &name);
    QString nameErrorKey() const { return m_nameErrorKey; }
    QString errorKey() const { return m_errorKey; }
    bool saving() const { return m_saving; }
    QString photoUrl() const;
    const std::optional<QByteArray> &photoBytes() const { return m_photoBytes; }

    // Opens the file picker for one JPG or PNG file and takes it (usePhotoFile); nothing picked, or the
    // page gone meanwhile: nothing changes. One picker at a time, none while saving.
    Q_INVOKABLE void pickPhoto();
    QCoro::Task<> pickAndUsePhoto();
    // Takes the file as the photo when it is a JPG or PNG image of 1 to 2,097,152 bytes, and clears the
    // error; otherwise keeps the photo as it was and sets the photo's error. Whether it was taken.
    bool usePhotoFile(const QString &path);
    // Validates the name and saves; saved() when the server stored the profile.
    Q_INVOKABLE void save();
    QCoro::Task<> saveProfile();

signals:
    void changed();
    // The profile is stored: the page closes and says so.
    void saved();

private:

    QPointer<AuthService> m_auth;
    std::optional<QString> m_token; // the session of the moment the page opened
    QString m_name;
    QString m_nameErrorKey;
    QString m_errorKey;
    bool m_saving = false;
    bool m_picking = false;
    std::optional<QByteArray> m_photoBytes;
};
