/*
 * Turns one chapter of one version into list rows: verses, the cards that follow one of them, and
 * an end row. A new provider, chapter key, version or verse list goes through reload, which picks
 * the verses, moves headings out of their text, fills the rows and resets the list. Signals from
 * the provider and the player lead to narrower refresh methods that change one field of the verse
 * rows or swap the cards. m_blockVerse and m_cards must stay in step with the rows, because the
 * conversion between verse index and row is pure arithmetic on them.
 */
#include "widgets/reader/ChapterModel.h"

#include "l10n/AppMessages.h"
#include "platform/ProvidedInstance.h"
#include "platform/SetIfChanged.h"
#include "providers/AudioPlayerProvider.h"
#include "providers/MainProvider.h"
#include "services/AudioSources.h"
#include "services/BookmarkManager.h"
#include "services/CrossReferenceService.h"
#include "utils/FrameScheduler.h"
#include "utils/GeezNumberConverter.h"
#include "utils/ScrollController.h"
#include "utils/StudyVerseKey.h"
#include "utils/VerseNavigation.h"


namespace {
int chapterInstanceCounter = 0;

const QStringList headingWords{"መዝሙር", "ጸሎት", "ትምህርት", "ጽሕፈት", "እርገት", "አለቃ", "ምስጋና", "ሰሎሞን", "ሙሴ", "ዳዊት"};
const QStringList headingPhrases{"የዳዊት መዝሙር።", "መዝሙር።", "የዳዊት ጸሎት።", "ጸሎት።", "ትምህርት።", "የምስጋና መዝሙር።",
                                 "መዝሙርና ምስጋና።", "የጽሕፈት መዝሙር።"};

// Drops leading "፤", "::" and blanks, trimming after each ("::" goes whole, not one colon of it).
QString stripHeadingSeparators(QString text)
{
    text = text.trimmed();
    for (;;) {
        if (text.startsWith(QStringLiteral("::")))
            text = text.mid(2).trimmed();
        else if (!text.isEmpty() && (text.startsWith(QStringLiteral("፤")) || text.front().isSpace()))
            text = text.mid(1).trimmed();
        else
            return text;
    }
}

// Tries the "::" separator first, then the known phrases. Either way a heading counts only if text
// is left after it, so a verse made of nothing but a phrase such as "መዝሙር።" stays a verse.
std::optional<QString> headingOfFirstVerse(const QString &text)
{
    const qsizetype separator = text.indexOf(QStringLiteral("::"));
    if (separator >= 0) {
        const QString head = text.left(separator).trimmed();
        const QString rest = text.mid(separator + 2).trimmed();
        // Text before "::" is not a heading by position alone: it must contain a heading word or
        // end in "።" or "፤". With "::" at the very start the head is empty, fails all three tests,
        // and the phrases below are tried.
        const bool named = std::any_of(headingWords.begin(), headingWords.end(), [&head](const QString &word) { return head.contains(word); });
        if (!rest.isEmpty() && (named || head.endsWith(QStringLiteral("።")) || head.endsWith(QStringLiteral("፤"))))
            return head;
    }
    for (const QString &phrase : headingPhrases) {
        // The phrases are tried in list order and may match past the start of the text; whatever
        // stands before the match becomes part of the heading.
        const qsizetype at = text.indexOf(phrase);
        if (at < 0 || at + phrase.size() >= text.size())
            continue;
        // A remainder of separators and blanks alone counts as no verse text.
        if (!stripHeadingSeparators(text.mid(at + phrase.size())).isEmpty())
            return text.left(at + phrase.size()).trimmed();
    }
    return std::nullopt;
}

// A verse holding 3 to 5 covers 3, 4 and 5; one without an end covers just its own number.
bool coversVerse(const Verse &verse, int number)
{
    return verse.verseEnd() ? verse.verse() <= number && number <= *verse.verseEnd() : verse.verse() == number;
}
} // namespace

// A verse's key holds its index and none of its state, so a new colour or selection leaves it the
// same. A card's key joins position and target, which keeps two cards to the same target apart.
QString ChapterRow::key() const
{
    if (kind == u"verse")
        return QStringLiteral("verse/") + QString::number(verseIndex);
    if (kind == u"crossReference")
        return QStringLiteral("card/%1/").arg(cardIndex) + crossReference.value(QStringLiteral("to_verse")).toString();
    return kind;
}

