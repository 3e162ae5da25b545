#pragma once
// The system share sheet for text, with an optional subject (the title a mail or a note takes).
//
// This desktop has no share sheet (Windows has one, Linux none), so the production service does what a
// desktop user expects of "Share": it puts the text on the clipboard (the subject has no place there)
// and announces it with a short message ("Copied to the clipboard — paste it where you want to share it"), which the application's
// message host shows. Tests install a recording fake with setInstance.

#include <QObject>
#include <QString>

class ShareService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The service in use: the desktop service unless another was installed.
    static ShareService &instance();
    // Installs a service (tests); nullptr restores the desktop service. The caller keeps ownership.
    static void setInstance(ShareService *service);

    // Hands the text over without waiting for the user.
    virtual void shareText(const QString &text, const QString &subject = QString()) = 0;

signals:
    // A short message for the user about what the share did.
    void notice(const QString &message);
};

// The production service of this desktop: the clipboard and a notice.
class DesktopShareService : public ShareService
{
    Q_OBJECT
public:
    using ShareService::ShareService;
    void shareText(const QString &text, const QString &subject = QString()) override;
    static QString copiedNotice();
};
