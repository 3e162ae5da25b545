#include "platform/FilePickerPort.h"

#include <QDir>

FilePickerPort::~FilePickerPort()
{
    DesktopFilePicker::shared().detach(this);
}

QUrl FilePickerPort::homeFolder()
{
    return QUrl::fromLocalFile(QDir::homePath());
}

QUrl FilePickerPort::fileIn(const QUrl &folder, const QString &name)
{
    return QUrl::fromLocalFile(QDir(folder.toLocalFile()).filePath(name));
}

void FilePickerPort::keepChosenRowReadable(QWindow *window)
{
    if (!window)
        return;
    // The dialog is the window's child while it is shown.
    for (QObject *child : window->findChildren<QObject *>()) {
        if (!child->inherits("QQuickFileDialogImpl"))
            continue;
        if (QObject *palette = child->property("palette").value<QObject *>())
            palette->setProperty("highlightedText", palette->property("text"));
    }
}

void FilePickerPort::componentComplete()
{
    DesktopFilePicker::shared().attach(this);
}

void FilePickerPort::accept(const QList<QUrl> &files)
{
    QStringList paths;
    for (const QUrl &file : files) {
        if (file.isLocalFile()) {
            paths.append(file.toLocalFile());
        } else if (file.scheme().isEmpty()) {
            // The toolkit's own dialog answers a name typed when saving as a bare path (no file scheme);
            // read whole, so that a '#' or '?' in the name stays part of it.
            const QString path = file.toString(QUrl::FullyDecoded);
            if (QDir::isAbsolutePath(path))
                paths.append(QDir::cleanPath(path));
        }
    }
    // A choice with no local file among it (nothing this application can open) counts as none.
    if (paths.isEmpty())
        DesktopFilePicker::shared().answer(this, {FilePicker::Result::Cancelled, {}});
    else
        DesktopFilePicker::shared().answer(this, {FilePicker::Result::Picked, paths});
}

void FilePickerPort::reject()
{
    DesktopFilePicker::shared().answer(this, {FilePicker::Result::Cancelled, {}});
}

void FilePickerPort::show(const FilePicker::Request &request)
{
    const QUrl folder = request.folder.isEmpty() ? QUrl() : QUrl::fromLocalFile(request.folder);
    emit requested(request.mode, request.title, request.nameFilters, request.suggestedName, folder);
}