// Some roles are worked out from members of the model and not from the row: numberText, dropCap,
// rowKey, globalIndex, cardCount. Changing such a member leaves the rows equal, so the setter has
// to reread the role or reset the rows itself. A verseIndex or cardIndex of -1 marks a row of
// another kind, for which the roles of verses or cards give an empty value.
ChapterModel::ChapterModel(QObject *parent)
    : RowListModel(
          {
              {"kind", &ChapterRow::kind},
              {"verse",
               [](const ChapterRow &row) { return row.verseIndex < 0 ? QVariant() : QVariant::fromValue(row.verse); }},
              {"heading", &ChapterRow::heading},
              {"numberText",
               [this](const ChapterRow &row) { return row.verseIndex < 0 ? QString() : numberText(row.verse); }},
              {"highlightColor", &ChapterRow::highlightColor},
              {"isSelected", &ChapterRow::selected},
              {"isAudioActive", &ChapterRow::audioActive},
              {"hasCrossReferences", &ChapterRow::hasCrossReferences},
              {"dropCap",
               [this](const ChapterRow &row) {
                   return row.verseIndex >= 0 && row.verse.verse() == 1 && m_showBigChapterNumber
                                  && !(m_provider && m_provider->isSplitView())
                              ? chapterNumberText()
                              : QString();
               }},
              {"rowKey",
               [this](const ChapterRow &row) {
                   return row.verseIndex < 0 ? QString()
                                             : VerseNavigationUtil::verseKey(row.verse, m_instanceId, m_paneId);
               }},
              {"globalIndex",
               [this](const ChapterRow &row) {
                   // With chapter index 2 and 30 verses here, the verse at index 4 gets 4 + 2 * 30
                   // = 64.
                   return row.verseIndex < 0 ? QVariant() : QVariant(row.verseIndex + m_chapterIndex * int(m_verses.size()));
               }},
              {"crossReference",
               [](const ChapterRow &row) { return row.cardIndex < 0 ? QVariant() : QVariant(row.crossReference); }},
              {"cardIndex", &ChapterRow::cardIndex},
              {"cardCount", [this](const ChapterRow &) { return int(m_cards.size()); }},
              {"verseIndex", &ChapterRow::verseIndex},
              {"hasNote", &ChapterRow::hasNote},
              {"noteKey",
               [](const ChapterRow &row) {
                   return row.verseIndex < 0 ? QString() : BookmarkManager::verseKey(row.verse);
               }},
          },
          parent),
      m_instanceId(QStringLiteral("chapter-instance-%1").arg(chapterInstanceCounter++))
{
    setMainProvider(ProvidedInstance<MainProvider>::get());
    setAudioPlayer(ProvidedInstance<AudioPlayerProvider>::get());
}

// From size 16, fingers going from 100 to 150 apart give 16 * 150 / 100 = 24, and going to 300
// gives 48, held to 32. Going to 110 moved only 10 and gives 0. The check on the start distance
// also keeps the division away from zero.
double ChapterModel::pinchFontSize(double startSize, double startDistance, double distance, double currentSize)
{
    if (startDistance < 40 || std::abs(distance - startDistance) < 15)
        return 0;
    const double size = std::clamp(startSize * distance / startDistance, 12.0, 32.0);
    return std::abs(size - currentSize) >= 0.5 ? size : 0;
}

// Marks and notes are objects of their own with their own signals, so the old provider needs three
// disconnects. Leaving one out would let the old provider keep refreshing this model.
void ChapterModel::setMainProvider(MainProvider *provider)
{
    if (m_provider) {
        disconnect(m_provider, nullptr, this, nullptr);
        disconnect(&m_provider->marks(), nullptr, this, nullptr);
        disconnect(&m_provider->notes(), nullptr, this, nullptr);
    }
    m_provider = provider;
    if (provider) {
        connect(&provider->marks(), &MarkStore::marksChanged, this, &ChapterModel::refreshColours);
        connect(provider, &MainProvider::selectionChanged, this, &ChapterModel::refreshSelection);
        // This signal is not specific to cross references; refreshCrossReferenceBlock compares
        // before it touches the rows.
        connect(provider, &MainProvider::changed, this, &ChapterModel::refreshCrossReferenceBlock);
        connect(&provider->notes(), &NoteStore::notesChanged, this, &ChapterModel::refreshNotes);
    }
    reload();
}

