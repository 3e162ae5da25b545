#pragma once
// A Bible reference typed into the search field ("John 3:16", "1 Cor 13:4–7", "Ps 23", "ዮሐንስ 3:16"),
// resolved against the books of the loaded version. Parsing never fails: what is not a reference to a
// loaded book gives nothing, and the text is then searched as words.

#include <QString>
#include <QStringList>
#include <optional>

class Verse;

class PassageSearch
{
public:
    // bookNames: the loaded version's book names in verse order; language: the version's language.
    static std::optional<PassageSearch> parse(const QString &query, const QStringList &bookNames,
                                              const QString &language);
    // The comparison key of a name: lower case, without white space and full stops ("1 Cor." -> "1cor").
    static QString key(const QString &name);

    // Whether the verse (or any verse of a range entry) lies in the passage.
    bool includes(const Verse &verse) const;
    bool includes(const QString &book, int chapter, int verse, int lastVerse) const;

    const QString &book() const { return m_book; } // as the version spells it
    int chapter() const { return m_chapter; }
    std::optional<int> startVerse() const { return m_startVerse; } // none: the whole chapter
    std::optional<int> endVerse() const { return m_endVerse; }

    friend bool operator==(const PassageSearch &, const PassageSearch &) = default;

private:
    PassageSearch(QString book, int chapter, std::optional<int> startVerse, std::optional<int> endVerse);

    QString m_book;
    int m_chapter = 1;
    std::optional<int> m_startVerse;
    std::optional<int> m_endVerse;
};
