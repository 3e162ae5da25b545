#pragma once
// The accounts of the local server: users with salted, slow password hashes, session tokens, and the
// lookup of the user behind a bearer token, shared by every area whose actions are account-bound.
//
// Passwords are kept as PBKDF2-HMAC-SHA256 with a random 16-byte salt; the iteration count is stored
// with each hash, so it can be raised without breaking older rows. Session tokens are 64 lower-case
// hex digits from the operating system's secure random source.

#include "core/HttpMessage.h"
#include "core/ServerStore.h"

#include <QByteArray>
#include <QString>
#include <optional>

struct Account
{
    qint64 id = 0;
    QString email;
    QString name;    // empty when none
    QString picture; // address of the profile picture; empty when none

    // {"email", "name", "picture"}; an empty name or picture is null.
    OJson toJson() const;
};

namespace Accounts {

inline constexpr int passwordIterations = 600000;

// Creates the tables once per store; every area that reads accounts calls it first.
void ensureSchema(ServerStore &store);
// Empties the tables (the control surface's reset).
void clear(ServerStore &store);

// count bytes from the secure random source, as lower-case hex.
QString randomHex(int bytes);

// The e-mail form that both the client and the server check: text@text.text without blanks.
bool isPlausibleEmail(const QString &email);

std::optional<Account> byEmail(ServerStore &store, const QString &email);
std::optional<Account> byId(ServerStore &store, qint64 id);
// Creates an account (password may be empty: no password sign-in, as for Google accounts).
// Throws StoreError when the e-mail is taken.
Account create(ServerStore &store, const QString &email, const QString &password, const QString &name);
// Sets a new password (and hash parameters) for an existing account.
void setPassword(ServerStore &store, qint64 userId, const QString &password);
void setName(ServerStore &store, qint64 userId, const QString &name);
void setPicture(ServerStore &store, qint64 userId, const QString &picture);
// The account when the password is its password; compares in constant time.
std::optional<Account> verifyPassword(ServerStore &store, const QString &email, const QString &password);

// A new session token for the account.
QString startSession(ServerStore &store, qint64 userId);
// The account of "Authorization: Bearer <token>", or nothing when the header is missing or the token
// is not a live session.
std::optional<Account> fromBearer(ServerStore &store, const Request &request);

} // namespace Accounts
