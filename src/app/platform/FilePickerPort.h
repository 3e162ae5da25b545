#pragma once
// The link between the production file picker (DesktopFilePicker) and the window's file dialog
// (FilePickerHost.qml): once created it attaches itself to the picker, passes each request on to the
// dialog (requested) and hands the dialog's answer back (accept, reject). It detaches when it goes.

#include "platform/FilePicker.h"

#include <QList>
#include <QWindow>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>

class FilePickerPort : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Where the dialog starts until a request names a folder or the user moves: the user's home.
    Q_PROPERTY(QUrl homeFolder READ homeFolder CONSTANT)

public:
    using QObject::QObject;
    ~FilePickerPort() override;

    static QUrl homeFolder();
    // The file `name` in the folder (file URLs; any character of the name is taken as it stands).
    Q_INVOKABLE static QUrl fileIn(const QUrl &folder, const QString &name);

    // The toolkit's own file dialog shown in the window (where the desktop offers none) writes its
    // chosen row in its palette's text colour: it draws that row on a faint tint of the surface, where
    // the highlighted text (made for text on the filled highlight) does not read.
    Q_INVOKABLE static void keepChosenRowReadable(QWindow *window);

    // The dialog closed with these files chosen (file URLs).
    Q_INVOKABLE void accept(const QList<QUrl> &files);
    // The dialog closed without a choice.
    Q_INVOKABLE void reject();

    // Asks the dialog to show the request.
    void show(const FilePicker::Request &request);

    void classBegin() override {}
    // Attaches once the host's handlers are connected.
    void componentComplete() override;

signals:
    // mode: FilePicker::Mode. folder: empty for the dialog's current folder. suggestedName: saving only.
    void requested(int mode, const QString &title, const QStringList &nameFilters, const QString &suggestedName,
                   const QUrl &folder);
};