void ChapterModel::setAudioPlayer(AudioPlayerProvider *audio)
{
    if (m_audio)
        disconnect(m_audio, nullptr, this, nullptr);
    m_audio = audio;
    if (audio)
        connect(audio, &AudioPlayerProvider::changed, this, &ChapterModel::followAudio);
    followAudio();
}

void ChapterModel::setChapterKey(const QString &key)
{
    if (setIfChanged(m_chapterKey, key))
        reload();
}

// The version decides the language, the verses, the marks' context and whether the audio belongs
// here, so all rows are built again.
void ChapterModel::setVersionId(const QString &id)
{
    if (setIfChanged(m_versionId, id))
        reload();
}

void ChapterModel::setPaneId(const QString &id)
{
    if (!setIfChanged(m_paneId, id))
        return;
    // The pane is not stored in ChapterRow, so comparing rows would find no difference; the reset
    // makes views read rowKey again.
    resetRows(rows()); // the rows' keys for navigation name the pane
    emit chapterChanged();
}

void ChapterModel::setUseGeezNumbers(bool on)
{
    if (!setIfChanged(m_useGeezNumbers, on))
        return;
    emit labelChanged();
    reread({"numberText", "dropCap"});
}

void ChapterModel::setShowBigChapterNumber(bool on)
{
    if (!setIfChanged(m_showBigChapterNumber, on))
        return;
    emit labelChanged();
    reread({"dropCap"});
}

void ChapterModel::setScrollController(ScrollController *controller)
{
    if (setIfChanged(m_scrollController, controller))
        emit scrollControllerChanged();
}

void ChapterModel::setVerses(const QList<Verse> &verses)
{
    // From here on reload uses the given list, even an empty one, whatever chapter or version is
    // set later.
    m_versesGiven = true;
    m_verses = verses;
    reload();
}

void ChapterModel::setCrossReferenceKeys(const QSet<QString> &keys)
{
    m_crossReferenceKeys = keys;
    changeVerseRows([this](ChapterRow &row) { row.hasCrossReferences = hasCrossReferences(row.verse); });
}

// Builds everything from the current members, in an order that matters: language first, since
// cross-reference keys and the audio check use it, then verses, headings, block and rows, and the
// audio last.
void ChapterModel::reload()
{
    m_language = QStringLiteral("en");
    if (m_provider) {
        m_language = m_provider->versionLanguage(m_versionId);
        m_chapterIndex = int(m_provider->chapterKeys().indexOf(m_chapterKey));
    }
    QList<Verse> source = m_verses;
    if (!m_versesGiven) {
        source.clear();
        // The selected version's verses are at hand by chapter; for another version, as in a
        // second pane, they are filtered out of the whole text.
        if (m_provider && m_versionId == m_provider->selectedVersion()) {
            source = m_provider->versesByChapter().value(m_chapterKey);
        } else if (m_provider) {
            const QList<Verse> all = m_provider->versionVerses(m_versionId);
            for (const Verse &verse : all)
                if (verse.chapterKey() == m_chapterKey)
                    source << verse;
        }
    }
    // Headings are found before m_verses is filled, because withoutHeading takes out the very text
    // they are recognised by.
    const QHash<int, QString> titles = titlePositions(source);
    m_verses.clear();
    for (qsizetype i = 0; i < source.size(); ++i)
        m_verses << withoutHeading(source.at(i), titles.value(int(i)));
    m_blockVerse = -1;
    m_cards.clear();
    if (m_provider && m_provider->crossReferenceVerse()) {
        const CrossReferenceVerse &shown = *m_provider->crossReferenceVerse();
        if (shown.versionId == m_versionId && shown.chapterKey == m_chapterKey) {
            for (qsizetype i = 0; i < m_verses.size(); ++i) {
                // Both ends must match: a block shown for verse 3 alone does not attach to a
                // joined verse 3-5.
                if (m_verses.at(i).verse() == shown.verse && m_verses.at(i).verseEndOrZero() == shown.verseEnd) {
                    m_blockVerse = int(i);
                    m_cards = m_provider->crossReferencesToShow();
                    break;
                }
            }
        }
    }
    // The verse rows: the heading above each, its mark, selection and cross-reference mark.
    QList<ChapterRow> verseRows;
    verseRows.reserve(m_verses.size());
    for (qsizetype i = 0; i < m_verses.size(); ++i) {
        ChapterRow row;
        row.kind = QStringLiteral("verse");
        row.verse = m_verses.at(i);
        row.verseIndex = int(i);
        row.heading = titles.value(int(i));
        row.highlightColor = colourOf(row.verse);
        row.selected = m_provider && m_provider->selectedVerses().contains(row.verse);
        // m_audioVerse may still belong to the previous chapter at this point; followAudio at the
        // end checks it against the new one and clears the outline if it does not apply.
        row.audioActive = m_audioVerse && coversVerse(row.verse, *m_audioVerse);
        row.hasCrossReferences = hasCrossReferences(source.at(i));
        row.hasNote = hasNote(row.verse);
        verseRows << row;
    }
    resetRows(withBlock(verseRows, m_blockVerse, m_cards));
    VerseNavigationUtil::pruneStaleKeys();
    emit chapterChanged();
    emit labelChanged();
    followAudio();
}

