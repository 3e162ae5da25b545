#pragma once
// The accounts of the local server: users with salted, slow password hashes, session tokens, and the
// lookup of the user behind a bearer token, shared by every area whose actions are account-bound.
//
// Passwords are kept as PBKDF2-HMAC-SHA256 with a random 16-byte salt; the iteration count is stored
// with each hash, so it can be raised without breaking older rows. Hashes are derived on a pool of
// worker threads, never on the thread that serves requests, and checking the password of an unknown
// e-mail costs as much as checking a known one. Session tokens are 64 lower-case hex digits from the
// operating system's secure random source; a session ends after a period without use, and a new
// password ends the account's other sessions.
//
// E-mail addresses are unique in their case-folded form ("Émile@" and "émile@" are one address).

#include "core/HttpMessage.h"
#include "core/ServerStore.h"

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <optional>

struct Account
{
    qint64 id = 0;
    QString email;
    QString name;    // empty when none
    QString picture; // address of the profile picture; empty when none
    bool fromGoogle = false; // made without a password, by a Google sign-in (or seeded so)

    // {"email", "name", "picture"}; an empty name or picture is null.
    OJson toJson() const;
};

// A password's stored form.
struct PasswordHash
{
    QByteArray salt;
    QByteArray hash;
    int iterations = 0;
};

namespace Accounts {

inline constexpr int passwordIterations = 600000;
inline constexpr qsizetype maxEmailLength = 254;
inline constexpr qsizetype maxNameLength = 80;

// Creates the tables once per store; every area that reads accounts calls it first.
void ensureSchema(ServerStore &store);
// Empties the tables (the control surface's reset).
void clear(ServerStore &store);

// A session unused for longer than this ends (30 days unless the server was started with another).
void setSessionIdleLimit(qint64 ms);
qint64 sessionIdleLimit();

// count bytes from the secure random source, as lower-case hex.
QString randomHex(int bytes);

// The e-mail form that both the client and the server check: text@text.text without blanks, at most
// 254 characters, no control or format characters (a right-to-left override would show the address
// as another one) and no broken surrogate pair.
bool isPlausibleEmail(const QString &email);
// Text a person writes for others to read: no control characters (NUL, ESC, BEL; line breaks and
// tabs only where it may have lines), no bidirectional embedding, override or isolate, no broken
// surrogate pair.
enum class Lines { One, Many };
bool isPlainText(const QString &text, Lines lines);
// A name a person can be shown by (already trimmed): at most 80 characters, plain text of one line.
bool isAcceptableName(const QString &name);
// The form an address is unique in: trimmed, composed (NFC), case-folded.
QString emailKey(const QString &email);

std::optional<Account> byEmail(ServerStore &store, const QString &email);
std::optional<Account> byId(ServerStore &store, qint64 id);
// Creates an account; without a password it is a Google account (it signs in only through Google).
// Throws StoreError when the e-mail is taken.
Account create(ServerStore &store, const QString &email, const std::optional<PasswordHash> &password,
               const QString &name);
// Sets a new password and ends every session of the account but the one of keepToken (if given).
void setPassword(ServerStore &store, qint64 userId, const PasswordHash &password,
                 const QString &keepToken = QString());
void setName(ServerStore &store, qint64 userId, const QString &name);
void setPicture(ServerStore &store, qint64 userId, const QString &picture);

// A new password's stored form, derived on a worker thread.
QFuture<PasswordHash> hashPassword(const QString &password);
// The account when the password is its password, decided on a worker thread: the stored hash is
// read now, the derivation and the constant-time comparison run there. An unknown e-mail, or an
// account without a password, is checked against a hash of no account, so it costs the same.
QFuture<std::optional<qint64>> verifyPassword(ServerStore &store, const QString &email, const QString &password);

// A new session token for the account.
QString startSession(ServerStore &store, qint64 userId);
// Ends the session of "Authorization: Bearer <token>", if it is one.
void endSession(ServerStore &store, const Request &request);
// The account of "Authorization: Bearer <token>", or nothing when the header is missing or the token
// is not a live session. A live session counts as used now.
std::optional<Account> fromBearer(ServerStore &store, const Request &request);

} // namespace Accounts
