/*
 * Edits a copy of the name and an optional photo, and sends both through AuthService on save.
 * setAuth() has to come first, since it supplies the name and the token that saveProfile()
 * compares later. pickPhoto() and save() start coroutines without waiting; each holds a guarded
 * pointer to the state and checks it after its wait before it touches a member. m_saving and
 * m_picking keep a second run out.
 */
#include "pages/account/EditAccountProfilePageState.h"

#include "l10n/AppMessages.h"
#include "platform/DebugLog.h"
#include "platform/FilePicker.h"
#include "platform/ProvidedInstance.h"
#include "platform/SetIfChanged.h"
#include "providers/CommunityFeed.h"
#include "providers/CommunityProvider.h"
#include "services/AuthService.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

EditAccountProfilePageState::EditAccountProfilePageState(QObject *parent) : QObject(parent) {}

void EditAccountProfilePageState::setAuth(AuthService *auth)
{
    // A null service is passed over without using up the one chance, so a binding that is null at
    // first does no harm.
    if (m_auth || !auth)
        return;
    m_auth = auth;
    m_token = auth->token();
    m_name = auth->name().value_or(QString());
    emit changed();
}

void EditAccountProfilePageState::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    // The error of a save goes once the name is one that would pass.
    if (!m_name.trimmed().isEmpty())
        m_nameErrorKey.clear();
    emit changed();
}

QString EditAccountProfilePageState::photoUrl() const
{
    if (!m_photoBytes)
        return {};
    // usePhotoFile() lets in PNG and JPEG only, so bytes without the PNG signature are JPEG.
    const char *type = m_photoBytes->startsWith("\x89PNG") ? "image/png" : "image/jpeg";
    return QStringLiteral("data:%1;base64,").arg(QLatin1String(type)) + QString::fromLatin1(m_photoBytes->toBase64());
}

bool EditAccountProfilePageState::usePhotoFile(const QString &path)
{
    QByteArray bytes;
    QFile file(path);
    // The size is checked before reading, so a large file is not loaded. Reading one byte past the
    // limit shows a file that grew in between: 2,097,153 bytes fail the next check. A file that
    // does not open leaves bytes empty and fails too.
    if (file.open(QIODevice::ReadOnly) && file.size() <= maxPhotoBytes)
        bytes = file.read(maxPhotoBytes + 1);
    bool valid = !bytes.isEmpty() && bytes.size() <= maxPhotoBytes;
    if (valid) {
        // Decoded once to prove it is an image of the kind the server takes; the image is not kept.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // Found from the content, not the file name, and asked for before read(), as QImageReader
        // requires.
        const QByteArray format = reader.format();
        valid = (format == "png" || format == "jpeg") && !reader.read().isNull();
    }
    if (!valid) {
        m_errorKey = QStringLiteral("profile_photo_invalid");
        emit changed();
        return false;
    }
    m_photoBytes = bytes;
    m_errorKey.clear();
    emit changed();
    return true;
}

void EditAccountProfilePageState::save()
{
    saveProfile(); // not waited for: the page hears saved() or sees errorKey
}

QCoro::Task<> EditAccountProfilePageState::saveProfile()
{
    if (m_saving)
        co_return;
    if (m_name.trimmed().isEmpty()) {
        m_nameErrorKey = QStringLiteral("profile_enter_name");
        emit changed();
        co_return;
    }
    m_nameErrorKey.clear();
    m_saving = true;
    m_errorKey.clear();
    emit changed();

    // Taken before the wait, while this surely exists; afterwards only self can tell whether it
    // still does.
    QPointer<EditAccountProfilePageState> self(this);
    QString failure;
    try {
        // Also refuses when the service is gone. The exception takes the same way as a failure of
        // updateProfile(), so both end in errorKey.
        if (!m_auth || m_auth->token() != m_token)
            throw ProfileUpdateException(ProfileUpdateException::Code::Session);
        std::optional<QString> photo;
        if (m_photoBytes)
            photo = QString::fromLatin1(m_photoBytes->toBase64());
        co_await m_auth->updateProfile(m_name, photo);
    } catch (const ProfileUpdateException &e) {
        failure = QString::fromLatin1(ProfileUpdateException::codeName(e.code()));
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Profile update failed: ") + QString::fromUtf8(e.what()));
        failure = QStringLiteral("connection");
    }
    if (!self)
        co_return;
    // m_saving stays true on this path, so no further save or pick starts while the page closes.
    // saved() comes last because its receiver may close the page.
    if (failure.isEmpty()) {
        if (CommunityProvider *community = ProvidedInstance<CommunityProvider>::get())
            community->feed()->startSync(true); // the name and picture of the community profile
        emit saved();
        co_return;
    }
    m_saving = false;
    // The failure is the end of the key: "connection" gives "profile_error_connection".
    m_errorKey = QStringLiteral("profile_error_") + failure;
    emit changed();
}

void EditAccountProfilePageState::pickPhoto()
{
    pickAndUsePhoto(); // not waited for
}

QCoro::Task<> EditAccountProfilePageState::pickAndUsePhoto()
{
    if (m_picking || m_saving)
        co_return;
    m_picking = true;
    QPointer<EditAccountProfilePageState> self(this);
    const AppMessages &messages = AppMessages::instance();
    const QString title = messages.text(QStringLiteral("profile_change_photo"));
    QStringList filters;
    filters.append(messages.text(QStringLiteral("profile_photo_filter")));
    const FilePicker::Result result = co_await FilePicker::instance().openFile(title, filters);
    if (!self)
        co_return;
    // Cleared for every outcome, or no picker could be opened again. An outcome that is neither
    // unavailable nor picked changes nothing else.
    m_picking = false;
    if (result.outcome == FilePicker::Result::Unavailable) {
        m_errorKey = QStringLiteral("file_picker_unavailable");
        emit changed();
    } else if (result.picked()) {
        usePhotoFile(result.path());
    }
}
