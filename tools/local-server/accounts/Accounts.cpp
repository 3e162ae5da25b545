/*
 * Keeps users and sessions in a ServerStore and finds the account behind a request. Rows are read
 * and written on the calling thread, while the slow password derivation runs on the hashPool()
 * threads and comes back as a QFuture, so a job gets copies of what it needs and never the store.
 * A session token is handed out by startSession, and after that only its digest is looked up.
 * Lookups by address go through emailKey, which must match what create and ensureSchema wrote.
 * ensureSchema has to run on a store before the other functions use it, and the session idle limit
 * is one value for the whole process.
 */
#include "accounts/Accounts.h"

#include "core/ServerClock.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>

namespace {
constexpr int saltBytes = 16;
constexpr int hashBytes = 32;

qint64 &idleLimit()
{
    // 30 days is 2,592,000,000 ms, more than a 32-bit int holds, so the LL on the first factor
    // makes the whole product 64-bit.
    static qint64 ms = 30LL * 24 * 60 * 60 * 1000;
    return ms;
}

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    // The buffer starts uninitialized, so a failed call must throw here; otherwise leftover memory
    // would become a salt or a session token.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), count) != 1)
        throw StoreError("no secure random bytes available");
    return bytes;
}

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    // The same UTF-8 bytes, salt and count give the same 32 bytes, which is what verifyPassword
    // relies on. Changing the encoding, the digest or hashBytes would make the stored hashes
    // unmatchable.
    const QByteArray utf8 = password.toUtf8();
    QByteArray out(hashBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()), reinterpret_cast<const unsigned char *>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), hashBytes,
                          reinterpret_cast<unsigned char *>(out.data()))
        != 1)
        throw StoreError("password hashing failed");
    return out;
}

// The threads that derive password hashes: one core fewer than the machine has, so the thread that
// serves requests always finds one.
QThreadPool *hashPool()
{
    static QThreadPool *pool = [] {
        auto *threads = new QThreadPool;
        // With 8 cores this is 7 threads. With one core the subtraction gives 0, which would leave
        // queued jobs waiting forever, so at least one thread is kept.
        threads->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        return threads;
    }();
    return pool;
}

// What an unknown e-mail's password is checked against: the work of a real check, never a match.
const PasswordHash &noAccountHash()
{
    // Made once and reused. It uses the iteration count that new passwords get, so the derivation
    // takes as long as for an account hashed with that count.
    static const PasswordHash hash{randomBytes(saltBytes), randomBytes(hashBytes), Accounts::passwordIterations};
    return hash;
}

