/*
 * Shows a QML file dialog over an item's window, waits in a coroutine for the answer and writes
 * the bytes to the chosen path. The dialog in use comes from one static pointer, with a desktop
 * object made at first need as the fallback. save() creates the QML object in two phases, so that
 * its window and suggested file are set before it completes, then awaits a helper object that
 * receives its signals.
 */
#include "platform/SaveFileDialog.h"

#include "platform/AppError.h"
#include "platform/DebugLog.h"
#include "platform/Folders.h"

#include <QCoro/QCoroSignal>
#include <QFileInfo>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSaveFile>
#include <QUrl>

namespace {
// The pointer is not guarded, so an installed dialog has to be uninstalled before it is deleted.
SaveFileDialog *&installedSaveFileDialog()
{
    static SaveFileDialog *dialog = nullptr;
    return dialog;
}
} // namespace

SaveFileDialog &SaveFileDialog::instance()
{
    if (SaveFileDialog *dialog = installedSaveFileDialog())
        return *dialog;
    static QuickSaveFileDialog desktop;
    return desktop;
}

void SaveFileDialog::setInstance(SaveFileDialog *dialog)
{
    installedSaveFileDialog() = dialog;
}

void SaveFileDialog::writeFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failure before
    // that leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw AppError(QStringLiteral("Could not write %1: %2").arg(path, file.errorString()));
}

QCoro::Task<SaveFileResult> QuickSaveFileDialog::save(QQuickItem *context, QString suggestedName, QByteArray bytes)
{
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    QQuickWindow *window = context ? context->window() : nullptr;
    if (!engine || !window)
        co_return SaveFileResult{SaveFileResult::Outcome::NotImplemented, {}};
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qt/qml/Veltrane/widgets/common/SaveFileDialogView.qml")));
    QPointer<QObject> dialog = component.beginCreate(engine->rootContext());
    if (!dialog) {
        debugLog(QStringLiteral("The save dialog failed to load: ") + component.errorString());
        co_return SaveFileResult{SaveFileResult::Outcome::NotImplemented, {}};
    }
    dialog->setParent(window);
    dialog->setProperty("parentWindow", QVariant::fromValue(static_cast<QWindow *>(window)));
    const QString folder = Folders::downloads().isEmpty() ? Folders::documents() : Folders::downloads();
    dialog->setProperty("currentFolder", QUrl::fromLocalFile(folder));
    dialog->setProperty("selectedFile", QUrl::fromLocalFile(folder + QLatin1Char('/') + suggestedName));
    component.completeCreate();

    SaveFileDialogAnswer answer;
    QObject::connect(dialog, SIGNAL(accepted()), &answer, SLOT(accept()));
    QObject::connect(dialog, SIGNAL(rejected()), &answer, SLOT(reject()));
    // A dialog destroyed while open, for instance with its parent window, counts as rejected;
    // otherwise the wait below would not end.
    QObject::connect(dialog, &QObject::destroyed, &answer, &SaveFileDialogAnswer::reject);
    QMetaObject::invokeMethod(dialog, "open");
    co_await qCoro(&answer, &SaveFileDialogAnswer::answered);

    // The dialog may have gone during the wait, so the guarded pointer is tested again. A URL that
    // is not a local file gives an empty path, which ends as Cancelled.
    const QString path = answer.accepted && dialog ? dialog->property("selectedFile").toUrl().toLocalFile() : QString();
    if (dialog)
        dialog->deleteLater();
    if (path.isEmpty())
        co_return SaveFileResult{SaveFileResult::Outcome::Cancelled, {}};
    writeFile(path, bytes);
    co_return SaveFileResult{SaveFileResult::Outcome::Saved, path};
}
