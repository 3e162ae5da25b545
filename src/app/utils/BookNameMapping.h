#pragma once
// Book names across the four known languages ("en", "am", "om", "ti"). The English name is the pivot:
// every conversion goes from the source form to the English name and from there to the target form.
// The tables are built once, on first use, and never change. No routine fails: a language without a
// table writes one warning to the debug log and gives the name back unchanged.
//
// Do not read BOOK_ORDER from the initialiser of another static object.

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

// One language's names: English key -> name, in table order (reverse lookups take the first match).
struct BookNameTable
{
    QString language;
    QList<QPair<QString, QString>> entries;
    QHash<QString, QString> nameByEnglish;
};

// The 66 English names in canonical order; the position is the canonical book index.
extern const QStringList BOOK_ORDER;

// The number of chapters of a book by canonical index (50 for Genesis); 0 outside 0..65.
int bookChapterCount(int canonicalIndex);

// The tables "en", "am", "om", "ti", in that order.
const QList<BookNameTable> &bookNameMappings();
// The table of a language, or nullptr.
const BookNameTable *bookNameTable(const QString &language);
// The 27 English names from Matthew to Revelation.
const QSet<QString> &newTestamentBooks();

QString convertBookName(const QString &name, const QString &sourceLanguage, const QString &targetLanguage);
QString getBookNameInLanguage(const QString &englishName, const QString &language);
QString localizedBookName(const QString &name, const QString &language);
// Index of the chapter key of that book and chapter in keys, trying the given, the localized and the
// English spelling, then the first key of one of those books; -1 when nothing matches.
int findChapterIndex(const QStringList &chapterKeys, const QString &bookName, int chapter, const QString &language);
// Whether text names the English book in any of the four languages, compared in search form.
bool matchesBibleBook(const QString &text, const QString &englishName);
bool isNewTestamentBook(const QString &name, const QString &language);
