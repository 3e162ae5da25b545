#pragma once
// The community settings dialog of an owner or admin: name, description and picture of the selected
// community, saved together, and deleting the community. The picture is picked as in the create
// dialog (one JPG or PNG file of at most 1,024,000 bytes, kept as a data URI). Saving a picture that
// was removed sends an empty picture, which removes it on the server; a picture never set sends none.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>
#include <functional>

class CommunityProvider;
class CreateCommunityDialogState;
Q_MOC_INCLUDE("providers/CommunityProvider.h")

class CommunitySettingsDialogState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CommunityProvider *community READ community WRITE setCommunity NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY changed)
    // The picture field: a data URI or an address; "" for none.
    Q_PROPERTY(QString picture READ picture NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    explicit CommunitySettingsDialogState(QObject *parent = nullptr);

    CommunityProvider *community() const { return m_community; }
    // Takes the selected community's fields.
    void setCommunity(CommunityProvider *community);
    QString name() const { return m_name; }
    void setName(const QString &name);
    QString description() const { return m_description; }
    void setDescription(const QString &description);
    QString picture() const { return m_picture; }
    bool saving() const { return m_saving; }
    QString errorText() const { return m_errorText; }

    Q_INVOKABLE void pickPicture();
    void usePictureFile(const QString &path);
    Q_INVOKABLE void removePicture();
    // The picture sent on save: none when the field is empty and the community had none, else the
    // trimmed field (empty: removed).
    std::optional<QString> pictureToSend() const;

    Q_INVOKABLE void startSave();
    Q_INVOKABLE void startDelete();

signals:
    void changed();
    // Saved or deleted: the dialog closes.
    void done();

private:
    void takePicked();
    // Runs one write with everything disabled: done on success, else its failure under the form.
    void write(std::function<QCoro::Task<>()> call);

    QPointer<CommunityProvider> m_community;
    CreateCommunityDialogState *m_picker;
    QString m_id;
    QString m_name;
    QString m_description;
    QString m_picture;
    QString m_originalPicture;
    bool m_saving = false;
    QString m_errorText;
};
