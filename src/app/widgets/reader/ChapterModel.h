#pragma once
// The rows of one chapter list: a verse row per verse (with the heading shown above it), the cards of
// the cross references shown after their verse, and an empty last item. The title header and the
// bottom spacer belong to the list view.
//
// Row data is computed once per chapter (headings, mark colours, cross-reference marks) and kept; a
// mark, a selection or the audio verse changes dataChanged for the rows it touches only. The block of
// cross references follows the verse MainProvider names, never a position decoded with this chapter's
// verse count.
//
//     ChapterModel { chapterKey: "ኦሪት ዘፍጥረት 1"; versionId: "AMH"; paneId: "main" }

#include "models/Verse.h"
#include "utils/RowListModel.h"
#include "utils/ScrollController.h"

#include <QColor>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>
#include <optional>

class AudioPlayerProvider;
class MainProvider;

// One row: a verse, a card of the cross-reference block, or the end.
struct ChapterRow
{
    QString kind; // "verse", "crossReference", "end"
    Verse verse;
    int verseIndex = -1;
    QString heading; // shown above the row, "" for none
    QColor highlightColor{Qt::transparent}; // transparent when not marked
    bool selected = false;
    bool audioActive = false;
    bool hasCrossReferences = false;
    bool hasNote = false;
    QVariantMap crossReference; // the card's {"to_verse", "votes"}
    int cardIndex = -1;

    QString key() const;
    friend bool operator==(const ChapterRow &, const ChapterRow &) = default;
};

// Roles: kind, verse, heading, numberText, highlightColor, isSelected, isAudioActive, hasCrossReferences,
// dropCap (the chapter number over verse 1, else ""), rowKey, globalIndex, crossReference, cardIndex,
// cardCount, verseIndex, hasNote, noteKey (the verse's key in the user's notes and marks).
class ChapterModel : public RowListModel<ChapterRow>
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString chapterKey READ chapterKey WRITE setChapterKey NOTIFY chapterChanged)
    Q_PROPERTY(QString versionId READ versionId WRITE setVersionId NOTIFY chapterChanged)
    Q_PROPERTY(QString paneId READ paneId WRITE setPaneId NOTIFY chapterChanged)
    Q_PROPERTY(QString instanceId READ instanceId CONSTANT)
    Q_PROPERTY(QString language READ language NOTIFY chapterChanged)
    Q_PROPERTY(QString chapterLabel READ chapterLabel NOTIFY labelChanged)
    Q_PROPERTY(bool useGeezNumbers READ useGeezNumbers WRITE setUseGeezNumbers NOTIFY labelChanged)
    Q_PROPERTY(bool showBigChapterNumber READ showBigChapterNumber WRITE setShowBigChapterNumber NOTIFY labelChanged)
    Q_PROPERTY(ScrollController *scrollController READ scrollController WRITE setScrollController NOTIFY scrollControllerChanged)
    Q_PROPERTY(int verseCount READ verseCount NOTIFY chapterChanged)

public:
    explicit ChapterModel(QObject *parent = nullptr);

    // The provider defaults to the one the start-up provides; the audio player is optional.
    void setMainProvider(MainProvider *provider);
    void setAudioPlayer(AudioPlayerProvider *audio);

    const QString &chapterKey() const { return m_chapterKey; }
    void setChapterKey(const QString &key);
    const QString &versionId() const { return m_versionId; }
    void setVersionId(const QString &id);
    const QString &paneId() const { return m_paneId; }
    void setPaneId(const QString &id);
    const QString &instanceId() const { return m_instanceId; }
    const QString &language() const { return m_language; }
    QString chapterLabel() const;
    bool useGeezNumbers() const { return m_useGeezNumbers; }
    void setUseGeezNumbers(bool on);
    bool showBigChapterNumber() const { return m_showBigChapterNumber; }
    void setShowBigChapterNumber(bool on);
    ScrollController *scrollController() const { return m_scrollController; }
    void setScrollController(ScrollController *controller);
    int verseCount() const { return int(m_verses.size()); }
    // The verses shown (a verse whose text opened with its heading without it); a list set here
    // replaces the provider's.
    const QList<Verse> &verses() const { return m_verses; }
    void setVerses(const QList<Verse> &verses);
    // The study verse keys that have cross references (held by the reader).
    void setCrossReferenceKeys(const QSet<QString> &keys);

    // The model row of the verse at the index (past the cross-reference block when after it).
    Q_INVOKABLE int rowOfVerse(int verseIndex) const;
    Q_INVOKABLE int verseIndexOfRow(int row) const;
    // The verse the audio plays in this chapter, 0 for none.
    int audioVerse() const { return m_audioVerse.value_or(0); }

    // The reading font size a pinch asks for: the size at its start scaled by the fingers' distance,
    // within 12 to 32. 0 (no change) for fingers that started under 40 apart, moved under 15, or a size
    // within 0.5 of the current one.
    Q_INVOKABLE static double pinchFontSize(double startSize, double startDistance, double distance, double currentSize);

    // The heading above each verse (index -> heading) by the chapter's own titles and, for verse 1, the
    // heading words and phrases its text may open with; a repeated heading shows once.
    static QHash<int, QString> titlePositions(const QList<Verse> &verses);
    // Verse 1 without the heading its text opens with.
    static Verse withoutHeading(const Verse &verse, const QString &heading);

signals:
    void chapterChanged();
    void labelChanged();
    void scrollControllerChanged();

private:
    void reload();
    void refreshColours();
    void refreshSelection();
    void refreshNotes();
    bool hasNote(const Verse &verse) const;
    void refreshCrossReferenceBlock();
    void followAudio();
    // The rows again with each verse row changed by `change` (cards and the end as they are).
    template<typename Change>
    void changeVerseRows(Change change);
    QList<ChapterRow> verseRows() const;
    // The verse rows with the cards of the block after the verse at blockVerse (-1: none), and the end.
    static QList<ChapterRow> withBlock(const QList<ChapterRow> &verseRows, int blockVerse,
                                       const QList<QVariantMap> &cards);
    QColor colourOf(const Verse &verse) const;
    QString numberText(const Verse &verse) const;
    QString chapterNumberText() const;
    bool hasCrossReferences(const Verse &verse) const;
    int blockStart() const; // the model row after the block's verse, -1 without a block

    QPointer<MainProvider> m_provider;
    QPointer<AudioPlayerProvider> m_audio;
    QPointer<ScrollController> m_scrollController;
    QString m_chapterKey;
    QString m_versionId;
    QString m_paneId = QStringLiteral("main");
    QString m_instanceId;
    QString m_language = QStringLiteral("en");
    bool m_useGeezNumbers = false;
    bool m_showBigChapterNumber = false;
    bool m_versesGiven = false;

    QSet<QString> m_crossReferenceKeys;
    QList<Verse> m_verses;
    int m_chapterIndex = -1;
    int m_blockVerse = -1; // the verse index the block follows, -1 without one
    QList<QVariantMap> m_cards;
    std::optional<int> m_audioVerse;
    bool m_audioPlaying = false;
    int m_followGeneration = 0;
};
