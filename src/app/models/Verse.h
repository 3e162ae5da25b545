#pragma once
// One verse, or one range entry ("3-5"), of one version. Two verses are the same reference when book,
// chapter, verse and verse end agree; text and title take no part in equality or hashing.
//
// A verse also keeps two search forms of its text, computed on first use and then kept with the
// record: without and with folding of the Ethiopic letter variants. They are computed through a
// process-wide hook that the search installs; until then they are the text in lower case.

#include <QHash>
#include <QMetaType>
#include <QString>
#include <optional>

class Verse
{
    Q_GADGET
    Q_PROPERTY(QString book READ book CONSTANT)
    Q_PROPERTY(int chapter READ chapter CONSTANT)
    Q_PROPERTY(int verse READ verse CONSTANT)
    Q_PROPERTY(int verseEnd READ verseEndOrZero CONSTANT)
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(QString title READ titleOrEmpty CONSTANT)
public:
    // (text, fold letter variants) -> search form. A plain function pointer, so that installing it is
    // one atomic store that background workers may read at any time.
    using SearchNormalizer = QString (*)(const QString &text, bool foldLetters);

    Verse() = default;
    Verse(QString book, int chapter, int verse, QString text, std::optional<int> verseEnd = std::nullopt,
          std::optional<QString> title = std::nullopt);

    const QString &book() const { return m_book; }
    int chapter() const { return m_chapter; }
    int verse() const { return m_verse; }
    std::optional<int> verseEnd() const { return m_verseEnd; }
    const QString &text() const { return m_text; }
    const std::optional<QString> &title() const { return m_title; }

    int verseEndOrZero() const { return m_verseEnd.value_or(0); }
    QString titleOrEmpty() const { return m_title.value_or(QString()); }
    // "Genesis 1": the key of the verse's chapter.
    QString chapterKey() const;

    // The cached search forms (computed on first read).
    const QString &normalizedSearchText() const;
    const QString &fuzzyNormalizedSearchText() const;
    // The search form through the installed hook, else the text in lower case. Not cached.
    QString computeNormalized(bool foldLetters) const;

    static void setSearchNormalizer(SearchNormalizer normalizer);
    static SearchNormalizer searchNormalizer();

    friend bool operator==(const Verse &a, const Verse &b)
    {
        return a.m_chapter == b.m_chapter && a.m_verse == b.m_verse && a.m_verseEnd == b.m_verseEnd
            && a.m_book == b.m_book;
    }

private:
    QString m_book;
    int m_chapter = 0;
    int m_verse = 0;
    std::optional<int> m_verseEnd;
    QString m_text;
    std::optional<QString> m_title;
    // Search forms, filled on first read.
    mutable QString m_normalized;
    mutable QString m_fuzzyNormalized;
    mutable bool m_hasNormalized = false;
    mutable bool m_hasFuzzyNormalized = false;
};

size_t qHash(const Verse &verse, size_t seed = 0) noexcept;

Q_DECLARE_METATYPE(Verse)
