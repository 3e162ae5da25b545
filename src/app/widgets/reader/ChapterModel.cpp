#include "widgets/reader/ChapterModel.h"

#include "platform/ProvidedInstance.h"
#include "providers/AudioPlayerProvider.h"
#include "providers/MainProvider.h"
#include "services/AudioSources.h"
#include "services/BookmarkManager.h"
#include "services/CrossReferenceService.h"
#include "utils/FrameScheduler.h"
#include "utils/GeezNumberConverter.h"
#include "utils/ScrollController.h"
#include "utils/StudyVerseKey.h"
#include "widgets/reader/VerseNavigation.h"

#include <numeric>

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

std::optional<QString> headingOfFirstVerse(const QString &text)
{
    const qsizetype separator = text.indexOf(QStringLiteral("::"));
    if (separator >= 0) {
        const QString head = text.left(separator).trimmed();
        const QString rest = text.mid(separator + 2).trimmed();
        const bool named = std::any_of(headingWords.begin(), headingWords.end(), [&head](const QString &word) { return head.contains(word); });
        if (!rest.isEmpty() && (named || head.endsWith(QStringLiteral("።")) || head.endsWith(QStringLiteral("፤"))))
            return head;
    }
    for (const QString &phrase : headingPhrases) {
        const qsizetype at = text.indexOf(phrase);
        if (at < 0 || at + phrase.size() >= text.size())
            continue;
        if (!stripHeadingSeparators(text.mid(at + phrase.size())).isEmpty())
            return text.left(at + phrase.size()).trimmed();
    }
    return std::nullopt;
}

bool coversVerse(const Verse &verse, int number)
{
    return verse.verseEnd() ? verse.verse() <= number && number <= *verse.verseEnd() : verse.verse() == number;
}
} // namespace

ChapterModel::ChapterModel(QObject *parent)
    : QAbstractListModel(parent), m_instanceId(QStringLiteral("chapter-instance-%1").arg(chapterInstanceCounter++))
{
    setMainProvider(ProvidedInstance<MainProvider>::get());
    setAudioPlayer(ProvidedInstance<AudioPlayerProvider>::get());
}

double ChapterModel::pinchFontSize(double startSize, double startDistance, double distance, double currentSize)
{
    if (startDistance < 40 || std::abs(distance - startDistance) < 15)
        return 0;
    const double size = std::clamp(startSize * distance / startDistance, 12.0, 32.0);
    return std::abs(size - currentSize) >= 0.5 ? size : 0;
}

