#pragma once
// The state of the download dialog (DownloadDialog.qml): it runs or joins the managed download of one
// data file, turns its progress records into the bar and the size line, and hands the result back
// once: the path of the finished file, or nothing when the user sent the download to the
// background, cancelled it, or closed the dialog after a failure.
//
// showDownloadDialog is the way a screen obtains a missing study file:
//     const std::optional<QString> path = co_await showDownloadDialog(item, "strongs.sqlite", "Strong's Concordance");

#include "l10n/AppMessages.h"
#include "services/DownloadService.h"

#include <QFuture>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

class DownloadDialogState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY changed)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    // Whether the dialog is on screen; it attaches when first shown, and lets go when hidden.
    Q_PROPERTY(bool shown READ isShown WRITE setShown NOTIFY changed)
    Q_PROPERTY(bool indeterminate READ isIndeterminate NOTIFY changed)
    Q_PROPERTY(double fraction READ fractionValue NOTIFY changed) // 0..1; 0 while indeterminate
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(bool failed READ isFailed NOTIFY changed)
    Q_PROPERTY(bool finished READ isFinished NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)

public:
    explicit DownloadDialogState(QObject *parent = nullptr);
    ~DownloadDialogState() override;

    QString fileName() const { return m_fileName; }
    void setFileName(const QString &fileName);
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    bool isShown() const { return m_shown; }
    void setShown(bool shown);

    std::optional<double> fraction() const { return m_fraction; }
    bool isIndeterminate() const { return !m_fraction; }
    double fractionValue() const { return m_fraction.value_or(0.0); }
    QString label() const { return m_label; }
    bool isFailed() const { return m_failed; }
    bool isFinished() const { return m_finished; }
    QString heading() const;
    QString subtitle() const;

    // Joins the running download of the file or starts one, shows its last record and follows it.
    Q_INVOKABLE void attach();
    void applyProgress(const DownloadProgress &record);
    // The progress form's buttons: the download goes on in the background, or stops.
    Q_INVOKABLE void background();
    Q_INVOKABLE void cancel();
    // The failure form's buttons.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void closeAfterFailure();

    // The size shown in the subtitle until the server has declared the file's length ("10.8 MB";
    // "several MB" for a file without a hint); from then on the declared length.
    static QString sizeHint(const QString &fileName);
    // A size in the dialog's MB of 1,048,576 bytes, with one decimal: "10.8", and "10.8 MB".
    static QString megabytes(qint64 bytes);
    static QString sizeText(qint64 bytes);
    // The size line: "3.4 MB downloaded" without a total, else "3.4 / 10.8 MB" (both sizes alike, so
    // that the received size never reads larger than the total).
    static QString sizeLabel(qint64 received, qint64 total);
    static QString connectingLabel() { return AppMessages::instance().text(QStringLiteral("download_connecting")); }

signals:
    void changed();
    // Once, a turn of the event loop after finishing, while the dialog is shown: the finished file's
    // path, or null.
    void finishedWith(const QVariant &path);

private:
    void finish(const std::optional<QString> &path);
    void detach();

    QString m_fileName;
    QString m_title;
    bool m_shown = false;
    bool m_attached = false;
    std::optional<double> m_fraction;
    qint64 m_total = -1; // the length the server declared, -1 until it has
    QString m_label = connectingLabel();
    bool m_failed = false;
    bool m_notSaved = false; // the failure was this computer's: the file could not be written
    bool m_finished = false;
    QMetaObject::Connection m_subscription;
};

// Opens the download dialog for one data file over the window of the given item and gives the
// finished file's path, or nothing (sent to the background, cancelled, closed after a failure, or the
// dialog went away). Without a shown item it gives nothing at once and shows no dialog.
QFuture<std::optional<QString>> showDownloadDialog(QQuickItem *context, const QString &fileName, const QString &title);
