#pragma once
// The search forms of one verse list, built once and never changed, so that a background worker can
// search it while the list's own verses (whose cached forms are not thread-safe) stay untouched.
//
// A search gives the rows of the list that match, in list order, and the number of occurrences; it
// checks a cancel flag every few hundred verses and then gives nothing.

#include "utils/AmharicFuzzySearch.h"
#include "utils/PassageSearch.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <atomic>
#include <optional>

class QStringMatcher;
class Verse;

struct SearchHits
{
    QList<int> rows; // positions in the verse list, ascending
    int totalMatches = 0;
};

struct SearchQuery
{
    SearchMatchMode mode = SearchMatchMode::phrase;
    QString searchForm;  // the query's search form
    QStringList terms;   // its search terms for the mode
    std::optional<PassageSearch> passage; // set: the verses of the passage, no word search
    std::optional<QSet<QString>> books;   // set: only verses of these books
};

class SearchIndex
{
public:
    static constexpr int cancelCheckInterval = 256;

    // Reads only the verses' text, book and position, so it may run on any thread.
    static SearchIndex build(const QList<Verse> &verses, bool foldLetters);

    int size() const { return int(m_chapters.size()); }
    bool foldsLetters() const { return m_foldLetters; }
    QStringView searchForm(int row) const;
    const QString &bookOf(int row) const { return m_bookNames.at(m_bookIds.at(row)); }

    // Nothing when cancelled.
    std::optional<SearchHits> search(const SearchQuery &query, const std::atomic<bool> *cancel = nullptr) const;

private:
    std::optional<SearchHits> findWords(const SearchQuery &query, const QList<bool> &bookIncluded,
                                        const std::atomic<bool> *cancel) const;
    // Adds to counts[row - first] the occurrences of the term in each verse of rows [first, last).
    void countInBlock(const QStringMatcher &term, int first, int last, bool wholeWords, QList<int> &counts) const;
    // The same for several terms at once, in one pass over the block.
    void countTermsInBlock(const QStringList &terms, int first, int last, bool wholeWords, QList<int> &counts) const;
    std::optional<SearchHits> findPassage(const PassageSearch &passage, const QList<bool> &bookIncluded,
                                          const std::atomic<bool> *cancel) const;

    bool m_foldLetters = false;
    QString m_forms;            // every search form, each followed by '\n' (never part of a form)
    QList<qsizetype> m_offsets; // start of each form in m_forms, and the end
    QStringList m_bookNames;    // distinct books in list order
    QList<int> m_bookIds;       // per row: position in m_bookNames
    QList<int> m_chapters;
    QList<int> m_verses;
    QList<int> m_lastVerses;
};