QList<ChapterRow> ChapterModel::verseRows() const
{
    QList<ChapterRow> verses;
    verses.reserve(m_verses.size());
    for (const ChapterRow &row : rows())
        if (row.verseIndex >= 0)
            verses << row;
    return verses;
}

// Cards and the end row keep the default verseIndex of -1, by which verseRows and changeVerseRows
// tell them from verses. A blockVerse of -1 equals no index, so no cards are added.
QList<ChapterRow> ChapterModel::withBlock(const QList<ChapterRow> &verseRows, int blockVerse,
                                          const QList<QVariantMap> &cards)
{
    QList<ChapterRow> next;
    next.reserve(verseRows.size() + cards.size() + 1);
    for (qsizetype i = 0; i < verseRows.size(); ++i) {
        next << verseRows.at(i);
        if (i == blockVerse)
            for (qsizetype card = 0; card < cards.size(); ++card) {
                ChapterRow row;
                row.kind = QStringLiteral("crossReference");
                row.crossReference = cards.at(card);
                row.cardIndex = int(card);
                next << row;
            }
    }
    next << ChapterRow{QStringLiteral("end")};
    return next;
}

// Works on a copy and hands it to setRows, so `change` may set fields freely but must leave
// verseIndex and the order of rows alone.
template<typename Change>
void ChapterModel::changeVerseRows(Change change)
{
    QList<ChapterRow> next = rows();
    for (ChapterRow &row : next)
        if (row.verseIndex >= 0)
            change(row);
    setRows(std::move(next));
}

// Only a repeat of the last heading shown is dropped, with or without untitled verses between.
// Titles A, A, none, A, B, A give headings at 0, 4 and 5.
QHash<int, QString> ChapterModel::titlePositions(const QList<Verse> &verses)
{
    QHash<int, QString> positions;
    std::optional<QString> last;
    for (qsizetype i = 0; i < verses.size(); ++i) {
        const Verse &verse = verses.at(i);
        std::optional<QString> candidate = verse.title();
        // A title of the verse's own wins, even an empty one; the text is searched only when there
        // is none.
        if (!candidate && verse.verse() == 1)
            candidate = headingOfFirstVerse(verse.text());
        if (!candidate || candidate->isEmpty() || candidate == last)
            continue;
        positions.insert(int(i), *candidate);
        last = candidate;
    }
    return positions;
}

// For "መዝሙር። :: text" the heading "መዝሙር።" is cut out, then the "::" left in front goes too. A
// title that does not occur in the text leaves the verse as it is. The heading is handed to the
// new Verse.
Verse ChapterModel::withoutHeading(const Verse &verse, const QString &heading)
{
    if (heading.isEmpty() || verse.verse() != 1 || !verse.text().contains(heading))
        return verse;
    QString text = verse.text();
    text.remove(text.indexOf(heading), heading.size());
    text = stripHeadingSeparators(text);
    return Verse(verse.book(), verse.chapter(), verse.verse(), text, verse.verseEnd(), heading);
}

