/*
 * Edits a copy of the selected community's fields and writes it back, or deletes the community,
 * through one shared write path. The fields are copied when the community state is set, so later
 * changes of the selection do not reach the form. Pictures come from an inner create-dialog state
 * whose `changed` signal leads to takePicked, and m_saving locks the text fields and further
 * writes while one runs.
 */
#include "pages/community/CommunitySettingsDialogState.h"

#include "l10n/AppMessages.h"
#include "pages/community/CreateCommunityDialogState.h"
#include "platform/AppError.h"
#include "providers/CommunityCalls.h"
#include "providers/CommunityFeed.h"
#include "providers/CommunityProvider.h"

CommunitySettingsDialogState::CommunitySettingsDialogState(QObject *parent)
    : QObject(parent), m_picker(new CreateCommunityDialogState(this))
{
    // The create dialog's picture rules pick the file; its picture and failure are taken over here.
    connect(m_picker, &CreateCommunityDialogState::changed, this, &CommunitySettingsDialogState::takePicked);
}

void CommunitySettingsDialogState::setCommunity(CommunityProvider *community)
{
    if (community == m_community)
        return;
    m_community = community;
    if (community && community->feed()->selectedCircle()) {
        const CommunityCircle &circle = *community->feed()->selectedCircle();
        m_id = circle.id;
        m_name = circle.name;
        m_description = circle.description;
        // Both copies start equal; m_originalPicture then stays as it was, so that pictureToSend
        // can tell a removed picture from one never set.
        m_picture = circle.avatarUrl.value_or(QString());
        m_originalPicture = m_picture;
    }
    emit changed();
}

void CommunitySettingsDialogState::setName(const QString &name)
{
    if (name == m_name || m_saving)
        return;
    m_name = name;
    emit changed();
}

void CommunitySettingsDialogState::setDescription(const QString &description)
{
    if (description == m_description || m_saving)
        return;
    m_description = description;
    emit changed();
}

// Runs on any change of the picker, including its own removal, so an empty avatar or error is
// passed over here. A failed pick therefore shows its message and leaves the current picture in
// place.
void CommunitySettingsDialogState::takePicked()
{
    bool changedHere = false;
    if (!m_picker->avatar().isEmpty() && m_picker->avatar() != m_picture) {
        m_picture = m_picker->avatar();
        m_errorText.clear();
        changedHere = true;
    }
    if (!m_picker->error().isEmpty() && m_picker->error() != m_errorText) {
        m_errorText = m_picker->error();
        changedHere = true;
    }
    if (changedHere)
        emit changed();
}

void CommunitySettingsDialogState::pickPicture()
{
    if (!m_saving)
        m_picker->pickPicture();
}

void CommunitySettingsDialogState::usePictureFile(const QString &path)
{
    // Clearing the picker first means a failed read leaves it with no avatar, so an earlier pick
    // cannot be taken over again.
    m_picker->removePicture();
    m_picker->usePictureFile(path);
    takePicked();
}

void CommunitySettingsDialogState::removePicture()
{
    if (m_saving)
        return;
    // The picker must forget its avatar too, or its next change would make takePicked put the
    // removed picture back.
    m_picker->removePicture();
    m_picture.clear();
    emit changed();
}

// Spaces count as empty on both sides. An unchanged picture is sent again as it is.
std::optional<QString> CommunitySettingsDialogState::pictureToSend() const
{
    const QString trimmed = m_picture.trimmed();
    if (trimmed.isEmpty() && m_originalPicture.trimmed().isEmpty())
        return std::nullopt;
    return trimmed;
}

void CommunitySettingsDialogState::write(std::function<QCoro::Task<>()> call)
{
    m_saving = true;
    m_errorText.clear();
    emit changed();
    CommunityCalls::runCall(this, std::move(call), [this](const std::optional<QString> &failure) {
        // On success m_saving stays set, so the form remains locked while the dialog closes; a
        // failure unlocks it for another try with the entered text kept.
        if (!failure) {
            emit done();
            return;
        }
        m_saving = false;
        m_errorText = *failure;
        emit changed();
    });
}

void CommunitySettingsDialogState::startSave()
{
    if (m_saving || !m_community || m_name.trimmed().isEmpty())
        return;
    // The lambda holds copies of the fields, so the write does not depend on later changes to the
    // form.
    write([community = m_community, id = m_id, name = m_name, description = m_description, picture = pictureToSend()] {
        return CommunityCalls::dropResult(community->feed()->updateCircle(id, name, description, picture));
    });
}

void CommunitySettingsDialogState::startDelete()
{
    if (m_saving || !m_community)
        return;
    write([community = m_community, id = m_id] { return CommunityCalls::dropResult(community->feed()->deleteCircle(id)); });
}
