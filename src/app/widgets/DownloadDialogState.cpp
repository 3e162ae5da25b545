/*
 * Runs one download dialog and hands its outcome back as a future. showDownloadDialog() creates
 * the QML dialog and opens it; once shown, the state object starts or joins the download in
 * DownloadService and turns its progress records into a fraction, a label or a failure. The first
 * call of finish() fixes the result, which travels through finishedWith() into the future. The
 * download belongs to the service, so closing the dialog only drops the subscription.
 */
#include "widgets/DownloadDialogState.h"

#include "l10n/AppMessages.h"
#include "platform/DebugLog.h"
#include "platform/SetIfChanged.h"

#include <QHash>
#include <QPromise>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

namespace {
constexpr double bytesPerMb = 1048576.0;
}

DownloadDialogState::DownloadDialogState(QObject *parent) : QObject(parent) {}

DownloadDialogState::~DownloadDialogState()
{
    detach();
}

void DownloadDialogState::setFileName(const QString &fileName)
{
    if (setIfChanged(m_fileName, fileName))
        emit changed();
}

void DownloadDialogState::setTitle(const QString &title)
{
    if (setIfChanged(m_title, title))
        emit changed();
}

// The file name has to be set before the first show, because attach() starts the download under
// it.
void DownloadDialogState::setShown(bool shown)
{
    if (!setIfChanged(m_shown, shown))
        return;
    emit changed();
    if (shown && !m_attached)
        attach();
    else if (!shown)
        detach(); // the download itself goes on
}

QString DownloadDialogState::heading() const
{
    return m_failed ? AppMessages::instance().text(QStringLiteral("download_failed_title")) : AppMessages::instance().text(QStringLiteral("download_heading"), {{QStringLiteral("title"), m_title}});
}

// The size comes from the running download once its total is known, and from the table in
// sizeHint() until then.
QString DownloadDialogState::subtitle() const
{
    return m_failed ? AppMessages::instance().text(m_notSaved ? QStringLiteral("download_failed_disk_hint") : QStringLiteral("download_failed_hint"))
                    : AppMessages::instance().text(QStringLiteral("download_one_time"),
                                                   {{QStringLiteral("size"), m_total > 0 ? sizeText(m_total) : sizeHint(m_fileName)}});
}

void DownloadDialogState::attach()
{
    // Drops an earlier subscription, so that a retry does not receive each record twice.
    detach();
    m_attached = true;
    DownloadService::startDownload(m_fileName); // joins one that runs, e.g. sent to the background earlier
    // Shows the state of a joined download at once instead of waiting for its next record.
    if (const std::optional<DownloadProgress> current = DownloadService::currentProgress(m_fileName))
        applyProgress(*current);
    DownloadStream *stream = DownloadService::progressStream(m_fileName);
    if (!stream) {
        // Without a stream no further record can arrive, so the dialog ends. If the record applied
        // above was already complete, its path stands, because finish() ignores a second call.
        finish(std::nullopt);
        return;
    }
    m_subscription = connect(stream, &DownloadStream::progress, this, &DownloadDialogState::applyProgress);
}

void DownloadDialogState::detach()
{
    disconnect(m_subscription);
    m_subscription = {};
}

void DownloadDialogState::applyProgress(const DownloadProgress &record)
{
    // Records that arrive once the dialog is gone or has its result (such as the last record of a
    // cancelled download) change nothing.
    if (!m_shown || m_finished)
        return;
    // A failure does not finish the dialog: it stays open with its failure texts until retry() or
    // closeAfterFailure().
    if (record.failed()) {
        m_failed = true;
        m_notSaved = record.notSaved;
        emit changed();
        return;
    }
    if (record.done) {
        finish(record.path);
        return;
    }
    // A total below 1 means the size is unknown and there is no fraction. Otherwise 524288 of
    // 2097152 bytes gives 0.25.
    if (record.total < 1) {
        m_fraction.reset();
    } else {
        m_fraction = double(record.received) / double(record.total);
        m_total = record.total; // the subtitle says the size the bar counts to
    }
    // Until the first bytes arrive the line says "Connecting…" rather than "0.0 MB downloaded".
    m_label = record.received > 0 ? sizeLabel(record.received, record.total) : connectingLabel();
    emit changed();
}

// Only the first call counts. An empty path means that the dialog ended without a file, and it is
// sent as a null QVariant.
void DownloadDialogState::finish(const std::optional<QString> &path)
{
    if (m_finished)
        return;
    m_finished = true;
    emit changed();
    const QVariant result = path ? QVariant(*path) : QVariant();
    // Sent from the event loop, so the receiver, which deletes the dialog, does not run inside the
    // call that ended it. The timer is dropped if this object is destroyed first, and nothing is
    // sent if the dialog has been hidden by then.
    QTimer::singleShot(0, this, [this, result] {
        if (m_shown)
            emit finishedWith(result);
    });
}

// Leaves the service alone, so the download goes on without the dialog.
void DownloadDialogState::background()
{
    finish(std::nullopt);
}

