#include "widgets/DownloadDialogState.h"

#include "l10n/AppMessages.h"
#include "platform/DebugLog.h"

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
    if (m_fileName == fileName)
        return;
    m_fileName = fileName;
    emit changed();
}

void DownloadDialogState::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit changed();
}

void DownloadDialogState::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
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

QString DownloadDialogState::subtitle() const
{
    return m_failed ? AppMessages::instance().text(QStringLiteral("download_failed_hint"))
                    : AppMessages::instance().text(QStringLiteral("download_one_time"), {{QStringLiteral("size"), sizeHint(m_fileName)}});
}

void DownloadDialogState::attach()
{
    detach();
    m_attached = true;
    DownloadService::startDownload(m_fileName); // joins one that runs, e.g. sent to the background earlier
    if (const std::optional<DownloadProgress> current = DownloadService::currentProgress(m_fileName))
        applyProgress(*current);
    DownloadStream *stream = DownloadService::progressStream(m_fileName);
    if (!stream) {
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
    if (record.failed()) {
        m_failed = true;
        emit changed();
        return;
    }
    if (record.done) {
        finish(record.path);
        return;
    }
    if (record.total < 1)
        m_fraction.reset();
    else
        m_fraction = double(record.received) / double(record.total);
    // Until the first bytes arrive the line says "Connecting…" rather than "0.0 MB downloaded".
    m_label = record.received > 0 ? sizeLabel(record.received, record.total) : connectingLabel();
    emit changed();
}

void DownloadDialogState::finish(const std::optional<QString> &path)
{
    if (m_finished)
        return;
    m_finished = true;
    emit changed();
    const QVariant result = path ? QVariant(*path) : QVariant();
    QTimer::singleShot(0, this, [this, result] {
        if (m_shown)
            emit finishedWith(result);
    });
}

void DownloadDialogState::background()
{
    finish(std::nullopt);
}

void DownloadDialogState::cancel()
{
    DownloadService::cancelDownload(m_fileName);
    finish(std::nullopt);
}

void DownloadDialogState::retry()
{
    if (m_finished)
        return;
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
    static const QHash<QString, QString> hints = {
        {QStringLiteral("cross_references.sqlite"), QStringLiteral("0.45 MB")},
        {QStringLiteral("strongs.sqlite"), QStringLiteral("13 MB")},
        {QStringLiteral("early_fathers_commentaries_json.json"), QStringLiteral("49 MB")},
        {QStringLiteral("kjv_strongs_grouped.json"), QStringLiteral("11 MB")},
        {QStringLiteral("kjv.json"), QStringLiteral("5 MB")},
        {QStringLiteral("nasv.json"), QStringLiteral("9 MB")},
        {QStringLiteral("niv.json"), QStringLiteral("4 MB")},
        {QStringLiteral("oro.json"), QStringLiteral("5 MB")},
        {QStringLiteral("tig.json"), QStringLiteral("6 MB")},
    };
    return hints.value(fileName, AppMessages::instance().text(QStringLiteral("download_size_unknown")));
}

QString DownloadDialogState::sizeLabel(qint64 received, qint64 total)
{
    const QString receivedMb = QString::number(double(received) / bytesPerMb, 'f', 1);
    if (total < 1)
        return AppMessages::instance().text(QStringLiteral("download_received"), {{QStringLiteral("received"), receivedMb}});
    // A file under 1 MB keeps a decimal: "0.2 / 0.4 MB", not "0.2 / 0 MB".
    return AppMessages::instance().text(QStringLiteral("download_progress"), {{QStringLiteral("received"), receivedMb}, {QStringLiteral("total"), QString::number(double(total) / bytesPerMb, 'f', total < bytesPerMb ? 1 : 0)}});
}

QFuture<std::optional<QString>> showDownloadDialog(QQuickItem *context, const QString &fileName, const QString &title)
{
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    QFuture<std::optional<QString>> future = promise->future();
    // The result is completed once; later completions are ignored.
    auto complete = [promise](const std::optional<QString> &path) {
        if (promise->future().isFinished())
            return;
        promise->addResult(path);
        promise->finish();
    };

    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    QQuickWindow *window = context ? context->window() : nullptr;
    if (!engine || !window || !context->isVisible()) {
        complete(std::nullopt);
        return future;
    }
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qt/qml/Veltrane/widgets/DownloadDialog.qml")));
    QObject *dialog = component.beginCreate(engine->contextForObject(context) ? engine->contextForObject(context)
                                                                              : engine->rootContext());
    if (!dialog) {
        debugLog(QStringLiteral("The download dialog failed to load: ") + component.errorString());
        complete(std::nullopt);
        return future;
    }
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
    QObject::connect(dialog, &QObject::destroyed, [complete] { complete(std::nullopt); });
    QMetaObject::invokeMethod(dialog, "open");
    return future;
}
