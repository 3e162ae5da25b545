#pragma once
// Which verse actions stand in the selection toolbar's quick-action rail, and in which order (the
// "front order", "more" included); every other action is reached through the More sheet. One object,
// made on first use (VerseToolbarService::instance(), the singleton VerseToolbarService in QML); it
// reads the stored order once when made and stores it under "verse_toolbar_front_order" after every
// change. A change is visible (changed()) before it is stored; a failed write leaves it in effect.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

class PreferenceStore;
class QJSEngine;
class QQmlEngine;

// One verse action: id, icon name (of the icon font), label and category.
struct VerseActionDefinition
{
    QString id;
    QString icon;
    QString labelKey; // the interface-string key of its label
    QString category; // "general", "study" or "share"

    QString label() const;
    // The label of its category ("General", "Study", "Share").
    QString categoryLabel() const;

    QVariantMap toMap() const;
    friend bool operator==(const VerseActionDefinition &, const VerseActionDefinition &) = default;
};

class VerseToolbarService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList frontActionIds READ frontActionIds NOTIFY changed)

public:
    static constexpr const char *storeKey = "verse_toolbar_front_order";
    static QString moreId() { return QStringLiteral("more"); }

    // The fifteen actions, in table order.
    static const QList<VerseActionDefinition> &allActions();
    static const QStringList &defaultFrontOrder();

    // Reads the stored order at once.
    explicit VerseToolbarService(PreferenceStore &store, QObject *parent = nullptr);
    static VerseToolbarService &instance();
    static VerseToolbarService *create(QQmlEngine *, QJSEngine *);

    QStringList frontActionIds() const { return m_frontOrder; }
    Q_INVOKABLE bool isFrontAction(const QString &id) const { return m_frontOrder.contains(id); }
    // The actions of the table, in table order, that are neither in the rail nor "more".
    QList<VerseActionDefinition> getMoreActions() const;
    static std::optional<VerseActionDefinition> getAction(const QString &id);
    // The rail's ids: the front order, with "more" appended when it lacks it.
    Q_INVOKABLE QStringList railActionIds() const;

    // Moves an action to just before the first "more" (to the end without one); unknown ids change nothing.
    Q_INVOKABLE void bringToFront(const QString &id);
    // Takes an action out of the rail; "more" and ids not in the rail change nothing.
    Q_INVOKABLE void sendToMore(const QString &id);
    // A drag-and-drop move: newIndex counts the dragged item still in place. Out of range: nothing.
    Q_INVOKABLE void reorder(int oldIndex, int newIndex);
    Q_INVOKABLE void resetToDefaults();
    // Replaces the front order, notifies, then stores it.
    void saveFrontActionIds(const QStringList &ids);
    // Reads the stored order: its known ids, each once, in stored order, unless none remain; notifies.
    void loadOrder();

    // The definition as {id, icon, label, category}; empty for an unknown id.
    Q_INVOKABLE static QVariantMap action(const QString &id);

    // Tests: the next instance() is made anew from the current preference store.
    static void resetForTests();

signals:
    void changed();

private:
    PreferenceStore &m_store;
    QStringList m_frontOrder;
};
