#pragma once
// The state of the study center (StudyCenterSheet.qml): five tabs for one verse (0 the church fathers'
// commentary, 1 Strong's, 2 cross references, 3 the assistant, 4 the version comparison). A tab loads
// its data when it is first shown, and again while its list is empty (nothing found, or the last load
// failed); data once loaded stays while the sheet lives. A missing data file is offered for download
// first; a declined offer ends the load with the tab's "Download required" message. Results that come
// after the sheet went away, or for a Strong's number no longer selected, are dropped.
//
// Book names are shown and converted in the language of the current version ("am", "om", "ti", else
// "en"); the study services are asked with English book names.

#include "models/Verse.h"
#include "widgets/study/CommentaryListModel.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class MainProvider;

namespace StudyCenter {
inline constexpr int tabCount = 5;
int clampTab(int tab);
// The book language of the provider's current version: "am", "om", "ti", else "en".
QString bookLanguage(const MainProvider &provider);
// A target key as a title: "Genesis 1:1", "Genesis 1:1-3", "Genesis 1:31-2:3" across chapters; a key
// that does not read as such is given back unchanged.
QString formatReference(const QString &key, const QString &bookLanguage);
// key -> the passage's verses of the current version in memory, "1. text" lines joined by "\n".
QHash<QString, QString> prepareReferenceTexts(const QList<Verse> &verses, const QString &versionLanguage,
                                              const QStringList &keys);
// The commentary tab's copy text: "A:\n\"Q\"\n— S".
QString commentaryCopyText(const CommentaryEntry &entry);
// The Strong's chip caption: the first rendering of the entry's translation list, else its
// transliteration, else "".
QString englishTranslation(const QVariantMap &entry);
} // namespace StudyCenter

// A word chip of the Strong's tab.
struct StrongChip
{
    QString id;
    QString caption; // the English rendering, "" for none
    QString word;    // the lemma, else the transliteration, else the id
    bool selected = false;

    QString key() const { return id; }
    friend bool operator==(const StrongChip &, const StrongChip &) = default;
};

// A card of the cross-references tab.
struct ReferenceCard
{
    QString target; // the target key
    QString title;
    qint64 votes = 0;
    QString text;
    bool hasText = false;

    QString key() const { return target; }
    friend bool operator==(const ReferenceCard &, const ReferenceCard &) = default;
};

class StudyCenterSheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MainProvider *mainProvider READ mainProvider WRITE setMainProvider NOTIFY changed)
    Q_PROPERTY(Verse verse READ verse WRITE setVerse NOTIFY changed)
    Q_PROPERTY(int initialTab READ initialTab WRITE setInitialTab NOTIFY changed)
    // The item the download dialog opens over.
    Q_PROPERTY(QQuickItem *context READ context WRITE setContext NOTIFY changed)
    Q_PROPERTY(int currentTab READ currentTab WRITE setCurrentTab NOTIFY changed)
    // Whether a tab shown without the user asking (at start, or on a tab change) offers a missing
    // file's download; when not, it ends with the tab's "Download required" message and its button
    // offers it. The reader's study sidebar, renewed on every verse change, does not.
    Q_PROPERTY(bool offerDownloadsUnasked READ offerDownloadsUnasked WRITE setOfferDownloadsUnasked NOTIFY changed)
    Q_PROPERTY(QString reference READ reference NOTIFY changed)

    Q_PROPERTY(CountedListModel *commentaries READ commentaries CONSTANT) // filtered
    Q_PROPERTY(int commentaryCount READ commentaryCount NOTIFY changed)      // before the filter
    Q_PROPERTY(bool isLoadingCommentaries READ isLoadingCommentaries NOTIFY changed)
    Q_PROPERTY(QString commentaryError READ commentaryError NOTIFY changed)
    Q_PROPERTY(QString commentaryFilter READ commentaryFilter WRITE setCommentaryFilter NOTIFY changed)
    // The first lookup's import of the commentary file: whether it runs, and the share of the file walked.
    Q_PROPERTY(bool isImportingCommentaries READ isImportingCommentaries NOTIFY changed)
    Q_PROPERTY(double commentaryImportShare READ commentaryImportShare NOTIFY changed)

    Q_PROPERTY(QStringList strongIds READ strongIds NOTIFY changed)
    // Roles: strongsId, caption, word, selected (StrongChip).
    Q_PROPERTY(CountedListModel *strongChips READ strongChips CONSTANT)
    Q_PROPERTY(QString kjvText READ kjvText NOTIFY changed)
    Q_PROPERTY(bool isLoadingStrongs READ isLoadingStrongs NOTIFY changed)
    Q_PROPERTY(QString strongsError READ strongsError NOTIFY changed)
    Q_PROPERTY(QString selectedStrongId READ selectedStrongId NOTIFY changed)
    Q_PROPERTY(QVariantMap selectedStrongEntry READ selectedStrongEntry NOTIFY changed)
    Q_PROPERTY(bool hasSelectedStrongEntry READ hasSelectedStrongEntry NOTIFY changed)
    Q_PROPERTY(bool isLoadingStrongEntry READ isLoadingStrongEntry NOTIFY changed)

    // Roles: target, title, votes, passageText, hasText (ReferenceCard).
    Q_PROPERTY(CountedListModel *crossReferenceCards READ crossReferenceCards CONSTANT)
    Q_PROPERTY(bool isLoadingCrossReferences READ isLoadingCrossReferences NOTIFY changed)
    Q_PROPERTY(QString crossReferenceError READ crossReferenceError NOTIFY changed)

