#pragma once
// The save-file dialog: asks the user where a file goes, writes it there and answers the chosen path.
// The desktop's dialog is the toolkit's file dialog in save mode, shown over the window of a given item;
// without such a window there is no dialog to show and the answer is "not implemented", so that the
// caller can write the file to a standard folder itself. Tests install a fake with setInstance.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

class QQuickItem;

struct SaveFileResult
{
    enum class Outcome { Saved, Cancelled, NotImplemented };
    Outcome outcome = Outcome::Cancelled;
    QString path; // Saved: where the file was written
};

class SaveFileDialog
{
public:
    virtual ~SaveFileDialog() = default;

    // The dialog in use: the desktop's unless another was installed.
    static SaveFileDialog &instance();
    // Installs a dialog (tests); nullptr restores the desktop's. The caller keeps ownership.
    static void setInstance(SaveFileDialog *dialog);

    // Suggests `suggestedName` in the Downloads folder (the documents folder where there is none);
    // throws AppError when the chosen file cannot be written.
    virtual QCoro::Task<SaveFileResult> save(QQuickItem *context, QString suggestedName, QByteArray bytes) = 0;

    // Writes the bytes, flushed, to a new or replaced file; throws AppError on a failure.
    static void writeFile(const QString &path, const QByteArray &bytes);
};

// Turns the toolkit dialog's accepted() and rejected() (signals of a QML type) into one signal.
class SaveFileDialogAnswer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    bool accepted = false;
public slots:
    void accept()
    {
        accepted = true;
        emit answered();
    }
    void reject() { emit answered(); }
signals:
    void answered();
};

// The toolkit's file dialog (widgets/common/SaveFileDialogView.qml) over the item's window.
class QuickSaveFileDialog : public SaveFileDialog
{
public:
    QCoro::Task<SaveFileResult> save(QQuickItem *context, QString suggestedName, QByteArray bytes) override;
};
