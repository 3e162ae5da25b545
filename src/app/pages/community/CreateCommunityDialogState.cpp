/*
 * Holds the form for a new community, turns a picked image file into a data URI and sends the
 * creation request. A pick runs from pickPicture through the file dialog to usePictureFile, which
 * also accepts a path directly; saving runs from save to create, which ends in created() or an
 * error text. m_picking and m_saving keep a second file dialog or request from starting while one
 * is open.
 */
#include "pages/community/CreateCommunityDialogState.h"

#include "l10n/AppMessages.h"
#include "platform/AppError.h"
#include "platform/FilePicker.h"
#include "platform/SetIfChanged.h"
#include "providers/CommunityListModels.h"
#include "providers/CommunityCalls.h"
#include "providers/CommunityFeed.h"
#include "providers/CommunityProvider.h"

#include <QFile>
#include <QFileInfo>

CreateCommunityDialogState::CreateCommunityDialogState(QObject *parent) : QObject(parent) {}

void CreateCommunityDialogState::setCommunity(CommunityProvider *community)
{
    if (setIfChanged(m_community, community))
        emit changed();
}

void CreateCommunityDialogState::setName(const QString &name)
{
    if (name == m_name || m_saving)
        return;
    m_name = name;
    emit changed();
}

void CreateCommunityDialogState::setDescription(const QString &description)
{
    if (description == m_description || m_saving)
        return;
    m_description = description;
    emit changed();
}

void CreateCommunityDialogState::setPrivate(bool isPrivate)
{
    if (isPrivate == m_isPrivate || m_saving)
        return;
    m_isPrivate = isPrivate;
    emit changed();
}

QString CreateCommunityDialogState::avatarSource() const
{
    return communityImageSource(m_avatar);
}

void CreateCommunityDialogState::setPictureFailure(const QString &reason)
{
    m_error = AppMessages::instance().text(QStringLiteral("community_image_failed"), {{QStringLiteral("error"), reason}});
    emit changed();
}

// Replaces the avatar only after the whole file has been read and accepted; a failure sets the
// error and keeps the earlier picture.
void CreateCommunityDialogState::usePictureFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setPictureFailure(file.errorString());
        return;
    }
    if (file.size() > maxPictureBytes) {
        m_error = AppMessages::instance().text(QStringLiteral("community_image_too_large"));
        emit changed();
        return;
    }
    // One byte past the limit is enough to notice a file that grew after the size check, without
    // reading all of it. A file of exactly maxPictureBytes is still accepted.
    const QByteArray bytes = file.read(maxPictureBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        setPictureFailure(file.errorString());
        return;
    }
    if (bytes.size() > maxPictureBytes) { // grew while it was read
        m_error = AppMessages::instance().text(QStringLiteral("community_image_too_large"));
        emit changed();
        return;
    }
    // An empty file is ignored without a message, and the picture and error stay as they were.
    if (bytes.isEmpty())
        return;
    // The image type comes from the file name, not the content: "photo.png" gives
    // "data:image/png;base64," and a name without a suffix also counts as png. Base64 turns 3
    // bytes into 4 characters, so the text is about a third longer than the file.
    const QString extension = QFileInfo(path).suffix();
    m_avatar = QStringLiteral("data:image/") + (extension.isEmpty() ? QStringLiteral("png") : extension)
        + QStringLiteral(";base64,") + QString::fromLatin1(bytes.toBase64());
    m_error.clear();
    emit changed();
}

void CreateCommunityDialogState::pickPicture()
{
    pickAndUsePicture(); // not waited for
}

QCoro::Task<> CreateCommunityDialogState::pickAndUsePicture()
{
    if (m_picking || m_saving)
        co_return;
    m_picking = true;
    // The dialog can be destroyed while the file picker is open, so no member may be touched after
    // the wait until this pointer has been checked.
    QPointer<CreateCommunityDialogState> self(this);
    const AppMessages &messages = AppMessages::instance();
    QStringList filters;
    filters.append(messages.text(QStringLiteral("profile_photo_filter")));
    const FilePicker::Result result =
        co_await FilePicker::instance().openFile(messages.text(QStringLiteral("community_upload_picture")), filters);
    if (!self)
        co_return;
    // Reset before the outcome is looked at, so that the user can pick again after a failure. An
    // outcome that is neither unavailable nor picked changes nothing else.
    m_picking = false;
    if (result.outcome == FilePicker::Result::Unavailable)
        setPictureFailure(messages.text(QStringLiteral("file_picker_unavailable")));
    else if (result.picked())
        usePictureFile(result.path());
}

void CreateCommunityDialogState::removePicture()
{
    if (m_saving || m_avatar.isEmpty())
        return;
    m_avatar.clear();
    emit changed();
}

void CreateCommunityDialogState::save()
{
    create(); // not waited for: the dialog hears created() or sees the error
}

QCoro::Task<> CreateCommunityDialogState::create()
{
    if (m_saving)
        co_return;
    // A name of spaces counts as missing. This check has its own message key, separate from
    // m_error, and returns before m_saving is set, so the form stays editable.
    if (m_name.trimmed().isEmpty()) {
        m_nameErrorKey = QStringLiteral("community_name_required");
        emit changed();
        co_return;
    }
    m_nameErrorKey.clear();
    m_saving = true;
    m_error.clear();
    emit changed();
    // An avatar that is empty after trimming is sent as no value, not as an empty string.
    const QString avatar = m_avatar.trimmed();
    QCoro::Task<bool> creating = CommunityCalls::runCall(
        this,
        [community = m_community, name = m_name, description = m_description,
         avatar = avatar.isEmpty() ? std::nullopt : std::optional<QString>(avatar), isPrivate = m_isPrivate] {
            // Without a community state the action fails with a worded error before feed() is
            // reached.
            if (!community)
                throw AppError(AppMessages::instance().text(QStringLiteral("community_request_failed")));
            return CommunityCalls::dropResult(community->feed()->createCircle(name, description, avatar, isPrivate));
        },
        [this](const std::optional<QString> &failure) {
            if (!failure) {
                emit created(); // saving stays set while the dialog closes
                return;
            }
            m_saving = false;
            m_error = *failure;
            emit changed();
        });
    // Waiting here lets a caller that awaits create() resume once the request has finished.
    co_await std::move(creating);
}
