#pragma once
// Finds the enclosing views a view depends on (its navigator, its route, the workspace scope) by a
// marker property that those views declare, walking up the visual parents. In QML the singleton
// ViewTree: ViewTree.ancestorWith(item, "isAppNavigator").

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
class QQuickItem;

class ViewTree : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static ViewTree *create(QQmlEngine *, QJSEngine *) { return new ViewTree; }

    // The nearest visual ancestor (not the item itself) whose property `marker` is true, or null.
    Q_INVOKABLE static QQuickItem *ancestorWith(QQuickItem *item, const QString &marker);
};
