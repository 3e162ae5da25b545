// search_cli: one search of the KJV from the command line, for comparing with other search tools as
// whole processes.
//
//   search_cli [--mode phrase|exactWord|allWords|anyWord] [--kjv PATH] QUERY...
//
// Loads kjv.json (default: the build's server-files copy), builds the search index, runs the query as
// the search page does (a passage reference, else the words in the mode) and prints one line per verse
// found ("John 11:35 Jesus wept."), then "<verses> verses, <matches> matches".

#include "services/VersionText.h"
#include "utils/PassageSearch.h"
#include "utils/SearchIndex.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString mode = QStringLiteral("allWords");
    QString path = QCoreApplication::applicationDirPath()
        + QStringLiteral("/server-files/veltrane/bible-data/releases/download/v1.0/kjv.json");
    QStringList words;
    const QStringList arguments = app.arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) == u"--mode" && i + 1 < arguments.size())
            mode = arguments.at(++i);
        else if (arguments.at(i) == u"--kjv" && i + 1 < arguments.size())
            path = arguments.at(++i);
        else
            words << arguments.at(i);
    }
    const char *const modeNames[] = {"phrase", "exactWord", "allWords", "anyWord"};
    int modeIndex = -1;
    for (int m = 0; m < 4; ++m)
        if (mode == QLatin1String(modeNames[m]))
            modeIndex = m;
    if (words.isEmpty() || modeIndex < 0) {
        std::fprintf(stderr, "usage: search_cli [--mode phrase|exactWord|allWords|anyWord] [--kjv PATH] QUERY...\n");
        return 2;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    const std::optional<QList<Verse>> verses = VersionText::parseVersion(file.readAll());
    if (!verses) {
        std::fprintf(stderr, "%s is not a version text\n", qPrintable(path));
        return 1;
    }
    QStringList books;
    for (const Verse &verse : *verses)
        if (books.isEmpty() || books.last() != verse.book())
            books << verse.book();

    const QString query = words.join(QLatin1Char(' '));
    SearchQuery request;
    request.mode = SearchMatchMode(modeIndex);
    request.passage = PassageSearch::parse(query, books, QStringLiteral("en"));
    request.searchForm = AmharicFuzzySearch::normalizeForSearch(query, false);
    request.terms = AmharicFuzzySearch::searchTerms(request.searchForm, request.mode);
    const SearchIndex index = SearchIndex::build(*verses, false);
    const SearchHits hits = *index.search(request);
    for (const int row : hits.rows) {
        const Verse &verse = verses->at(row);
        std::printf("%s %d:%d %s\n", qPrintable(verse.book()), verse.chapter(), verse.verse(), qPrintable(verse.text()));
    }
    std::printf("%lld verses, %d matches\n", static_cast<long long>(hits.rows.size()), hits.totalMatches);
    return 0;
}
