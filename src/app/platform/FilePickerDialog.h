#pragma once
// A view's file dialog, shown through the application's file picker (platform/FilePicker.h), declared
// like a FileDialog:
//
//     FilePickerDialog {
//         id: backupPicker
//         title: AppMessages.t("backup_import_title")
//         nameFilters: [AppMessages.t("backup_file_filter")]
//         onPicked: paths => state.importBackup(paths[0])
//         onUnavailable: MessageHost.showSnackBar(AppMessages.t("file_picker_unavailable"), 3000)
//     }
//     ... onClicked: backupPicker.open()
//
// Each open() ends in exactly one of picked, cancelled or unavailable; none is emitted once the view
// has gone.

#include "platform/FilePicker.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class FilePickerDialog : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(FilePicker::Mode mode MEMBER m_mode NOTIFY changed)
    Q_PROPERTY(QString title MEMBER m_title NOTIFY changed)
    Q_PROPERTY(QStringList nameFilters MEMBER m_nameFilters NOTIFY changed)
    // Saving: the file name offered.
    Q_PROPERTY(QString suggestedName MEMBER m_suggestedName NOTIFY changed)
    // The folder the dialog starts in (a local path); empty: the dialog's own choice.
    Q_PROPERTY(QString folder MEMBER m_folder NOTIFY changed)
    // While a dialog asked for by open() has not answered.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    using QObject::QObject;

    bool busy() const { return m_pending > 0; }

    Q_INVOKABLE void open();

signals:
    void changed();
    void busyChanged();
    // The chosen files as local paths (one, except for OpenFiles).
    void picked(const QStringList &paths);
    void cancelled();
    // No dialog can be shown here.
    void unavailable();

private:
    // Waits for the picker's answer and emits it while the dialog is still there.
    static QCoro::Task<> awaitAnswer(QPointer<FilePickerDialog> dialog, FilePicker::Request request);
    void finish(const FilePicker::Result &result);

    FilePicker::Mode m_mode = FilePicker::OpenFile;
    QString m_title;
    QStringList m_nameFilters;
    QString m_suggestedName;
    QString m_folder;
    int m_pending = 0;
};
