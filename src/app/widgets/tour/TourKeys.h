#pragma once
// The keys by which the interactive tour finds the reader's controls on screen: "appBar",
// "bookChapterPill", "versionChip", "searchButton", "splitViewButton", "historyButton", "readingArea",
// "selectionToolbar", "chapterNavigation", "audioPill" and "bottomNav".
//
// A control carries its key through the attached property `TourKeys.key`; it is attached (registered)
// only while the reader's tour runs (`active`, the reader's tourKeysActive) and while the control is
// in a window. One control per key: the latest attached holds it; a control that detaches or is
// destroyed drops out. The registry keeps weak pointers, so a lookup never yields a dead item.
//
//     AbstractButton { TourKeys.key: "versionChip" }

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class TourKeyAttachment;

class TourKeys : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("TourKeys is used through its attached property key.")
    QML_ATTACHED(TourKeyAttachment)

public:
    // The eleven keys, in the order of the reader's controls.
    static const QStringList &names();
    // The key's label, "tour_" and its name.
    static QString label(const QString &name) { return QStringLiteral("tour_") + name; }

    // Whether controls attach their keys now (the reader's tour runs).
    static bool active();
    static void setActive(bool active);

    // The control holding the key, or none.
    static QQuickItem *item(const QString &name);
    // How many keys a live control holds.
    static int attachedCount();

    static void attach(const QString &name, QQuickItem *item);
    // Lets go of the key when that item holds it.
    static void detach(const QString &name, QQuickItem *item);

    // Tells of changes: of `active`, and of which control holds which key.
    static TourKeys &notifier();

    static TourKeyAttachment *qmlAttachedProperties(QObject *object);

signals:
    void activeChanged();
    void attachmentsChanged();

private:
    using QObject::QObject;
};

// The attached `TourKeys.key` of a control.
class TourKeyAttachment : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged)
    // The control holds its key now.
    Q_PROPERTY(bool attached READ isAttached NOTIFY attachedChanged)

public:
    explicit TourKeyAttachment(QObject *parent = nullptr);
    ~TourKeyAttachment() override;

    QString key() const { return m_key; }
    void setKey(const QString &key);
    bool isAttached() const { return m_attached; }

signals:
    void keyChanged();
    void attachedChanged();

private:
    void update();

    QPointer<QQuickItem> m_item;
    QString m_key;
    QString m_attachedKey;
    bool m_attached = false;
};
