#pragma once
// The state of the reader's reading-history sheet: the history of the selected version as it was when
// the sheet opened (newest first), the entries matching the search text, and the sheet's actions
// (open an entry, clear the history).
//
// Each entry's "Last read" label follows its place in the whole history, also while a search filter
// shows only some entries.

#include "utils/RowListModel.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class MainProvider;
class PageController;
Q_MOC_INCLUDE("providers/MainProvider.h")
Q_MOC_INCLUDE("utils/PageController.h")

// The entries shown, with the texts of their rows.
struct HistoryEntry
{
    QString chapterKey;
    QString book;
    QString chapterLine;
    QString lastRead;

    QString key() const { return chapterKey; }
    friend bool operator==(const HistoryEntry &, const HistoryEntry &) = default;
};

// Roles: chapterKey, book, chapterLine, lastRead.
class HistoryEntriesModel : public RowListModel<HistoryEntry>
{
public:
    explicit HistoryEntriesModel(QObject *parent = nullptr);
};

class HistorySheetContentState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MainProvider *provider READ provider WRITE setProvider NOTIFY changed)
    Q_PROPERTY(QStringList history READ history WRITE setHistory NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText NOTIFY changed)
    Q_PROPERTY(QStringList filteredHistory READ filteredHistory NOTIFY changed)
    Q_PROPERTY(CountedListModel *entries READ entries CONSTANT)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)       // nothing read yet
    Q_PROPERTY(bool noResults READ noResults NOTIFY changed)   // a search that matches nothing
    Q_PROPERTY(QString resultCountText READ resultCountText NOTIFY changed) // empty without a search

public:
    explicit HistorySheetContentState(QObject *parent = nullptr);

    MainProvider *provider() const { return m_provider; }
    void setProvider(MainProvider *provider);
    // The reader's page controller for the jump (the reading state's when none is set).
    PageController *pageController() const { return m_pageController; }
    void setPageController(PageController *controller);
    const QStringList &history() const { return m_history; }
    void setHistory(const QStringList &history);
    const QString &searchText() const { return m_searchText; }
    const QStringList &filteredHistory() const { return m_filtered; }
    HistoryEntriesModel *entries() const { return m_entries; }
    bool isEmpty() const { return m_history.isEmpty(); }
    bool noResults() const { return m_filtered.isEmpty() && !m_history.isEmpty(); }
    QString resultCountText() const;

    // "Just now", "Recently", "A while ago", "Earlier" or "Long ago" for a place in the history.
    static QString lastReadLabel(qsizetype position);

    // The history of the provider's selected version as it stands now (the settings hub's sheet reads it
    // when its row is tapped).
    Q_INVOKABLE void takeSelectedVersionHistory();
    // The entries of the history whose lower-case form holds the lower-case text (not trimmed).
    Q_INVOKABLE void filterHistory(const QString &text);
    // A tap on an entry: the reader goes to it and the sheet closes; a key that is no longer a
    // chapter of the version shows "Chapter not found: <key>" and the sheet stays.
    Q_INVOKABLE bool openEntry(const QString &chapterKey);
    // A tap on an entry of the settings hub's sheet, which opens a new reader page: the chapter's first
    // loaded verse ({found: true, verse}, verse undefined when the chapter is not loaded), or, for a key
    // that is no longer a chapter of the version, "Chapter not found: <key>" and {found: false}.
    Q_INVOKABLE QVariantMap entryToOpen(const QString &chapterKey);
    // "Clear History" confirmed: the history of the selected version is cleared and the sheet closes.
    Q_INVOKABLE void clearHistory();
    // "Start Reading" of the empty state.
    Q_INVOKABLE void startReading() { emit closeRequested(); }

signals:
    void changed();
    void closeRequested();

private:
    void rebuildEntries();

    QPointer<MainProvider> m_provider;
    QPointer<PageController> m_pageController;
    QStringList m_history;
    QString m_searchText;
    QStringList m_filtered;
    HistoryEntriesModel *m_entries;
};