// A colour stored under the verse's own key wins over any range it lies in.
QColor ChapterModel::colourOf(const Verse &verse) const
{
    if (!m_provider)
        return Qt::transparent;
    const auto &colours = m_provider->marks().verseColors();
    const QString key = BookmarkManager::verseKey(verse);
    if (colours.contains(key))
        return QColor::fromRgba(colours.value(key));
    // A verse marked only as part of a marked range.
    for (const QString &rangeKey : m_provider->marks().markedVerses().values()) {
        // A range key reads book-chapter-first-last: one ending in "-1-3-5" covers verses 3 to 5
        // of chapter 1. Keys with fewer parts or unreadable numbers are passed over, and the first
        // range that covers the verse decides, even if it has no colour.
        const QStringList parts = rangeKey.split(QLatin1Char('-'));
        if (parts.size() < 4 || parts.at(0) != verse.book() || parts.at(1) != QString::number(verse.chapter()))
            continue;
        const auto first = StudyVerseKey::readNumber(parts.at(2));
        const auto last = StudyVerseKey::readNumber(parts.at(3));
        if (first && last && *first <= verse.verse() && verse.verse() <= *last)
            return colours.contains(rangeKey) ? QColor::fromRgba(colours.value(rangeKey)) : QColor(Qt::transparent);
    }
    return Qt::transparent;
}

// The keys are written per language, so the lookup key must use the same one: "am", "om" and "ti"
// stand for themselves and every other language is looked up as "en".
bool ChapterModel::hasCrossReferences(const Verse &verse) const
{
    if (m_crossReferenceKeys.isEmpty())
        return false;
    static const QStringList studyLanguages{"am", "om", "ti"};
    const QString language = studyLanguages.contains(m_language) ? m_language : QStringLiteral("en");
    return CrossReferenceService::hasCrossReferenceForVerse(m_crossReferenceKeys,
                                                            StudyVerseKey::of(verse.book(), verse.chapter(), verse.verse(), language));
}

QString ChapterModel::numberText(const Verse &verse) const
{
    const bool geez = m_useGeezNumbers && m_language == QLatin1String("am");
    const auto write = [geez](int number) { return geez ? GeezNumberConverter::toGeez(number) : QString::number(number); };
    return verse.verseEnd() ? write(verse.verse()) + QLatin1Char('-') + write(*verse.verseEnd()) : write(verse.verse());
}

// The book's name may contain spaces, so the number is what follows the last one: "ኦሪት ዘፍጥረት 1"
// gives "1". If it cannot be read as a number it is returned as it stands.
QString ChapterModel::chapterNumberText() const
{
    const QString number = m_chapterKey.section(QLatin1Char(' '), -1);
    if (m_useGeezNumbers && m_language == QLatin1String("am")) {
        const auto value = StudyVerseKey::readNumber(number);
        if (value)
            return GeezNumberConverter::toGeez(*value);
    }
    return number;
}

QString ChapterModel::chapterLabel() const
{
    return AppMessages::lookup(m_language, QStringLiteral("reader_chapter"), {{QStringLiteral("number"), chapterNumberText()}});
}

int ChapterModel::blockStart() const
{
    return m_blockVerse < 0 ? -1 : m_blockVerse + 1;
}

// With three cards after verse index 4 the block starts at row 5: verse index 4 stays at row 4 and
// verse index 5 moves to row 8.
int ChapterModel::rowOfVerse(int verseIndex) const
{
    const int start = blockStart();
    return start >= 0 && verseIndex >= start ? verseIndex + int(m_cards.size()) : verseIndex;
}

// The reverse of rowOfVerse. With three cards after verse index 4, rows 5 to 7 are cards and give
// -1, row 8 gives 5. The end row gives -1 as well.
int ChapterModel::verseIndexOfRow(int row) const
{
    const int start = blockStart();
    const int cards = int(m_cards.size());
    if (start < 0 || row < start)
        return row < m_verses.size() ? row : -1;
    if (row < start + cards)
        return -1;
    return row - cards < m_verses.size() ? row - cards : -1;
}

void ChapterModel::refreshColours()
{
    changeVerseRows([this](ChapterRow &row) { row.highlightColor = colourOf(row.verse); });
}

void ChapterModel::refreshSelection()
{
    changeVerseRows([this](ChapterRow &row) {
        row.selected = m_provider && m_provider->selectedVerses().contains(row.verse);
    });
}

