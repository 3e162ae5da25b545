#pragma once
// The application's host of transient messages, drawn by MessageHostView.qml at the root:
// - bottom messages (snack bars): shown one at a time for their duration, later ones queued;
// - top notices: each laid over the top of the screen for exactly 3 s, several at once if asked.
//
// AppFeedback (success, error, info) clears what the host has queued, dismisses the message it shows
// and shows its own for 3 s, so feedback always replaces feedback.
//
// Times are measured on the application's Clock: a message leaves once the clock has passed its end.
// One timer wakes the host at the nearest end; tests move the clock and call expireDue().
//
// A bottom message may be given as an interface-string key with parameters (showNotice): its text is
// looked up when read, so it follows the interface language, also while it is shown.
//
// Controls at the foot of a page (the reader's selection toolbar and audio pill) ask the host to keep
// clear of them (keepClearOf): the bottom message lies above the highest of them that shows.

#include "utils/RowListModel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <utility>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
class QQuickItem;

// A top notice: the key of its interface string, and when its 3 s are up.
struct TopNotice
{
    int id = 0;
    QString textKey;
    qint64 endsAtMs = 0;

    QString key() const { return QString::number(id); }
    friend bool operator==(const TopNotice &, const TopNotice &) = default;
};

class MessageHost : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The bottom message shown: {id, text, kind, durationMs}, or an empty map.
    Q_PROPERTY(QVariantMap current READ current NOTIFY currentChanged)
    Q_PROPERTY(int queued READ queued NOTIFY currentChanged)
    // The top notices shown, oldest first. Roles: noticeId, text.
    Q_PROPERTY(CountedListModel *notices READ notices CONSTANT)
    // Counts every change of the place or visibility of an item kept clear of.
    Q_PROPERTY(int clearRevision READ clearRevision NOTIFY clearRevisionChanged)

public:
    enum Kind { Plain, Success, Error, Info };
    Q_ENUM(Kind)

    static constexpr int feedbackDurationMs = 3000;
    static constexpr int noticeDurationMs = 3000;
    // Long enough to read a notice that names a file.
    static constexpr int storedDataNoticeDurationMs = 10000;

    static MessageHost &instance();
    static MessageHost *create(QQmlEngine *, QJSEngine *);

    QVariantMap current() const;
    int queued() const { return int(m_queue.size()); }
    CountedListModel *notices() { return &m_notices; }

    // Queues a bottom message; it is shown when the ones before it have gone.
    Q_INVOKABLE void showSnackBar(const QString &text, int durationMs, Kind kind = Plain);
    // The same for the text of an interface-string key ("@name" replaced by each parameter).
    void showNotice(const QString &key, const QList<std::pair<QString, QString>> &params, int durationMs,
                    Kind kind = Plain);
    // Drops every queued message and dismisses the one shown.
    Q_INVOKABLE void clearSnackBars();
    // Dismisses the one shown (the next queued one follows).
    Q_INVOKABLE void hideCurrent();
    // The one top notice of the application.
    Q_INVOKABLE void showTopTransientMessage();
    // Dismisses the bottom message and removes the notices whose time is up by the Clock.
    void expireDue();

    // The bottom message does not cover the item while it shows (until it is destroyed).
    Q_INVOKABLE void keepClearOf(QQuickItem *item);
    int clearRevision() const { return m_clearRevision; }
    // How far above the foot of `layer` (the window's content item) the bottom message lies: `inset`,
    // or above every item kept clear of that shows in the lower half of that layer.
    Q_INVOKABLE qreal bottomMargin(QQuickItem *layer, qreal inset) const;

    // Tests: forget everything.
    void resetForTests();

signals:
    void currentChanged();
    void clearRevisionChanged();
    // A shown bottom message left (timed out or dismissed).
    void dismissed(int id);

private:
    struct Message
    {
        int id = 0;
        QString text;
        Kind kind = Plain;
        int durationMs = 0;
        qint64 endsAtMs = 0; // on the Clock, once shown
        QString key; // when set, the text is the key's in the current language
        QList<std::pair<QString, QString>> params;
    };
    static QString textOf(const Message &message);
    void enqueue(const Message &message);
    MessageHost();
    void showNext();
    // Sets the timer to the nearest end of what is shown.
    void scheduleExpiry();

    std::optional<Message> m_current;
    QList<Message> m_queue;
    QTimer m_timer;
    RowListModel<TopNotice> m_notices;
    int m_nextId = 1;
    QList<QPointer<QQuickItem>> m_keptClear;
    int m_clearRevision = 0;
};

// Success, error and information messages: one line for 3 s, replacing any message still shown.
class AppFeedback : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static AppFeedback *create(QQmlEngine *, QJSEngine *) { return new AppFeedback; }

    Q_INVOKABLE static void success(const QString &message) { show(MessageHost::Success, message); }
    Q_INVOKABLE static void error(const QString &message) { show(MessageHost::Error, message); }
    Q_INVOKABLE static void info(const QString &message) { show(MessageHost::Info, message); }

private:
    static void show(MessageHost::Kind kind, const QString &message);
};
