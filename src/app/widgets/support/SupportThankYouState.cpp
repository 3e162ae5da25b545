/*
 * Acknowledges a supporter popup and turns the certificate item into a shared PNG. The download
 * runs as a coroutine: it grabs the item, waits for the image, encodes and writes it, then shows a
 * notice and hands the file to the share service. The dialog can close or this object can go
 * during the wait, so the steps after it depend on a guarded pointer and the closed flag.
 */
#include "widgets/support/SupportThankYouState.h"

#include "l10n/AppMessages.h"
#include "platform/AppError.h"
#include "platform/Folders.h"
#include "platform/SafeFiles.h"
#include "platform/SetIfChanged.h"
#include "platform/ShareService.h"
#include "services/SupportPromptService.h"
#include "widgets/common/MessageHost.h"
#include "widgets/versecard/VerseCardRenderer.h"

#include <QDir>
#include <QQuickItemGrabResult>
#include <QCoro/QCoroSignal>

namespace {
constexpr int certificateMessageMs = 3000;
}

SupportThankYouState::SupportThankYouState(QObject *parent) : QObject(parent) {}

void SupportThankYouState::setPopupId(const QString &id)
{
    if (setIfChanged(m_popupId, id))
        emit changed();
}

void SupportThankYouState::acknowledge()
{
    // One acknowledgement per object: the flag is set before the call and is not cleared when the
    // id changes, so popupId must be set first.
    if (m_acknowledged)
        return;
    m_acknowledged = true;
    SupportPopupService::acknowledge(m_popupId);
}

void SupportThankYouState::setGenerating(bool generating)
{
    m_generating = generating;
    emit changed();
}

void SupportThankYouState::downloadCertificate(QQuickItem *card)
{
    if (m_generating)
        return;
    // Set before the coroutine starts, so a second click during the wait returns above. The
    // returned task is dropped, but a QCoro task runs on without its handle.
    setGenerating(true);
    makeCertificate(QPointer<QQuickItem>(card));
}

QCoro::Task<> SupportThankYouState::makeCertificate(QPointer<QQuickItem> card)
{
    QPointer<SupportThankYouState> self(this);
    MessageHost &messages = MessageHost::instance();
    try {
        QSharedPointer<QQuickItemGrabResult> grab;
        // A 400 by 300 card is grabbed at 1200 by 900 pixels. The shared pointer keeps the result
        // alive across the wait.
        if (card)
            grab = card->grabToImage((card->size() * certificateScale).toSize());
        // The wait ends after 10 s even without the signal; the image is then still null and is
        // handled as a failed render below.
        if (grab)
            co_await qCoro(grab.data(), &QQuickItemGrabResult::ready, std::chrono::seconds(10));
        // The object may have been destroyed during the wait, so no member may be touched before
        // this check.
        if (!self)
            co_return;
        const QImage image = grab ? grab->image() : QImage();
        const QByteArray png = image.isNull() ? QByteArray() : VerseCardRenderer::encodePng(image);
        if (png.isEmpty())
            throw AppError(AppMessages::instance().text(QStringLiteral("thanks_render_failed")));
        // This run's own folder: the shared temporary folder would let another user plant a link there.
        const QString folder = Folders::privateTemporary();
        // Without a private folder the run fails; it does not fall back to the shared one.
        if (folder.isEmpty())
            throw AppError(QStringLiteral("No private temporary folder"));
        const QString path = QDir(folder).filePath(certificateFileName);
        if (QString error; !SafeFiles::writeWhole(path, png, &error))
            throw AppError(error);
        m_certificatePath = path;
        // A dialog closed in the meantime still gets its file written, but no notice or share
        // window follows.
        if (!m_closed) {
            messages.showNotice(QStringLiteral("thanks_ready"), {{QStringLiteral("path"), m_certificatePath}},
                                certificateMessageMs, MessageHost::Success);
            ShareService::instance().shareFiles({SharedFile::fromPath(m_certificatePath, QStringLiteral("image/png"))},
                                                AppMessages::instance().text(QStringLiteral("thanks_share_text")));
        }
    } catch (const std::exception &e) {
        if (self && !self->m_closed)
            messages.showNotice(QStringLiteral("thanks_failed"), {{QStringLiteral("error"), AppMessages::instance().failureText(e)}},
                                certificateMessageMs, MessageHost::Error);
    }
    if (self && !self->m_closed)
        self->setGenerating(false);
}
