/*
 * Turns the sheet's card item into a PNG and passes it on with an invitation text.
 * captureAndShare() takes the sharing flag and starts the coroutine share(), which grabs the card,
 * waits for the picture, encodes and writes it, and then shares it. A grab without a picture ends
 * quietly, while a failed write or share shows a message.
 */
#include "pages/streak/StreakSharePreviewSheetState.h"

#include "config/BuildConfig.h"
#include "l10n/AppMessages.h"
#include "pages/streak/StreakStatsPageState.h"
#include "platform/DebugLog.h"
#include "platform/Folders.h"
#include "platform/SafeFiles.h"
#include "platform/SetIfChanged.h"
#include "platform/ShareService.h"
#include "widgets/common/MessageHost.h"
#include "widgets/versecard/VerseCardRenderer.h"

#include <QCoro/QCoroSignal>
#include <QImage>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <chrono>

// A streak below 1 takes the text without a number. The address is trimmed first, so one made of
// spaces adds neither link nor empty line.
QString StreakSharePreviewSheetState::shareTextFor(int currentStreak, const QString &storePageUrl)
{
    const AppMessages &messages = AppMessages::instance();
    const QString invitation = currentStreak < 1
                                   ? messages.text(QStringLiteral("streak_share_text_new"))
                                   : messages.text(QStringLiteral("streak_share_text"), {{"count", QString::number(currentStreak)}});
    const QString link = storePageUrl.trimmed();
    return link.isEmpty() ? invitation : invitation + QStringLiteral("\n\n") + link;
}

QString StreakSharePreviewSheetState::verseLine()
{
    return StreakStatsPageState::scriptureText + QStringLiteral(" — ") + StreakStatsPageState::scriptureReference;
}

QString StreakSharePreviewSheetState::imagePath()
{
    const QString folder = Folders::privateTemporary();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/streak_share.png");
}

void StreakSharePreviewSheetState::captureAndShare(QQuickItem *card)
{
    if (m_sharing)
        return;
    setSharing(true);
    share(card); // the sharing flag tells when it has ended
}

void StreakSharePreviewSheetState::setSharing(bool sharing)
{
    if (setIfChanged(m_sharing, sharing))
        emit changed();
}

QCoro::Task<> StreakSharePreviewSheetState::share(QPointer<QQuickItem> card)
{
    // The sheet can be destroyed during the wait below, so no member may be touched after it until
    // this pointer has been checked.
    QPointer<StreakSharePreviewSheetState> self(this);
    QSharedPointer<QQuickItemGrabResult> grab;
    if (card)
        grab = card->grabToImage((card->size() * pixelRatio).toSize());
    // The wait ends after 10 s at the latest; a grab that is not ready by then has a null image
    // and takes the quiet exit below.
    if (grab)
        co_await qCoro(grab.data(), &QQuickItemGrabResult::ready, std::chrono::seconds(10));
    if (!self)
        co_return;
    const QImage image = grab ? grab->image() : QImage();
    if (image.isNull()) {
        setSharing(false); // nothing was drawn: the sheet stays as it is
        co_return;
    }

    bool failed = false;
    const QString path = imagePath();
    const QByteArray png = VerseCardRenderer::encodePng(image);
    // Stands for the first two conditions, which end the test before writeWhole is called and
    // could put its own reason here.
    QString error = QStringLiteral("no private temporary folder, or the image cannot be encoded");
    if (path.isEmpty() || png.isEmpty() || !SafeFiles::writeWhole(path, png, &error)) {
        debugLog(QStringLiteral("Streak share image could not be written: ") + error);
        failed = true;
    } else if (m_shown) { // a sheet closed meanwhile shares nothing
        emit closeRequested();
        failed = !ShareService::instance().shareFiles(
            {SharedFile::fromPath(path, QStringLiteral("image/png"))},
            shareTextFor(m_currentStreak, QString::fromUtf8(buildconfig::storePageUrl)));
    }
    // Said also once the sheet has closed: the message host belongs to the whole window.
    if (failed)
        MessageHost::instance().showSnackBar(AppMessages::instance().text(QStringLiteral("streak_share_failed")),
                                             failureMessageMs, MessageHost::Error);
    // Must be reached on this path too: while the flag is set, captureAndShare() ignores every
    // call.
    setSharing(false);
}