void ChapterModel::setMainProvider(MainProvider *provider)
{
    if (m_provider)
        disconnect(m_provider, nullptr, this, nullptr);
    m_provider = provider;
    if (provider) {
        connect(provider, &MainProvider::marksChanged, this, &ChapterModel::refreshColours);
        connect(provider, &MainProvider::selectionChanged, this, &ChapterModel::refreshSelection);
        connect(provider, &MainProvider::changed, this, &ChapterModel::refreshCrossReferenceBlock);
        connect(provider, &MainProvider::changed, this, &ChapterModel::refreshNotes);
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
    if (key == m_chapterKey)
        return;
    m_chapterKey = key;
    reload();
}

void ChapterModel::setVersionId(const QString &id)
{
    if (id == m_versionId)
        return;
    m_versionId = id;
    reload();
}

void ChapterModel::setPaneId(const QString &id)
{
    if (id == m_paneId)
        return;
    beginResetModel();
    m_paneId = id;
    endResetModel();
    emit chapterChanged();
}

void ChapterModel::setUseGeezNumbers(bool on)
{
    if (on == m_useGeezNumbers)
        return;
    m_useGeezNumbers = on;
    emit labelChanged();
    QList<int> all(m_verses.size());
    std::iota(all.begin(), all.end(), 0);
    changeRows(all, {NumberTextRole, DropCapRole});
}

void ChapterModel::setShowBigChapterNumber(bool on)
{
    if (on == m_showBigChapterNumber)
        return;
    m_showBigChapterNumber = on;
    emit labelChanged();
    if (!m_verses.isEmpty())
        changeRows({0}, {DropCapRole});
}

void ChapterModel::setScrollController(ScrollController *controller)
{
    if (controller == m_scrollController)
        return;
    m_scrollController = controller;
    emit scrollControllerChanged();
}

void ChapterModel::setVerses(const QList<Verse> &verses)
{
    m_versesGiven = true;
    beginResetModel();
    m_verses = verses;
    endResetModel();
    reload();
}

void ChapterModel::setCrossReferenceKeys(const QSet<QString> &keys)
{
    m_crossReferenceKeys = keys;
    m_crossReferenceMarks.clear();
    for (const Verse &verse : std::as_const(m_verses))
        m_crossReferenceMarks << hasCrossReferences(verse);
    QList<int> all(m_verses.size());
    std::iota(all.begin(), all.end(), 0);
    changeRows(all, {HasCrossReferencesRole});
}

void ChapterModel::reload()
{
    beginResetModel();
    m_language = QStringLiteral("en");
    if (m_provider) {
        m_language = m_provider->versionLanguage(m_versionId);
        m_chapterIndex = int(m_provider->chapterKeys().indexOf(m_chapterKey));
    }
    QList<Verse> source = m_verses;
    if (!m_versesGiven) {
        source.clear();
        if (m_provider && m_versionId == m_provider->selectedVersion()) {
            source = m_provider->versesByChapter().value(m_chapterKey);
        } else if (m_provider) {
            const QList<Verse> all = m_provider->versionVerses(m_versionId);
            for (const Verse &verse : all)
                if (verse.chapterKey() == m_chapterKey)
                    source << verse;
        }
    }
    const QHash<int, QString> titles = titlePositions(source);
    m_verses.clear();
    m_headings.clear();
    m_crossReferenceMarks.clear();
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QString heading = titles.value(int(i));
        m_verses << withoutHeading(source.at(i), heading);
        m_headings << heading;
        m_crossReferenceMarks << hasCrossReferences(source.at(i));
    }
    m_colours.clear();
    m_selected.clear();
    m_notes.clear();
    for (const Verse &verse : std::as_const(m_verses)) {
        m_colours << colourOf(verse);
        m_selected << (m_provider && m_provider->selectedVerses().contains(verse));
        m_notes << hasNote(verse);
    }
    m_blockVerse = -1;
    m_cards.clear();
    if (m_provider && m_provider->crossReferenceVerse()) {
        const CrossReferenceVerse &shown = *m_provider->crossReferenceVerse();
        if (shown.versionId == m_versionId && shown.chapterKey == m_chapterKey) {
            for (qsizetype i = 0; i < m_verses.size(); ++i) {
                if (m_verses.at(i).verse() == shown.verse && m_verses.at(i).verseEndOrZero() == shown.verseEnd) {
                    m_blockVerse = int(i);
                    m_cards = m_provider->crossReferencesToShow();
                    break;
                }
            }
        }
    }
    endResetModel();
    VerseNavigationUtil::pruneStaleKeys();
    emit chapterChanged();
    emit labelChanged();
    followAudio();
}

QHash<int, QString> ChapterModel::titlePositions(const QList<Verse> &verses)
{
    QHash<int, QString> positions;
    std::optional<QString> last;
    for (qsizetype i = 0; i < verses.size(); ++i) {
        const Verse &verse = verses.at(i);
        std::optional<QString> candidate = verse.title();
        if (!candidate && verse.verse() == 1)
            candidate = headingOfFirstVerse(verse.text());
        if (!candidate || candidate->isEmpty() || candidate == last)
            continue;
        positions.insert(int(i), *candidate);
        last = candidate;
    }
    return positions;
}

