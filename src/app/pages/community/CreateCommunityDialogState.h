#pragma once
// The state of "Create community": the name, description, picture and private flag, saving and its
// error. The picture is a picked JPG or PNG file of at most 1,024,000 bytes, kept as a data URI. Save
// validates the name, creates a group through the community state (which reloads the communities and
// selects the new one) and tells the dialog to close; while it runs nothing can change and the dialog
// cannot be dismissed.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>

class CommunityProvider;
Q_MOC_INCLUDE("providers/CommunityProvider.h")

class CreateCommunityDialogState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CommunityProvider *community READ community WRITE setCommunity NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY changed)
    Q_PROPERTY(bool isPrivate READ isPrivate WRITE setPrivate NOTIFY changed)
    // The picture as a data URI; empty without one.
    Q_PROPERTY(QString avatar READ avatar NOTIFY changed)
    // The picture as an image source for the preview; empty without one.
    Q_PROPERTY(QString avatarSource READ avatarSource NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // "Enter a name" (an interface-string key) after a save with a blank name; empty otherwise.
    Q_PROPERTY(QString nameErrorKey READ nameErrorKey NOTIFY changed)
    Q_PROPERTY(int maxNameLength READ maxNameLengthValue CONSTANT)
    Q_PROPERTY(int maxDescriptionLength READ maxDescriptionLengthValue CONSTANT)

public:
    static constexpr int maxNameLength = 80;
    static constexpr int maxDescriptionLength = 500;
    static constexpr qint64 maxPictureBytes = 1024000;

    explicit CreateCommunityDialogState(QObject *parent = nullptr);

    CommunityProvider *community() const { return m_community; }
    void setCommunity(CommunityProvider *community);
    QString name() const { return m_name; }
    void setName(const QString &name);
    QString description() const { return m_description; }
    void setDescription(const QString &description);
    bool isPrivate() const { return m_isPrivate; }
    void setPrivate(bool isPrivate);
    QString avatar() const { return m_avatar; }
    QString avatarSource() const;
    bool saving() const { return m_saving; }
    QString error() const { return m_error; }
    QString nameErrorKey() const { return m_nameErrorKey; }
    int maxNameLengthValue() const { return maxNameLength; }
    int maxDescriptionLengthValue() const { return maxDescriptionLength; }

    // "Upload Profile Picture": the file picker for one JPG or PNG file, then usePictureFile.
    Q_INVOKABLE void pickPicture();
    QCoro::Task<> pickAndUsePicture();
    // Takes the file as the picture (its extension names the type); a file too large or unreadable
    // sets the error and keeps the picture; an empty file changes nothing.
    void usePictureFile(const QString &path);
    // "Remove picture".
    Q_INVOKABLE void removePicture();
    Q_INVOKABLE void save();
    // Creates the community: created, else the failure under the form.
    QCoro::Task<> create();

signals:
    void changed();
    // The community was created: the dialog closes.
    void created();

private:
    void setPictureFailure(const QString &reason);

    QPointer<CommunityProvider> m_community;
    QString m_name;
    QString m_description;
    bool m_isPrivate = false;
    QString m_avatar;
    bool m_saving = false;
    bool m_picking = false;
    QString m_error;
    QString m_nameErrorKey;
};
