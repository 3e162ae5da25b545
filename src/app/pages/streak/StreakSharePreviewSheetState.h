#pragma once
// The state of the streak share sheet (StreakSharePreviewSheet.qml): "Share" renders the card item
// at its own size (400 wide) three times over, 1200 pixels wide whatever the preview's scale, writes
// the PNG to "streak_share.png" in this run's private temporary folder, asks the sheet to close and
// hands image and invitation text to the share service. A second "Share" while one runs does nothing.
// A failure says "Could not share. Please try again.".

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QImage;
class QQuickItem;

class StreakSharePreviewSheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int currentStreak MEMBER m_currentStreak NOTIFY changed)
    Q_PROPERTY(bool sharing READ sharing NOTIFY changed)
    // Whether the sheet is shown (bound by the sheet): a share that finds it closed stops.
    Q_PROPERTY(bool shown MEMBER m_shown NOTIFY changed)
    // The card's verse line: "<Colossians 3:16 in Amharic> — <its reference>".
    Q_PROPERTY(QString verseLine READ verseLine CONSTANT)

public:
    static constexpr double pixelRatio = 3.0;
    static constexpr int failureMessageMs = 4000;

    using QObject::QObject;

    // The invitation that goes with the image; the store page address follows after an empty line
    // when there is one.
    static QString shareTextFor(int currentStreak, const QString &storePageUrl);
    // Where the image is written; empty when no private folder can be made.
    static QString imagePath();

    bool sharing() const { return m_sharing; }
    static QString verseLine();

    // "Share" with the card item of the sheet.
    Q_INVOKABLE void captureAndShare(QQuickItem *card);

signals:
    void changed();
    // The sheet closes before the image is handed over.
    void closeRequested();

private:
    QCoro::Task<> share(QPointer<QQuickItem> card);
    void setSharing(bool sharing);

    int m_currentStreak = 0;
    bool m_sharing = false;
    bool m_shown = false;
};
