#include "pages/community/CommunitySettingsDialogState.h"

#include "l10n/AppMessages.h"
#include "pages/community/CreateCommunityDialogState.h"
#include "platform/AppError.h"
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
    m_picker->removePicture();
    m_picker->usePictureFile(path);
    takePicked();
}

void CommunitySettingsDialogState::removePicture()
{
    if (m_saving)
        return;
    m_picker->removePicture();
    m_picture.clear();
    emit changed();
}

std::optional<QString> CommunitySettingsDialogState::pictureToSend() const
{
    const QString trimmed = m_picture.trimmed();
    if (trimmed.isEmpty() && m_originalPicture.trimmed().isEmpty())
        return std::nullopt;
    return trimmed;
}

QCoro::Task<bool> CommunitySettingsDialogState::runWrite(std::function<QCoro::Task<bool>()> write)
{
    QPointer<CommunitySettingsDialogState> self(this);
    m_saving = true;
    m_errorText.clear();
    emit changed();
    std::optional<QString> failure;
    try {
        co_await write();
    } catch (const std::exception &e) {
        failure = AppMessages::instance().failureText(e);
    }
    if (!self)
        co_return !failure;
    if (failure) {
        m_saving = false;
        m_errorText = *failure;
        emit changed();
        co_return false;
    }
    emit done();
    co_return true;
}

QCoro::Task<bool> CommunitySettingsDialogState::save()
{
    if (m_saving || !m_community || m_name.trimmed().isEmpty())
        co_return false;
    std::function<QCoro::Task<bool>()> write = [community = m_community, id = m_id, name = m_name,
                                                description = m_description, picture = pictureToSend()] {
        return community->feed()->updateCircle(id, name, description, picture);
    };
    QCoro::Task<bool> running = runWrite(std::move(write));
    co_return co_await std::move(running);
}

void CommunitySettingsDialogState::startSave()
{
    save();
}

QCoro::Task<bool> CommunitySettingsDialogState::deleteCommunity()
{
    if (m_saving || !m_community)
        co_return false;
    std::function<QCoro::Task<bool>()> write = [community = m_community, id = m_id] { return community->feed()->deleteCircle(id); };
    QCoro::Task<bool> running = runWrite(std::move(write));
    co_return co_await std::move(running);
}

void CommunitySettingsDialogState::startDelete()
{
    deleteCommunity();
}