// Gives the same empty result as background(), but stops the download as well.
void DownloadDialogState::cancel()
{
    DownloadService::cancelDownload(m_fileName);
    finish(std::nullopt);
}

void DownloadDialogState::retry()
{
    if (m_finished)
        return;
    // Cleared before attach(), which may apply a record of the new download straight away.
    m_failed = false;
    m_fraction.reset();
    m_label = connectingLabel();
    emit changed();
    attach(); // the failed download has left the service: this starts a new one
}

void DownloadDialogState::closeAfterFailure()
{
    finish(std::nullopt);
}

QString DownloadDialogState::sizeHint(const QString &fileName)
{
    // The lengths of the files on the release host where they are known (the data step's files),
    // else estimates.
    static const QHash<QString, qint64> hints = {
        {QStringLiteral("cross_references.sqlite"), 471'040},
        {QStringLiteral("strongs.sqlite"), 11'272'192},
        {QStringLiteral("early_fathers_commentaries_json.json"), 83'150'224},
        {QStringLiteral("kjv_strongs_grouped.json"), 7'438'379},
        {QStringLiteral("kjv.json"), 4'366'980},
        {QStringLiteral("nasv.json"), 9 * 1'048'576},
        {QStringLiteral("niv.json"), 4 * 1'048'576},
        {QStringLiteral("oro.json"), 5 * 1'048'576},
        {QStringLiteral("tig.json"), 6 * 1'048'576},
    };
    const auto hint = hints.constFind(fileName);
    // A file that is not in the table gets the text for an unknown size.
    return hint == hints.cend() ? AppMessages::instance().text(QStringLiteral("download_size_unknown")) : sizeText(*hint);
}

QString DownloadDialogState::sizeText(qint64 bytes)
{
    return AppMessages::instance().text(QStringLiteral("download_size"), {{QStringLiteral("size"), megabytes(bytes)}});
}

QString DownloadDialogState::megabytes(qint64 bytes)
{
    // Counts 1048576 bytes to the megabyte and keeps one decimal: 4366980 bytes gives "4.2".
    return QString::number(double(bytes) / bytesPerMb, 'f', 1);
}

QString DownloadDialogState::sizeLabel(qint64 received, qint64 total)
{
    if (total < 1)
        return AppMessages::instance().text(QStringLiteral("download_received"), {{QStringLiteral("received"), megabytes(received)}});
    return AppMessages::instance().text(QStringLiteral("download_progress"), {{QStringLiteral("received"), megabytes(received)}, {QStringLiteral("total"), megabytes(total)}});
}

// The future ends with the path of the file, or with no value when the dialog could not be shown,
// was closed without a file or was destroyed.
QFuture<std::optional<QString>> showDownloadDialog(QQuickItem *context, const QString &fileName, const QString &title)
{
    // Shared because QPromise cannot be copied, while the lambda that completes it is copied into
    // two connections.
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    QFuture<std::optional<QString>> future = promise->future();
    // The result is completed once; later completions are ignored.
    auto complete = [promise](const std::optional<QString> &path) {
        // Needed because a normal end also destroys the dialog, and the destroyed handler then
        // completes a second time with no path.
        if (promise->future().isFinished())
            return;
        promise->addResult(path);
        promise->finish();
    };

    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    QQuickWindow *window = context ? context->window() : nullptr;
    // Without a visible item in a window there is nowhere to show the dialog; the caller gets a
    // future that is already finished.
    if (!engine || !window || !context->isVisible()) {
        complete(std::nullopt);
        return future;
    }
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qt/qml/Veltrane/widgets/DownloadDialog.qml")));
    // Creation is split in two so that the file name and title are in place before
    // completeCreate() finishes the component.
    QObject *dialog = component.beginCreate(engine->contextForObject(context) ? engine->contextForObject(context)
                                                                              : engine->rootContext());
    if (!dialog) {
        debugLog(QStringLiteral("The download dialog failed to load: ") + component.errorString());
        complete(std::nullopt);
        return future;
    }
    // The QObject parent makes the window's content item the owner, so the dialog goes with the
    // window; the "parent" property set next is the visual one.
    dialog->setParent(window->contentItem());
    dialog->setProperty("parent", QVariant::fromValue(window->contentItem()));
    dialog->setProperty("fileName", fileName);
    dialog->setProperty("title", title);
    component.completeCreate();

    if (auto *state = dialog->property("dialogState").value<DownloadDialogState *>()) {
        QObject::connect(state, &DownloadDialogState::finishedWith, dialog, [complete, dialog](const QVariant &path) {
            complete(path.isNull() ? std::nullopt : std::optional<QString>(path.toString()));
            dialog->deleteLater();
        });
    }
    // Covers a dialog that is destroyed before giving a result, for example together with its
    // window, so the caller still gets an answer.
    QObject::connect(dialog, &QObject::destroyed, [complete] { complete(std::nullopt); });
    QMetaObject::invokeMethod(dialog, "open");
    return future;
}
