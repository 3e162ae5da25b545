#pragma once
// Opens an address in an application outside this one (the browser, the mail program).
// Tests install a recording fake with setInstance.

#include <QObject>
#include <QUrl>

class UrlLauncher : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The launcher in use: the desktop's unless another was installed.
    static UrlLauncher &instance();
    // Installs a launcher (tests); nullptr restores the desktop's. The caller keeps ownership.
    static void setInstance(UrlLauncher *launcher);

    // False when no application took the address.
    virtual bool openUrl(const QUrl &url) = 0;
};

// The desktop's handler for the address's scheme.
class DesktopUrlLauncher : public UrlLauncher
{
    Q_OBJECT
public:
    using UrlLauncher::UrlLauncher;
    bool openUrl(const QUrl &url) override;
};