Verse ChapterModel::withoutHeading(const Verse &verse, const QString &heading)
{
    if (heading.isEmpty() || verse.verse() != 1 || !verse.text().contains(heading))
        return verse;
    QString text = verse.text();
    text.remove(text.indexOf(heading), heading.size());
    text = stripHeadingSeparators(text);
    return Verse(verse.book(), verse.chapter(), verse.verse(), text, verse.verseEnd(), heading);
}

QColor ChapterModel::colourOf(const Verse &verse) const
{
    if (!m_provider)
        return Qt::transparent;
    const auto &colours = m_provider->verseColors();
    const QString key = BookmarkManager::verseKey(verse);
    if (colours.contains(key))
        return QColor::fromRgba(colours.value(key));
    // A verse marked only as part of a marked range.
    for (const QString &rangeKey : m_provider->markedVerses().values()) {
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
    const QString word = m_language == QLatin1String("om")                                      ? QStringLiteral("boqonnaa")
                         : (m_language == QLatin1String("ti") || m_language == QLatin1String("am")) ? QStringLiteral("ምዕራፍ")
                                                                                                 : QStringLiteral("Chapter");
    return word + QLatin1Char(' ') + chapterNumberText();
}

int ChapterModel::blockStart() const
{
    return m_blockVerse < 0 ? -1 : m_blockVerse + 1;
}

int ChapterModel::rowOfVerse(int verseIndex) const
{
    const int start = blockStart();
    return start >= 0 && verseIndex >= start ? verseIndex + int(m_cards.size()) : verseIndex;
}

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

int ChapterModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_verses.size() + m_cards.size() + 1);
}

QVariant ChapterModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    if (!index.isValid() || row < 0 || row >= rowCount())
        return {};
    const int verseIndex = verseIndexOfRow(row);
    if (verseIndex < 0) {
        const int start = blockStart();
        const bool card = start >= 0 && row >= start && row < start + m_cards.size();
        switch (role) {
        case KindRole: return card ? QStringLiteral("crossReference") : QStringLiteral("end");
        case CrossReferenceRole: return card ? QVariant(m_cards.at(row - start)) : QVariant();
        case CardIndexRole: return card ? row - start : -1;
        case CardCountRole: return int(m_cards.size());
        case VerseIndexRole: return -1;
        case NoteKeyRole: return QString();
        default: return {};
        }
    }
    const Verse &verse = m_verses.at(verseIndex);
    switch (role) {
    case KindRole: return QStringLiteral("verse");
    case VerseRole: return QVariant::fromValue(verse);
    case HeadingRole: return m_headings.at(verseIndex);
    case NumberTextRole: return numberText(verse);
    case HighlightColorRole: return m_colours.at(verseIndex);
    case SelectedRole: return m_selected.at(verseIndex);
    case AudioActiveRole: return m_audioVerse && coversVerse(verse, *m_audioVerse);
    case HasCrossReferencesRole: return m_crossReferenceMarks.at(verseIndex);
    case DropCapRole:
        return verse.verse() == 1 && m_showBigChapterNumber && !(m_provider && m_provider->isSplitView()) ? chapterNumberText() : QString();
    case RowKeyRole: return VerseNavigationUtil::verseKey(verse, m_instanceId, m_paneId);
    case GlobalIndexRole: return verseIndex + m_chapterIndex * int(m_verses.size());
    case VerseIndexRole: return verseIndex;
    case HasNoteRole: return m_notes.at(verseIndex);
    case NoteKeyRole: return BookmarkManager::verseKey(verse);
    case CardCountRole: return int(m_cards.size());
    default: return {};
    }
}

QHash<int, QByteArray> ChapterModel::roleNames() const
{
    return {{KindRole, "kind"},
            {VerseRole, "verse"},
            {HeadingRole, "heading"},
            {NumberTextRole, "numberText"},
            {HighlightColorRole, "highlightColor"},
            {SelectedRole, "isSelected"},
            {AudioActiveRole, "isAudioActive"},
            {HasCrossReferencesRole, "hasCrossReferences"},
            {DropCapRole, "dropCap"},
            {RowKeyRole, "rowKey"},
            {GlobalIndexRole, "globalIndex"},
            {CrossReferenceRole, "crossReference"},
            {CardIndexRole, "cardIndex"},
            {CardCountRole, "cardCount"},
            {VerseIndexRole, "verseIndex"},
            {HasNoteRole, "hasNote"},
            {NoteKeyRole, "noteKey"}};
}

