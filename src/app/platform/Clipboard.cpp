/*
 * Hands out the installed clipboard or else a system one created on first use, and confirms each
 * write by reading the text back.
 */
#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {
Clipboard *&installedClipboard()
{
    static Clipboard *clipboard = nullptr;
    return clipboard;
}
} // namespace

Clipboard &Clipboard::instance()
{
    if (Clipboard *clipboard = installedClipboard())
        return *clipboard;
    static SystemClipboard system;
    return system;
}

void Clipboard::setInstance(Clipboard *clipboard)
{
    installedClipboard() = clipboard;
}

bool SystemClipboard::setText(const QString &text)
{
    // The clipboard needs a GUI application object; a plain QCoreApplication, or none, fails this
    // cast.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(text);
    return clipboard->text() == text;
}
