#pragma once
// The question history: every question the assistant answered, with its answer, kept newest first
// (at most 50) under "ai_question_answer_history_v1" as one JSON array. The list lives only in the
// preference store; each operation reads, changes and writes it with no wait between (the store
// answers from memory), so overlapping adds, deletes and clears lose nothing.

#include "platform/Json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QCoro/QCoroTask>

struct AiHistoryEntry
{
    QString id; // epoch microseconds of the moment it was made, as decimal text
    QString verseReference;
    QString bibleVersion;
    QString question;
    QString answer; // as received, with its markup
    QString language; // "en" or "am"
    qint64 createdAtMicros = 0; // since the epoch

    QDateTime createdAt() const; // local time
    bool isValid() const;
    // Lenient: numbers read as their text, missing members as empty, an unreadable date as the epoch.
    static AiHistoryEntry fromJson(const OJson &json);
    // {id, verse_reference, bible_version, question, answer, language, created_at "…T….uuuuuuZ"}
    OJson toJson() const;
};

class AiHistoryService
{
public:
    static inline const QString storageKey = QStringLiteral("ai_question_answer_history_v1");
    static constexpr int maxEntries = 50;

    // Valid entries, newest first, at most 50; an unreadable stored value reads as none.
    static QCoro::Task<QList<AiHistoryEntry>> load();
    static QCoro::Task<> add(QString answer, QString bibleVersion, QString language, QString question,
                             QString verseReference);
    // Removes every entry with this id (and, by rewriting, what load left out).
    static QCoro::Task<> deleteEntry(QString id);
    static QCoro::Task<> clear();

    // The synchronous forms the tasks run.
    static QList<AiHistoryEntry> loadNow();
    static void addNow(const QString &answer, const QString &bibleVersion, const QString &language,
                       const QString &question, const QString &verseReference);
    static void deleteNow(const QString &id);
    static void clearNow();

private:
    static void save(const QList<AiHistoryEntry> &entries);
};