bool ChapterModel::hasNote(const Verse &verse) const
{
    // The same key as the noteKey role, so the mark on a row and the note opened from it agree.
    return m_provider && m_provider->notes().notes().contains(BookmarkManager::verseKey(verse));
}

// A note saved or deleted shows on its row at once.
void ChapterModel::refreshNotes()
{
    changeVerseRows([this](ChapterRow &row) { row.hasNote = hasNote(row.verse); });
}

// Finds the block by the same match as reload, but keeps the verse rows.
void ChapterModel::refreshCrossReferenceBlock()
{
    int blockVerse = -1;
    QList<QVariantMap> cards;
    if (m_provider && m_provider->crossReferenceVerse()) {
        const CrossReferenceVerse &shown = *m_provider->crossReferenceVerse();
        if (shown.versionId == m_versionId && shown.chapterKey == m_chapterKey) {
            for (qsizetype i = 0; i < m_verses.size(); ++i)
                if (m_verses.at(i).verse() == shown.verse && m_verses.at(i).verseEndOrZero() == shown.verseEnd) {
                    blockVerse = int(i);
                    cards = m_provider->crossReferencesToShow();
                    break;
                }
        }
    }
    if (blockVerse == m_blockVerse && cards == m_cards)
        return;
    // The old cards go, then the new ones come: two splices, never a reset that would lose the scroll.
    const QList<ChapterRow> verses = verseRows();
    // Emptied before the rows change, so that rowOfVerse adds no offset while the list has no
    // cards. For the same reason the new block is stored before the second setRows.
    m_cards.clear();
    setRows(withBlock(verses, -1, {}));
    m_blockVerse = blockVerse;
    m_cards = cards;
    setRows(withBlock(verses, blockVerse, cards));
}

// Works out which verse is heard here and, if that or the playing state changed, moves the
// outline. Scrolling needs both an active verse and playback: pausing keeps the outline without
// scrolling, and resuming on the same verse scrolls to it again.
void ChapterModel::followAudio()
{
    std::optional<int> active;
    bool playing = false;
    // The player must be on this very chapter, in the recording that goes with this version, and
    // this pane must show the selected version; a second pane with another version gets no
    // outline.
    if (m_audio && m_provider && m_versionId == m_provider->selectedVersion() && m_audio->currentBook()
        && m_audio->currentChapter()
        && m_chapterKey == *m_audio->currentBook() + QLatin1Char(' ') + QString::number(*m_audio->currentChapter())
        && audioVersionForBible(m_versionId, m_language) == m_audio->version()
        // With the player bar closed the outline shows only while the chapter is still heard.
        && (m_audio->isExpanded() || m_audio->isPlaying())) {
        active = m_audio->activeVerse();
        playing = m_audio->isPlaying();
    }
    if (active == m_audioVerse && playing == m_audioPlaying)
        return;
    m_audioVerse = active;
    m_audioPlaying = playing;
    // Each change takes a new number, which makes any scroll still waiting from an earlier one
    // give up.
    const int generation = ++m_followGeneration;
    changeVerseRows([&active](ChapterRow &row) { row.audioActive = active && coversVerse(row.verse, *active); });
    if (!active || !playing)
        return;
    const auto row = std::find_if(m_verses.cbegin(), m_verses.cend(), [&active](const Verse &verse) { return coversVerse(verse, *active); });
    if (row == m_verses.cend())
        return;
    const Verse target = *row;
    QPointer<ChapterModel> self(this);
    // The scroll waits for a frame, so the model may be gone or the audio further on by then.
    // Everything is therefore captured by value, the model through a QPointer. stillCurrent is
    // checked before the scroll starts and passed along so that it can be asked again.
    FrameScheduler::afterFrame(this, [self, generation, target] {
        const auto stillCurrent = [self, generation] {
            return self && self->m_followGeneration == generation && self->m_scrollController
                   && (!self->m_scrollController->viewItem() || VerseNavigationUtil::isInCurrentRoute(self->m_scrollController->viewItem()));
        };
        if (stillCurrent())
            VerseNavigationUtil::scrollToVerse(self->m_verses, self->m_scrollController, target, 0.25, stillCurrent, self->m_paneId);
    });
}
