#pragma once
// The system file picker: open one file or several, or choose where to save one. Asynchronous: the
// answer comes when the user closes the dialog.
//
// An answer is one of: files picked (their local paths), cancelled by the user, or unavailable (no
// dialog can be shown here), so a caller can say what happened in each case.
//
// The production picker (DesktopFilePicker) shows the window's file dialog through the host that the
// window carries (FilePickerHost.qml); without a host every request is unavailable. Tests install a
// fake with setInstance (tests/support/RecordingFilePicker.h).
//
// From C++:   const FilePicker::Result result = co_await FilePicker::instance().openFile(title, filters);
// From QML:   a FilePickerDialog (platform/FilePickerDialog.h) declared in the view.

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <deque>
#include <vector>

class FilePickerPort;

class FilePicker : public QObject
{
    Q_OBJECT
    // For its modes in QML (FilePicker.SaveFile).
    QML_ELEMENT
    QML_UNCREATABLE("Views pick files with a FilePickerDialog")
public:
    enum Mode { OpenFile, OpenFiles, SaveFile };
    Q_ENUM(Mode)

    struct Request
    {
        Mode mode = OpenFile;
        QString title;
        // "Backup files (*.veltranebk)"; empty: any file.
        QStringList nameFilters;
        // Saving: the file name offered.
        QString suggestedName;
        // The folder the dialog starts in (a local path); empty: the dialog's own choice.
        QString folder;
    };

    struct Result
    {
        enum Outcome { Picked, Cancelled, Unavailable };
        Outcome outcome = Cancelled;
        // Picked: the local paths, at least one (exactly one for OpenFile and SaveFile).
        QStringList paths;

        bool picked() const { return outcome == Picked; }
        QString path() const { return paths.value(0); }
    };

    using QObject::QObject;

    // The picker in use: the production picker unless another was installed.
    static FilePicker &instance();
    // Installs a picker (tests); nullptr restores the production picker. The caller keeps ownership.
    static void setInstance(FilePicker *picker);

    // Shows the dialog the request describes and answers when it closes.
    virtual QCoro::Task<Result> pick(Request request) = 0;

    QCoro::Task<Result> openFile(QString title, QStringList nameFilters);
    QCoro::Task<Result> openFiles(QString title, QStringList nameFilters);
    QCoro::Task<Result> saveFile(QString title, QString suggestedName, QStringList nameFilters,
                                 QString folder = QString());
};

// The production picker: the file dialog of the window's host (FilePickerHost.qml, which attaches
// through its FilePickerPort).
//
// One dialog at a time: a request made while a dialog is open waits its turn and is shown when that
// one closes. The newest host attached shows the dialogs. When the host that shows a dialog goes, the
// request ends as cancelled (the user never chose), and the waiting ones move to another host, or end
// as unavailable when none is left.
class DesktopFilePicker : public FilePicker
{
    Q_OBJECT
public:
    using FilePicker::FilePicker;
    // Ends every waiting request as unavailable.
    ~DesktopFilePicker() override;

    // The process's production picker.
    static DesktopFilePicker &shared();

    QCoro::Task<Result> pick(Request request) override;

    // Called by the ports.
    void attach(FilePickerPort *port);
    void detach(FilePickerPort *port);
    void answer(FilePickerPort *port, Result result);

private:
    struct Waiting
    {
        Request request;
        QPromise<Result> promise;
    };

    // Shows the first waiting request, unless one is shown.
    void showNext();
    void finishFirst(Result result);

    std::vector<FilePickerPort *> m_ports;
    FilePickerPort *m_showingOn = nullptr;
    std::deque<Waiting> m_waiting; // the first is shown once m_showingOn is set
};
