#pragma once
// The synchronisation of the user's data with the account server.
//
// This build does not exchange data with the server yet: runSync refuses without a session and, with
// one, ends its cycle at once without a change (the state returns to idle and the result is false).
// What the rest of the application relies on is in place: the state, the account it holds and the
// data-applied hook that a cycle calls after merged server data were written to the preference store.

#include "platform/ProvidedInstance.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>
#include <functional>

class AuthService;
class QQmlEngine;
class QJSEngine;

class SyncService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString state READ stateName NOTIFY changed)

public:
    enum class State { Idle, Syncing, Success, Error };

    explicit SyncService(AuthService *auth, QObject *parent = nullptr);

    AuthService *auth() const { return m_auth; }
    State state() const { return m_state; }
    QString stateName() const;

    // One cycle: false at once without a session; otherwise a cycle, shown as "syncing" while it runs
    // when updateUi is set. Yields whether data were exchanged.
    QCoro::Task<bool> runSync(bool updateUi = true);
    // How many cycles runSync has started.
    int cyclesStarted() const { return m_cyclesStarted; }
    // The quiet push when the application goes to the background. This build only counts the calls.
    void pushQuiet() { ++m_quietPushes; }
    int quietPushes() const { return m_quietPushes; }

    // Called by a cycle once merged server data are in the preference store (start-up sets it).
    void setOnDataApplied(std::function<void()> hook) { m_onDataApplied = std::move(hook); }
    void dataApplied();

signals:
    void changed();

private:
    void setState(State state);

    AuthService *m_auth;
    State m_state = State::Idle;
    int m_cyclesStarted = 0;
    int m_quietPushes = 0;
    std::function<void()> m_onDataApplied;
};

// SyncService in QML: the singleton the start-up provides (ProvidedInstance<SyncService>::provide).
struct SyncServiceForQml
{
    Q_GADGET
    QML_FOREIGN(SyncService)
    QML_NAMED_ELEMENT(SyncService)
    QML_SINGLETON
public:
    static SyncService *create(QQmlEngine *, QJSEngine *) { return ProvidedInstance<SyncService>::forQml(); }
};
