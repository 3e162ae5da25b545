/*
 * Puts shared text and files on the clipboard and then emits a notice key. The service in use is
 * found through a guarded static pointer, so once an installed one is deleted the desktop object
 * takes over again. shareFiles builds the complete clipboard entry first and hands it over only
 * when every file has been read and every image decoded, so a failure on the way leaves the
 * clipboard as it was.
 */
#include "platform/ShareService.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <memory>

namespace {
QPointer<ShareService> &installedShareService()
{
    static QPointer<ShareService> service;
    return service;
}

// The clipboard needs a GUI application (tools and some tests run without one).
QClipboard *guiClipboard()
{
    // The cast gives null both without an application object and with a plain QCoreApplication.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}
} // namespace

ShareService &ShareService::instance()
{
    if (ShareService *service = installedShareService().data())
        return *service;
    static DesktopShareService desktop;
    return desktop;
}

void ShareService::setInstance(ShareService *service)
{
    installedShareService() = service;
}

QString DesktopShareService::copiedNotice()
{
    return QStringLiteral("share_copied");
}

void DesktopShareService::shareText(const QString &text, const QString &)
{
    if (QClipboard *clipboard = guiClipboard())
        clipboard->setText(text);
    emit notice(copiedNotice());
}

bool DesktopShareService::shareFiles(const QList<SharedFile> &files, const QString &text)
{
    QClipboard *clipboard = guiClipboard();
    if (!clipboard)
        return false;
    auto entry = std::make_unique<QMimeData>();
    QList<QUrl> onDisk;
    for (const SharedFile &file : files) {
        QByteArray bytes = file.bytes;
        // A path takes precedence: any bytes given beside it are replaced by the file's content.
        if (!file.path.isEmpty()) {
            QFile source(file.path);
            if (!source.open(QIODevice::ReadOnly))
                return false;
            bytes = source.readAll();
            onDisk.append(QUrl::fromLocalFile(file.path));
        }
        if (file.mimeType.startsWith(QLatin1String("image/"))) {
            const QImage image = QImage::fromData(bytes);
            if (image.isNull())
                return false;
            // Later images are still decoded, so a broken one fails the whole share, but only the
            // first is kept as image data.
            if (!entry->hasImage())
                entry->setImageData(image);
        } else {
            entry->setData(file.mimeType, bytes);
        }
    }
    if (!onDisk.isEmpty())
        entry->setUrls(onDisk);
    if (!text.isEmpty()) {
        // The text is the entry's plain text, also over a file of plain text.
        for (const QString &format : entry->formats())
            if (format.startsWith(QLatin1String("text/plain")))
                entry->removeFormat(format);
        entry->setText(text);
    }
    // The clipboard takes ownership of the entry; until here an early return frees it.
    clipboard->setMimeData(entry.release());
    emit notice(copiedNotice());
    return true;
}
