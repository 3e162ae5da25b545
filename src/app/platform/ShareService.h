#pragma once
// The system share sheet for text, with an optional subject (the title a mail or a note takes), and
// for files with a text.
//
// This desktop has no share sheet (Windows has one, Linux none), so the production service does what a
// desktop user expects of "Share": it puts what is shared on the clipboard (the subject has no place
// there) and announces it with a short notice, which the start-up hands to the application's message
// host. Tests install a recording fake with setInstance.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

// A file to share: a file on disk (path), or content that has no file (bytes), with its MIME type.
struct SharedFile
{
    QString path;
    QByteArray bytes;
    QString mimeType;

    static SharedFile fromPath(const QString &path, const QString &mimeType) { return {path, {}, mimeType}; }
    static SharedFile fromBytes(const QByteArray &bytes, const QString &mimeType) { return {{}, bytes, mimeType}; }
};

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
    // Hands the files and the text over together without waiting for the user; false when they could
    // not be handed over (a file that cannot be read, an image that does not decode), and then nothing was.
    virtual bool shareFiles(const QList<SharedFile> &files, const QString &text) = 0;

signals:
    // A short message for the user about what the share did: an interface-string key.
    void notice(const QString &key);
};

// The production service of this desktop: the clipboard and a notice.
class DesktopShareService : public ShareService
{
    Q_OBJECT
public:
    using ShareService::ShareService;
    void shareText(const QString &text, const QString &subject = QString()) override;
    // One clipboard entry holds it all: the text as its plain text, the first image as an image, every
    // other file's content under its MIME type, and the files on disk as file addresses.
    bool shareFiles(const QList<SharedFile> &files, const QString &text) override;
    static QString copiedNotice();
};