void ChapterModel::changeRows(const QList<int> &verseIndexes, const QList<int> &roles)
{
    for (int verseIndex : verseIndexes) {
        const QModelIndex at = index(rowOfVerse(verseIndex));
        emit dataChanged(at, at, roles);
    }
}

void ChapterModel::refreshColours()
{
    QList<int> changed;
    for (qsizetype i = 0; i < m_verses.size(); ++i) {
        const QColor colour = colourOf(m_verses.at(i));
        if (colour != m_colours.at(i)) {
            m_colours[i] = colour;
            changed << int(i);
        }
    }
    changeRows(changed, {HighlightColorRole});
}

void ChapterModel::refreshSelection()
{
    QList<int> changed;
    for (qsizetype i = 0; i < m_verses.size(); ++i) {
        const bool selected = m_provider && m_provider->selectedVerses().contains(m_verses.at(i));
        if (selected != m_selected.at(i)) {
            m_selected[i] = selected;
            changed << int(i);
        }
    }
    changeRows(changed, {SelectedRole});
}

bool ChapterModel::hasNote(const Verse &verse) const
{
    return m_provider && m_provider->verseNotes().contains(BookmarkManager::verseKey(verse));
}

// A note saved or deleted shows on its row at once.
void ChapterModel::refreshNotes()
{
    QList<int> changed;
    for (qsizetype i = 0; i < m_verses.size(); ++i) {
        const bool noted = hasNote(m_verses.at(i));
        if (noted != m_notes.at(i)) {
            m_notes[i] = noted;
            changed << int(i);
        }
    }
    changeRows(changed, {HasNoteRole});
}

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
    if (m_blockVerse >= 0 && !m_cards.isEmpty()) {
        beginRemoveRows({}, blockStart(), blockStart() + int(m_cards.size()) - 1);
        m_cards.clear();
        endRemoveRows();
    }
    m_blockVerse = blockVerse;
    if (blockVerse >= 0 && !cards.isEmpty()) {
        beginInsertRows({}, blockStart(), blockStart() + int(cards.size()) - 1);
        m_cards = cards;
        endInsertRows();
    }
}

void ChapterModel::followAudio()
{
    std::optional<int> active;
    bool playing = false;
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
    QList<int> changed;
    for (qsizetype i = 0; i < m_verses.size(); ++i) {
        const bool was = m_audioVerse && coversVerse(m_verses.at(i), *m_audioVerse);
        const bool now = active && coversVerse(m_verses.at(i), *active);
        if (was != now)
            changed << int(i);
    }
    m_audioVerse = active;
    m_audioPlaying = playing;
    const int generation = ++m_followGeneration;
    changeRows(changed, {AudioActiveRole});
    if (!active || !playing)
        return;
    const auto row = std::find_if(m_verses.cbegin(), m_verses.cend(), [&active](const Verse &verse) { return coversVerse(verse, *active); });
    if (row == m_verses.cend())
        return;
    const Verse target = *row;
    QPointer<ChapterModel> self(this);
    FrameScheduler::afterFrame(this, [self, generation, target] {
        const auto stillCurrent = [self, generation] {
            return self && self->m_followGeneration == generation && self->m_scrollController
                   && (!self->m_scrollController->viewItem() || VerseNavigationUtil::isInCurrentRoute(self->m_scrollController->viewItem()));
        };
        if (stillCurrent())
            VerseNavigationUtil::scrollToVerse(self->m_verses, self->m_scrollController, target, 0.25, stillCurrent, self->m_paneId);
    });
}
