#include "accounts/Accounts.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {
constexpr int saltBytes = 16;
constexpr int hashBytes = 32;

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), count) != 1)
        throw StoreError("no secure random bytes available");
    return bytes;
}

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    const QByteArray utf8 = password.toUtf8();
    QByteArray out(hashBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()), reinterpret_cast<const unsigned char *>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), hashBytes,
                          reinterpret_cast<unsigned char *>(out.data()))
        != 1)
        throw StoreError("password hashing failed");
    return out;
}

// Sessions are looked up by the hash of their token, so the store never holds a usable token.
QString tokenDigest(const QString &token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

Account readAccount(Statement &row)
{
    return Account{row.integer(0), row.text(1), row.isNull(2) ? QString() : row.text(2),
                   row.isNull(3) ? QString() : row.text(3)};
}

OJson textOrNull(const QString &text)
{
    return text.isEmpty() ? OJson(nullptr) : OJson(text.toStdString());
}
} // namespace

OJson Account::toJson() const
{
    return {{"email", email.toStdString()}, {"name", textOrNull(name)}, {"picture", textOrNull(picture)}};
}

namespace Accounts {

void ensureSchema(ServerStore &store)
{
    store.ensureSchema(QStringLiteral("accounts"),
                       {QStringLiteral("CREATE TABLE IF NOT EXISTS users ("
                                       " id INTEGER PRIMARY KEY,"
                                       " email TEXT NOT NULL UNIQUE COLLATE NOCASE,"
                                       " name TEXT, picture TEXT,"
                                       " salt BLOB, hash BLOB, iterations INTEGER,"
                                       " created_ms INTEGER NOT NULL)"),
                        QStringLiteral("CREATE TABLE IF NOT EXISTS sessions ("
                                       " token_digest TEXT PRIMARY KEY,"
                                       " user_id INTEGER NOT NULL REFERENCES users(id),"
                                       " created_ms INTEGER NOT NULL)")});
}

void clear(ServerStore &store)
{
    store.prepare("DELETE FROM sessions").run();
    store.prepare("DELETE FROM users").run();
}

QString randomHex(int bytes)
{
    return QString::fromLatin1(randomBytes(bytes).toHex());
}

bool isPlausibleEmail(const QString &email)
{
    static const QRegularExpression pattern(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"));
    return pattern.match(email).hasMatch();
}

std::optional<Account> byEmail(ServerStore &store, const QString &email)
{
    Statement row = store.prepare("SELECT id, email, name, picture FROM users WHERE email = ?1");
    row.bind(1, email.trimmed());
    if (!row.next())
        return std::nullopt;
    return readAccount(row);
}

std::optional<Account> byId(ServerStore &store, qint64 id)
{
    Statement row = store.prepare("SELECT id, email, name, picture FROM users WHERE id = ?1");
    row.bind(1, id);
    if (!row.next())
        return std::nullopt;
    return readAccount(row);
}

Account create(ServerStore &store, const QString &email, const QString &password, const QString &name)
{
    Statement insert = store.prepare("INSERT INTO users (email, created_ms) VALUES (?1, ?2)");
    insert.bind(1, email.trimmed()).bind(2, QDateTime::currentMSecsSinceEpoch()).run();
    const qint64 id = store.lastInsertId();
    setName(store, id, name);
    if (!password.isEmpty())
        setPassword(store, id, password);
    return *byId(store, id);
}

void setPassword(ServerStore &store, qint64 userId, const QString &password)
{
    const QByteArray salt = randomBytes(saltBytes);
    Statement update = store.prepare("UPDATE users SET salt = ?1, hash = ?2, iterations = ?3 WHERE id = ?4");
    update.bindBlob(1, salt).bindBlob(2, derive(password, salt, passwordIterations)).bind(3, passwordIterations);
    update.bind(4, userId).run();
}

namespace {
// Runs "UPDATE users SET <column> = ?1 WHERE id = ?2" with an empty text as null.
void updateText(ServerStore &store, const char *sql, qint64 userId, const QString &text)
{
    Statement update = store.prepare(sql);
    if (text.isEmpty())
        update.bindNull(1);
    else
        update.bind(1, text);
    update.bind(2, userId).run();
}
} // namespace

void setName(ServerStore &store, qint64 userId, const QString &name)
{
    updateText(store, "UPDATE users SET name = ?1 WHERE id = ?2", userId, name);
}

void setPicture(ServerStore &store, qint64 userId, const QString &picture)
{
    updateText(store, "UPDATE users SET picture = ?1 WHERE id = ?2", userId, picture);
}

std::optional<Account> verifyPassword(ServerStore &store, const QString &email, const QString &password)
{
    Statement row = store.prepare("SELECT salt, hash, iterations, id FROM users WHERE email = ?1");
    row.bind(1, email.trimmed());
    if (!row.next() || row.isNull(0) || row.isNull(1))
        return std::nullopt;
    const QByteArray salt = row.blob(0);
    const QByteArray stored = row.blob(1);
    const int iterations = int(row.integer(2));
    const qint64 id = row.integer(3);
    const QByteArray given = derive(password, salt, iterations);
    if (given.size() != stored.size() || CRYPTO_memcmp(given.constData(), stored.constData(), size_t(given.size())) != 0)
        return std::nullopt;
    return byId(store, id);
}

QString startSession(ServerStore &store, qint64 userId)
{
    const QString token = randomHex(32);
    Statement insert = store.prepare("INSERT INTO sessions (token_digest, user_id, created_ms) VALUES (?1, ?2, ?3)");
    insert.bind(1, tokenDigest(token)).bind(2, userId).bind(3, QDateTime::currentMSecsSinceEpoch()).run();
    return token;
}

std::optional<Account> fromBearer(ServerStore &store, const Request &request)
{
    const QByteArray header = request.header("Authorization").trimmed();
    static const QByteArray prefix = "Bearer ";
    if (!header.startsWith(prefix))
        return std::nullopt;
    const QString token = QString::fromLatin1(header.mid(prefix.size()).trimmed());
    if (token.isEmpty())
        return std::nullopt;
    Statement row = store.prepare("SELECT user_id FROM sessions WHERE token_digest = ?1");
    row.bind(1, tokenDigest(token));
    if (!row.next())
        return std::nullopt;
    return byId(store, row.integer(0));
}

} // namespace Accounts
