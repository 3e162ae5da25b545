#include "l10n/AppMessages.h"
#include "platform/ShareService.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace {
QPointer<ShareService> &installedShareService()
{
    static QPointer<ShareService> service;
    return service;
}
} // namespace

ShareService &ShareService::instance()
{
    if (ShareService *service = installedShareService().data())
        return *service;
    static DesktopShareService desktop;
    return desktop;
}

void ShareService::setInstance(ShareService *service)
{
    installedShareService() = service;
}

QString DesktopShareService::copiedNotice()
{
    return AppMessages::instance().text(QStringLiteral("share_copied_to_clipboard"));
}

void DesktopShareService::shareText(const QString &text, const QString &)
{
    // The clipboard needs a GUI application (tools and some tests run without one).
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::clipboard()->setText(text);
    emit notice(copiedNotice());
}
