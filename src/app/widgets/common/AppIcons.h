#pragma once
// The icons of the views, by meaning: glyphs of the Material Icons font compiled into the library.
// In QML: AppIcon { name: "search" } (AppIcon.qml), or Text { font.family: AppIcons.family;
// text: AppIcons.glyph("search") }.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

class AppIcons : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString family READ family CONSTANT)

public:
    static AppIcons *create(QQmlEngine *, QJSEngine *) { return new AppIcons; }

    // The family of the icon font, registered on first use; empty when the font could not be loaded.
    static QString family();
    // The glyph of an icon name ("search", "menu_book"); empty for an unknown name.
    Q_INVOKABLE static QString glyph(const QString &name);
};