public:
    // Offers the download of a file under a dialog title; gives the path, or nothing when declined.
    using DownloadOffer = std::function<QFuture<std::optional<QString>>(const QString &fileName, const QString &title)>;

    explicit StudyCenterSheetState(QObject *parent = nullptr);

    MainProvider *mainProvider() const { return m_provider; }
    void setMainProvider(MainProvider *provider);
    Verse verse() const { return m_verse; }
    void setVerse(const Verse &verse);
    int initialTab() const { return m_initialTab; }
    void setInitialTab(int tab);
    QQuickItem *context() const { return m_context; }
    void setContext(QQuickItem *context);
    // Tests: in place of the download dialog.
    void setDownloadOffer(DownloadOffer offer) { m_offer = std::move(offer); }

    bool offerDownloadsUnasked() const { return m_offerDownloadsUnasked; }
    void setOfferDownloadsUnasked(bool offer);
    int currentTab() const { return m_currentTab; }
    void setCurrentTab(int tab);
    QString reference() const;

    CommentaryListModel *commentaries() { return &m_shownCommentaries; }
    int commentaryCount() const { return int(m_commentaries.size()); }
    bool isLoadingCommentaries() const { return m_loadingCommentaries; }
    QString commentaryError() const { return m_commentaryError; }
    QString commentaryFilter() const { return m_commentaryFilter; }
    void setCommentaryFilter(const QString &filter);
    bool isImportingCommentaries() const;
    double commentaryImportShare() const;

    QStringList strongIds() const { return m_strongIds; }
    CountedListModel *strongChips() { return &m_strongChips; }
    QString kjvText() const { return m_kjvText; }
    bool isLoadingStrongs() const { return m_loadingStrongs; }
    QString strongsError() const { return m_strongsError; }
    QString selectedStrongId() const { return m_selectedStrongId; }
    QVariantMap selectedStrongEntry() const { return m_selectedStrongEntry.value_or(QVariantMap()); }
    bool hasSelectedStrongEntry() const { return m_selectedStrongEntry.has_value(); }
    bool isLoadingStrongEntry() const { return m_loadingStrongEntry; }

    CountedListModel *crossReferenceCards() { return &m_referenceCards; }
    bool isLoadingCrossReferences() const { return m_loadingCrossReferences; }
    QString crossReferenceError() const { return m_crossReferenceError; }

    // The English book name of the verse.
    QString englishBook() const;

    // Starts the loads of the current tab (the view calls it once shown).
    Q_INVOKABLE void start();
    Q_INVOKABLE void loadCommentaries();
    Q_INVOKABLE void loadStrongs();
    Q_INVOKABLE void loadCrossReferences();
    // The cross-reference error's Retry: a database that is there but cannot be used is removed first,
    // so that the load offers its download anew.
    Q_INVOKABLE void retryCrossReferences();
    Q_INVOKABLE void selectStrongWord(const QString &id);
    Q_INVOKABLE QString commentaryCopyText(int row) const;

signals:
    void changed();

private:
    void loadTabContent(int tab);
    QFuture<std::optional<QString>> offerDownload(const QString &fileName, const QString &title);
    void refreshCommentaries();
    // The chips and cards follow the state on every change.
    void refreshLists();
    QCoro::Task<> runCommentaryLoad();
    QCoro::Task<> runStrongsLoad();
    QCoro::Task<> runCrossReferenceLoad();
    QCoro::Task<> runCrossReferenceRetry();
    QCoro::Task<> runStrongEntryLoad(QString id);

    QPointer<MainProvider> m_provider;
    QPointer<QQuickItem> m_context;
    DownloadOffer m_offer;
    Verse m_verse;
    int m_initialTab = 0;
    int m_currentTab = 0;
    bool m_started = false;
    bool m_offerDownloadsUnasked = true;
    bool m_loadingUnasked = false; // while a tab's load starts on its own

    QList<CommentaryEntry> m_commentaries;
    CommentaryListModel m_shownCommentaries;
    bool m_loadingCommentaries = false;
    QString m_commentaryError;
    QString m_commentaryFilter;

    QStringList m_strongIds;
    RowListModel<StrongChip> m_strongChips;
    QHash<QString, QVariantMap> m_strongEntries;
    QString m_kjvText;
    bool m_loadingStrongs = false;
    QString m_strongsError;
    QString m_selectedStrongId;
    std::optional<QVariantMap> m_selectedStrongEntry;
    bool m_loadingStrongEntry = false;

    QList<QVariantMap> m_crossReferenceRows;
    QHash<QString, QString> m_referenceTexts;
    RowListModel<ReferenceCard> m_referenceCards;
    bool m_loadingCrossReferences = false;
    bool m_crossReferenceFileMissing = false; // the last load found no file and offered none
    QString m_crossReferenceError;
};
