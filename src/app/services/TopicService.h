#pragma once
// Bible topics: the built-in list "assets/topics/topics.json" (a JSON array of topics, each with a
// kind, labels per language and references), loaded once per process on a background worker, and the
// passages of a topic's references cut out of a version's text.
//
// A failed load is forgotten, so the next load tries again; callers that ask while a load runs share it.

#include "models/Verse.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

struct TopicLabel
{
    QString name;
    QStringList tags;
    QString letter; // "alphabet_category": the letter the topic is filed under
};

struct TopicReference
{
    int bookIndex = 0; // in BOOK_ORDER
    int chapter = 1;
    int verse = 1;
    int endChapter = 1;
    int endVerse = 1;

    QString book() const; // the English name
    // "Genesis 1:1", "John 3:16-18", "John 3:16-4:2", the book named in the language.
    QString display(const QString &language) const;
    friend bool operator==(const TopicReference &, const TopicReference &) = default;
};

struct BibleTopic
{
    int id = 0;
    int type = 1; // 1 topic, 2 Old Testament story, 3 New Testament story
    QList<QPair<QString, TopicLabel>> labels; // language -> label, in the file's order
    QList<TopicReference> references;
    QString searchForm; // every label's name and tags, in search form with letter folding

    // The label of the language, else the "en" label, else the first.
    const TopicLabel &label(const QString &language) const;
    QString name(const QString &language) const { return label(language).name; }
    QString letter(const QString &language) const { return label(language).letter; }
    // Every word of the query (search form, letters folded) occurs somewhere in the labels.
    bool matches(const QString &query) const;
    bool matchesWords(const QStringList &queryWords) const;
    static QStringList queryWords(const QString &query);
};

using TopicList = std::shared_ptr<const QList<BibleTopic>>;

struct TopicPassage
{
    TopicReference reference;
    QList<Verse> verses; // in chapter and verse order; empty when the version lacks the passage
};

// Throws AppError for text that is not such an array, or a topic whose fields have the wrong kind. A
// reference whose chapters lie outside its book, or whose verses are below 1, is left out (and logged).
QList<BibleTopic> parseBibleTopics(const QByteArray &json);
// The passages of the references in a version text, one per reference, in order; a passage never
// reaches past the last chapter of its book. Throws AppError for a
// text that is not a JSON object of books, or a book entry that is not an object.
QList<TopicPassage> readTopicPassages(const QByteArray &json, const QList<TopicReference> &references);

class TopicService
{
public:
    static inline const QString assetName = QStringLiteral("assets/topics/topics.json");

    // The topics (at once when loaded). Throws AppError when the asset cannot be read or parsed.
    static QCoro::Task<TopicList> load();
    static TopicList cachedTopics();
    static void resetForTests();
};
