#pragma once
// The thank-you dialog's state: the acknowledgement sent once when it opens, and the certificate made
// into a PNG at three times its size, written into this run's private temporary folder and shared.

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>

class SupportThankYouState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString popupId READ popupId WRITE setPopupId NOTIFY changed)
    Q_PROPERTY(bool generating READ generating NOTIFY changed)

public:
    static constexpr qreal certificateScale = 3.0;
    static inline const QString certificateFileName = QStringLiteral("Veltrane_Supporter_Certificate.png");

    explicit SupportThankYouState(QObject *parent = nullptr);

    QString popupId() const { return m_popupId; }
    void setPopupId(const QString &id);
    bool generating() const { return m_generating; }
    // The file the last certificate went to (tests).
    QString certificatePath() const { return m_certificatePath; }

    // Once per dialog: tells the server the popup was shown.
    Q_INVOKABLE void acknowledge();
    Q_INVOKABLE void downloadCertificate(QQuickItem *card);
    Q_INVOKABLE void dialogClosed() { m_closed = true; }

signals:
    void changed();

private:
    QCoro::Task<> makeCertificate(QPointer<QQuickItem> card);
    void setGenerating(bool generating);

    QString m_popupId;
    QString m_certificatePath;
    bool m_acknowledged = false;
    bool m_generating = false;
    bool m_closed = false;
};
