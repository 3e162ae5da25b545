#pragma once
// The community state of the signed-in account.
//
// This build has no community service yet: the provider keeps the account's current token, follows
// the account (a change of token notifies), and refuses community operations.

#include "platform/ProvidedInstance.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>
#include <optional>

class AuthService;
class QQmlEngine;
class QJSEngine;

class CommunityProvider : public QObject
{
    Q_OBJECT

public:
    explicit CommunityProvider(AuthService *auth, QObject *parent = nullptr);

    AuthService *auth() const { return m_auth; }

    // Marks a day of a group's reading plan. Fails with "Sign in to use communities." without a
    // community service, which this build never has.
    QCoro::Task<> markGroupDay(QString groupId, int day, bool complete);

signals:
    void changed();

private:
    void followAccount();

    AuthService *m_auth;
    std::optional<QString> m_token;
};

// CommunityProvider in QML: the singleton the start-up provides (ProvidedInstance<CommunityProvider>::provide).
struct CommunityProviderForQml
{
    Q_GADGET
    QML_FOREIGN(CommunityProvider)
    QML_NAMED_ELEMENT(CommunityProvider)
    QML_SINGLETON
public:
    static CommunityProvider *create(QQmlEngine *, QJSEngine *) { return ProvidedInstance<CommunityProvider>::forQml(); }
};