// Sessions are looked up by the hash of their token, so the store never holds a usable token.
QString tokenDigest(const QString &token)
{
    // One fast unsalted hash is enough because a token is 32 random bytes and can't be guessed
    // like a password. It also has to come out the same every time, since the digest is the
    // primary key being searched.
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Reads columns by position: id, email, name, picture, from_google. The SELECTs in byEmail and
// byId must keep that order.
Account readAccount(Statement &row)
{
    return Account{row.integer(0), row.text(1), row.isNull(2) ? QString() : row.text(2),
                   row.isNull(3) ? QString() : row.text(3), row.integer(4) != 0};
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
    // ADD COLUMN fails on a column that already exists, so this step must run only once per store.
    // Copying created_ms matters: with the default of 0, fromBearer would take an older session to
    // be idle for the whole clock value and delete it.
    store.ensureSchema(QStringLiteral("accounts: e-mail keys, Google accounts, session use"),
                       {QStringLiteral("ALTER TABLE users ADD COLUMN email_key TEXT"),
                        QStringLiteral("ALTER TABLE users ADD COLUMN from_google INTEGER NOT NULL DEFAULT 0"),
                        QStringLiteral("UPDATE users SET from_google = 1 WHERE hash IS NULL"),
                        QStringLiteral("ALTER TABLE sessions ADD COLUMN last_used_ms INTEGER NOT NULL DEFAULT 0"),
                        QStringLiteral("UPDATE sessions SET last_used_ms = created_ms")});
    // Rows of a store made before the keys existed (the key is Unicode case folding, not SQL's).
    store.transaction([&store] {
        // Must come before the unique index and after the column is added. Once the keys are
        // filled, later calls find no rows here.
        Statement rows = store.prepare("SELECT id, email FROM users WHERE email_key IS NULL");
        while (rows.next())
            store.prepare("UPDATE users SET email_key = ?1 WHERE id = ?2").bind(1, emailKey(rows.text(1))).bind(2, rows.integer(0)).run();
    });
    store.ensureSchema(QStringLiteral("accounts: unique e-mail keys"),
                       {QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS users_email_key ON users(email_key)")});
}

void clear(ServerStore &store)
{
    // Sessions reference users, so they go first; the other order would break the foreign key
    // where it is enforced.
    store.prepare("DELETE FROM sessions").run();
    store.prepare("DELETE FROM users").run();
}

void setSessionIdleLimit(qint64 ms)
{
    idleLimit() = ms;
}

qint64 sessionIdleLimit()
{
    return idleLimit();
}

QString randomHex(int bytes)
{
    return QString::fromLatin1(randomBytes(bytes).toHex());
}

namespace {
// Whether every character is whole (no lone surrogate) and passes the test.
template<typename Refused>
bool charactersPass(const QString &text, Refused refused)
{
    // An empty text passes, so a caller that needs content has to check for that itself.
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(text[i].unicode(), text[++i].unicode());
        else if (QChar::isSurrogate(c))
            return false;
        if (refused(c))
            return false;
    }
    return true;
}

bool isBidiControl(char32_t c)
{
    // These characters are in the Format category, not Control, so the control test in isPlainText
    // would let them through. Other format characters, such as the zero-width joiner, stay allowed
    // there.
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}
} // namespace

bool isPlausibleEmail(const QString &email)
{
    static const QRegularExpression pattern(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"));
    if (email.toUcs4().size() > maxEmailLength)
        return false;
    const bool plain = charactersPass(email, [](char32_t c) {
        const QChar::Category category = QChar::category(c);
        return category == QChar::Other_Control || category == QChar::Other_Format;
    });
    return plain && pattern.match(email).hasMatch();
}

bool isPlainText(const QString &text, Lines lines)
{
    return charactersPass(text, [lines](char32_t c) {
        const bool lineOrTab = c == U'\n' || c == U'\r' || c == U'\t';
        // "a\nb" passes with Lines::Many and fails with Lines::One; an ESC fails with both.
        return (QChar::category(c) == QChar::Other_Control && !(lines == Lines::Many && lineOrTab)) || isBidiControl(c);
    });
}

bool isAcceptableName(const QString &name)
{
    return name.size() <= maxNameLength && isPlainText(name, Lines::One);
}

QString emailKey(const QString &email)
{
    // Composing first makes "E" plus a combining acute the same key as "É", and folding then gives
    // "é" for both. Stored keys come from this function, so a change here would leave existing
    // accounts unfound until their keys are rebuilt.
    return email.trimmed().normalized(QString::NormalizationForm_C).toCaseFolded();
}

std::optional<Account> byEmail(ServerStore &store, const QString &email)
{
    Statement row = store.prepare("SELECT id, email, name, picture, from_google FROM users WHERE email_key = ?1");
    row.bind(1, emailKey(email));
    if (!row.next())
        return std::nullopt;
    return readAccount(row);
}

std::optional<Account> byId(ServerStore &store, qint64 id)
{
    Statement row = store.prepare("SELECT id, email, name, picture, from_google FROM users WHERE id = ?1");
    row.bind(1, id);
    if (!row.next())
        return std::nullopt;
    return readAccount(row);
}

Account create(ServerStore &store, const QString &email, const std::optional<PasswordHash> &password,
               const QString &name)
{
    Statement insert =
        store.prepare("INSERT INTO users (email, email_key, from_google, created_ms) VALUES (?1, ?2, ?3, ?4)");
    // A taken address makes this insert throw, before any name or password is written.
    insert.bind(1, email.trimmed()).bind(2, emailKey(email)).bind(3, password ? 0 : 1);
    insert.bind(4, ServerClock::nowMs()).run();
    const qint64 id = store.lastInsertId();
    setName(store, id, name);
    if (password)
        setPassword(store, id, *password);
    return *byId(store, id);
}

void setPassword(ServerStore &store, qint64 userId, const PasswordHash &password, const QString &keepToken)
{
    // One transaction, so the new hash can't be stored while the old sessions live on.
    store.transaction([&] {
        Statement update = store.prepare("UPDATE users SET salt = ?1, hash = ?2, iterations = ?3 WHERE id = ?4");
        update.bindBlob(1, password.salt).bindBlob(2, password.hash).bind(3, password.iterations);
        update.bind(4, userId).run();
        Statement others = store.prepare("DELETE FROM sessions WHERE user_id = ?1 AND token_digest != ?2");
        // (A digest is 64 hex digits: "-" matches no session.)
        others.bind(1, userId).bind(2, keepToken.isEmpty() ? QStringLiteral("-") : tokenDigest(keepToken)).run();
    });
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

QFuture<PasswordHash> hashPassword(const QString &password)
{
    return QtConcurrent::run(hashPool(), [password] {
        // A fresh salt for each call, so the same password hashed twice gives two different
        // hashes.
        const QByteArray salt = randomBytes(saltBytes);
        return PasswordHash{salt, derive(password, salt, passwordIterations), passwordIterations};
    });
}

QFuture<std::optional<qint64>> verifyPassword(ServerStore &store, const QString &email, const QString &password)
{
    Statement row = store.prepare("SELECT salt, hash, iterations, id FROM users WHERE email_key = ?1");
    row.bind(1, emailKey(email));
    // A row without salt or hash counts as unknown too. next() must come first, since the columns
    // can be read only once there is a row.
    const bool known = row.next() && !row.isNull(0) && !row.isNull(1);
    const PasswordHash stored =
        known ? PasswordHash{row.blob(0), row.blob(1), int(row.integer(2))} : noAccountHash();
    const qint64 id = known ? row.integer(3) : 0;
    return QtConcurrent::run(hashPool(), [password, stored, known, id]() -> std::optional<qint64> {
        const QByteArray given = derive(password, stored.salt, stored.iterations);
        // The sizes are compared first because CRYPTO_memcmp reads given.size() bytes from both
        // sides.
        const bool same = given.size() == stored.hash.size()
            && CRYPTO_memcmp(given.constData(), stored.hash.constData(), size_t(given.size())) == 0;
        // The unknown case is refused only here, after the derivation; returning earlier would
        // show by its speed that the address has no password.
        if (!known || !same)
            return std::nullopt;
        return id;
    });
}

QString startSession(ServerStore &store, qint64 userId)
{
    const QString token = randomHex(32);
    const qint64 now = ServerClock::nowMs();
    Statement insert =
        store.prepare("INSERT INTO sessions (token_digest, user_id, created_ms, last_used_ms) VALUES (?1, ?2, ?3, ?3)");
    // ?3 fills both times, so a new session starts with no idle time.
    insert.bind(1, tokenDigest(token)).bind(2, userId).bind(3, now).run();
    return token;
}

namespace {
// The token of "Authorization: Bearer <token>"; empty when there is none.
QString bearerToken(const Request &request)
{
    // After trimming, a bare "Bearer " has lost its blank and no longer matches the prefix, so it
    // counts as no token.
    const QByteArray header = request.header("Authorization").trimmed();
    static const QByteArray prefix = "Bearer ";
    if (!header.startsWith(prefix))
        return {};
    return QString::fromLatin1(header.mid(prefix.size()).trimmed());
}
} // namespace

void endSession(ServerStore &store, const Request &request)
{
    if (const QString token = bearerToken(request); !token.isEmpty())
        store.prepare("DELETE FROM sessions WHERE token_digest = ?1").bind(1, tokenDigest(token)).run();
}

std::optional<Account> fromBearer(ServerStore &store, const Request &request)
{
    const QString token = bearerToken(request);
    if (token.isEmpty())
        return std::nullopt;
    const QString digest = tokenDigest(token);
    Statement row = store.prepare("SELECT user_id, last_used_ms FROM sessions WHERE token_digest = ?1");
    row.bind(1, digest);
    if (!row.next())
        return std::nullopt;
    const qint64 userId = row.integer(0);
    const qint64 now = ServerClock::nowMs();
    const qint64 idleFor = now - row.integer(1);
    // A session idle for exactly the limit is still live. An expired one is deleted when its token
    // is next presented.
    if (idleFor > idleLimit()) {
        store.prepare("DELETE FROM sessions WHERE token_digest = ?1").bind(1, digest).run();
        return std::nullopt;
    }
    // Saves a write on most requests in a burst. A use 50 seconds after the noted one is not
    // recorded, so a session can end up to a minute sooner than its last use would suggest.
    if (idleFor > 60 * 1000) // a use is noted to the minute
        store.prepare("UPDATE sessions SET last_used_ms = ?1 WHERE token_digest = ?2").bind(1, now).bind(2, digest).run();
    return byId(store, userId);
}

} // namespace Accounts
