#pragma once
// The main destinations and the measures of the navigation around them, shared by the bottom
// navigation bar, the desktop sidebar, the desktop workspace and the destination frame.
//
// Destination numbers: 0 Today, 1 Bible (the reader), 2 Library, 3 Community, 4 account and settings
// hub, 5 Notes, 6 Saved verses. The bottom bar has items 0 to 4 and highlights Library for 5 and 6.

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

struct Destination
{
    int index = 0;
    QString labelKey;     // AppMessages key of the bottom-bar label (items 0 to 4)
    QString icon;         // bottom bar, not selected
    QString selectedIcon; // bottom bar, selected
    QString routeName;    // the named route outside the workspace (items 0 to 4)
    QString sidebarLabelKey; // AppMessages key of the sidebar label
    QString sidebarIcon;
};

class Destinations : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList bottomItems READ bottomItems CONSTANT)
    Q_PROPERTY(double textScale READ textScale CONSTANT)
    Q_PROPERTY(bool reducedAnimations READ reducedAnimations CONSTANT)

public:
    enum Index { Today = 0, Bible = 1, Library = 2, Community = 3, Account = 4, Notes = 5, SavedVerses = 6 };
    Q_ENUM(Index)
    static constexpr int count = 7;
    static constexpr int bottomCount = 5;

    static Destinations *create(QQmlEngine *, QJSEngine *) { return new Destinations; }

    static const QList<Destination> &all();
    // The bottom bar's item for a destination: Library for Notes and Saved verses.
    Q_INVOKABLE static int bottomIndexFor(int index) { return index > Account ? int(Library) : index; }
    // The window is at least 1000 logical pixels wide (not a number: false).
    Q_INVOKABLE static bool isWide(double windowWidth) { return windowWidth >= 1000; }
    // The bottom bar's row height: 64 + clamp((s - 12) * 1.5, 0, 54), s the scaled size of 12-pixel text.
    Q_INVOKABLE static double contentHeight(double textScale);
    // How much of the bottom edge the bar covers (22 more when floating), above the bottom inset.
    Q_INVOKABLE static double bottomExtent(double textScale, bool floating, double bottomInset = 0);
    Q_INVOKABLE static QString routeName(int index);
    Q_INVOKABLE static QString sidebarLabel(int index);
    // Its AppMessages key (views look it up, so that it follows the interface language).
    Q_INVOKABLE static QString sidebarLabelKey(int index);
    Q_INVOKABLE static QString sidebarIcon(int index);

    // Text is not scaled by the user on the desktop.
    static double textScale() { return 1.0; }
    // Whether the system asks for reduced animations.
    static bool reducedAnimations();
    QVariantList bottomItems() const;
};
