#pragma once
// One verse, or one range entry ("3-5"), of one version. Two verses are the same reference when book,
// chapter, verse and verse end agree; text and title take no part in equality or hashing.
//
// A verse also keeps two search forms of its text, computed on first read and then kept with the
// record: without and with folding of the Ethiopic letter variants. They are computed through a
// process-wide hook that the search installs; until then they are the text in lower case.
//
// The record is shared between copies (a whole version is held both as one list and by chapter), so a
// copy costs one reference count. Nothing changes a record once made but its search forms, which are
// filled once under a lock: copies on several threads read it safely.

#include <QExplicitlySharedDataPointer>
#include <QHash>
#include <QMetaType>
#include <QString>
#include <atomic>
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

    Verse();
    Verse(QString book, int chapter, int verse, QString text, std::optional<int> verseEnd = std::nullopt,
          std::optional<QString> title = std::nullopt);

    const QString &book() const { return d->book; }
    int chapter() const { return d->chapter; }
    int verse() const { return d->verse; }
    std::optional<int> verseEnd() const { return d->verseEnd; }
    const QString &text() const { return d->text; }
    const std::optional<QString> &title() const { return d->title; }

    int verseEndOrZero() const { return d->verseEnd.value_or(0); }
    QString titleOrEmpty() const { return d->title.value_or(QString()); }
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
        return a.d == b.d
            || (a.d->chapter == b.d->chapter && a.d->verse == b.d->verse && a.d->verseEnd == b.d->verseEnd
                && a.d->book == b.d->book);
    }

private:
    struct Data : QSharedData
    {
        QString book;
        int chapter = 0;
        int verse = 0;
        std::optional<int> verseEnd;
        QString text;
        std::optional<QString> title;
        // Search forms, filled on first read; a set flag is published after its form is written.
        QString normalized;
        QString fuzzyNormalized;
        std::atomic<bool> hasNormalized = false;
        std::atomic<bool> hasFuzzyNormalized = false;
    };
    QExplicitlySharedDataPointer<Data> d;
};

size_t qHash(const Verse &verse, size_t seed = 0) noexcept;

Q_DECLARE_METATYPE(Verse)
