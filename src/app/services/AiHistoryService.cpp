/*
 * Turns answered questions into JSON and back and keeps them in one preference value. addNow and
 * deleteNow both go the same way: loadNow parses and filters the stored array, the list is changed
 * in memory, and save writes the whole of it back. No list is held between calls, so the stored
 * text is the only state. The coroutine forms call the synchronous ones and never suspend. Times
 * travel as whole microseconds and become ISO text only in toJson.
 */
#include "services/AiHistoryService.h"

#include "platform/Clock.h"
#include "platform/PreferenceStore.h"
#include "utils/IsoDateTime.h"

#include <QRegularExpression>

namespace {
QString aiHistoryText(const OJson &json, const char *key)
{
    const OJson *member = Json::member(json, key);
    return member ? Json::textOf(*member).value_or(QString()) : QString();
}

// Microseconds since the epoch of an ISO-8601 text (up to six fraction digits count); nothing when
// it cannot be read.
std::optional<qint64> aiHistoryMicros(const QString &text)
{
    const std::optional<QDateTime> moment = IsoDateTime::parse(text);
    if (!moment)
        return std::nullopt;
    // The parsed time supplies the milliseconds and the text itself the three digits below them,
    // because QDateTime holds no finer unit.
    qint64 micros = moment->toMSecsSinceEpoch() * 1000;
    static const QRegularExpression fraction(QStringLiteral("T[0-9:]+\\.([0-9]+)"));
    const QRegularExpressionMatch match = fraction.match(text);
    if (match.hasMatch()) {
        // Padding on the right keeps each digit's place value: ".5" becomes "500000" and adds 0,
        // while ".1234567" is cut to "123456" and adds 456 to the 123 ms already counted.
        const QString digits = match.captured(1).left(6).leftJustified(6, QLatin1Char('0'));
        micros += digits.mid(3).toLongLong();
    }
    return micros;
}

QString aiHistoryUtcText(qint64 micros)
{
    // Division in C++ truncates toward zero, so negative values are shifted to round down instead.
    // For -1500 this gives -2 ms, which is 998 ms into the last second before the epoch, and the
    // fraction below becomes -1500 + 2000 + 998000 = 998500. Plain division would give -1 ms and
    // break the six digits.
    const qint64 ms = micros >= 0 ? micros / 1000 : (micros - 999) / 1000;
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    const qint64 fractionMicros = micros - ms * 1000 + utc.time().msec() * 1000;
    return utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.")) + QStringLiteral("%1Z").arg(fractionMicros, 6, 10, QLatin1Char('0'));
}
} // namespace

QDateTime AiHistoryEntry::createdAt() const
{
    const qint64 ms = createdAtMicros >= 0 ? createdAtMicros / 1000 : (createdAtMicros - 999) / 1000;
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
}

bool AiHistoryEntry::isValid() const
{
    // addNow and loadNow both apply this test, so a blank entry is neither stored nor shown. The
    // reference, version and date may be missing.
    return !id.isEmpty() && !question.trimmed().isEmpty() && !answer.trimmed().isEmpty();
}

AiHistoryEntry AiHistoryEntry::fromJson(const OJson &json)
{
    AiHistoryEntry entry;
    entry.id = aiHistoryText(json, "id");
    entry.verseReference = aiHistoryText(json, "verse_reference");
    entry.bibleVersion = aiHistoryText(json, "bible_version");
    entry.question = aiHistoryText(json, "question");
    entry.answer = aiHistoryText(json, "answer");
    // Any text other than exactly "en", a missing member included, reads as "am", so the field
    // holds one of two values.
    entry.language = aiHistoryText(json, "language") == QLatin1String("en") ? QStringLiteral("en") : QStringLiteral("am");
    entry.createdAtMicros = aiHistoryMicros(aiHistoryText(json, "created_at")).value_or(0);
    return entry;
}

OJson AiHistoryEntry::toJson() const
{
    OJson json;
    json["id"] = id.toStdString();
    json["verse_reference"] = verseReference.toStdString();
    json["bible_version"] = bibleVersion.toStdString();
    json["question"] = question.toStdString();
    json["answer"] = answer.toStdString();
    json["language"] = language.toStdString();
    json["created_at"] = aiHistoryUtcText(createdAtMicros).toStdString();
    return json;
}

QList<AiHistoryEntry> AiHistoryService::loadNow()
{
    const QString stored = PreferenceStore::instance().getString(storageKey).value_or(QString());
    if (stored.isEmpty())
        return {};
    const std::optional<OJson> json = Json::parse(stored.toUtf8());
    if (!json || !json->is_array())
        return {};
    QList<AiHistoryEntry> entries;
    for (const OJson &item : *json) {
        if (!item.is_object())
            continue;
        AiHistoryEntry entry = AiHistoryEntry::fromJson(item);
        // An item that fails the test is skipped without counting toward the limit, so later valid
        // ones can still fill the 50 places.
        if (entry.isValid())
            entries.append(std::move(entry));
        if (entries.size() == maxEntries)
            break;
    }
    return entries;
}

void AiHistoryService::save(const QList<AiHistoryEntry> &entries)
{
    OJson array = OJson::array();
    for (const AiHistoryEntry &entry : entries)
        array.push_back(entry.toJson());
    PreferenceStore::instance().setString(storageKey, QString::fromUtf8(Json::dump(array)));
}

void AiHistoryService::addNow(const QString &answer, const QString &bibleVersion, const QString &language,
                              const QString &question, const QString &verseReference)
{
    AiHistoryEntry entry;
    entry.createdAtMicros = Clock::nowMicros();
    entry.id = QString::number(entry.createdAtMicros);
    entry.verseReference = verseReference.trimmed();
    entry.bibleVersion = bibleVersion.trimmed();
    entry.question = question.trimmed();
    entry.answer = answer.trimmed();
    entry.language = language == QLatin1String("en") ? QStringLiteral("en") : QStringLiteral("am");
    // Tested after trimming, so a question or answer of spaces alone returns here and leaves the
    // store untouched.
    if (!entry.isValid())
        return;
    QList<AiHistoryEntry> entries = loadNow();
    // Putting the new entry in front is what keeps the order newest first; nothing sorts by date.
    // With 50 entries stored, the list grows to 51 and the cut below drops the last, the oldest.
    entries.prepend(entry);
    save(entries.mid(0, maxEntries));
}

void AiHistoryService::deleteNow(const QString &id)
{
    QList<AiHistoryEntry> entries = loadNow();
    entries.removeIf([&id](const AiHistoryEntry &entry) { return entry.id == id; });
    save(entries);
}

void AiHistoryService::clearNow()
{
    PreferenceStore::instance().remove(storageKey);
}

QCoro::Task<QList<AiHistoryEntry>> AiHistoryService::load()
{
    co_return loadNow();
}

QCoro::Task<> AiHistoryService::add(QString answer, QString bibleVersion, QString language, QString question,
                                    QString verseReference)
{
    addNow(answer, bibleVersion, language, question, verseReference);
    co_return;
}

QCoro::Task<> AiHistoryService::deleteEntry(QString id)
{
    deleteNow(id);
    co_return;
}

QCoro::Task<> AiHistoryService::clear()
{
    clearNow();
    co_return;
}
