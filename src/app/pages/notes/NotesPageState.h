#pragma once
// The state of the notes page: every verse note with a search, one folder or one tag filter (never
// both) and four orders; a note is shared, deleted or opened in the note editor, and the visible
// notes are exported together through ShareService. Every change of the notes (NoteStore) shows at once.
// Creating the state counts the day for the reading streak.

#include "models/NoteMetadata.h"
#include "services/NoteStore.h"
#include "utils/NoteReference.h"
#include "utils/RowListModel.h"
#include "widgets/common/ChipListModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <optional>

// One listed note.
struct NoteItem
{
    QString key;
    QString text;
    std::optional<NoteMetadata> metadata;
    std::optional<NoteReference> reference;
};

// One row of the list: what the note card shows.
struct NoteRow
{
    QString noteKey;
    QString title;
    QString reference; // the reference label, or the key when it names no verse
    QString text;
    bool hasMetadata = false;
    QString folder;
    QStringList tags;
    QString updatedLabel; // "Mar 5, 2024"
    bool canEdit = false; // the key names a verse

    QString key() const { return noteKey; }
    friend bool operator==(const NoteRow &, const NoteRow &) = default;
};

// Roles: noteKey, title, reference, text, hasMetadata, folder, tags, updatedLabel, canEdit.
class NoteListModel : public RowListModel<NoteRow>
{
public:
    explicit NoteListModel(QObject *parent = nullptr);
};

class NotesPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(NoteStore *noteStore READ noteStore WRITE setNoteStore NOTIFY noteStoreChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY filterChanged)
    Q_PROPERTY(QString folderFilter READ folderFilter NOTIFY filterChanged)
    Q_PROPERTY(QString tagFilter READ tagFilter NOTIFY filterChanged)
    // "All notes" is selected when neither filter is set.
    Q_PROPERTY(bool hasFilter READ hasFilter NOTIFY filterChanged)
    Q_PROPERTY(Sort sort READ sort WRITE setSort NOTIFY filterChanged)
    // The sort menu's labels, in the order of Sort.
    Q_PROPERTY(QStringList sortLabels READ sortLabels CONSTANT)
    // Some note exists (else the page shows its empty state).
    Q_PROPERTY(bool hasNotes READ hasNotes NOTIFY listChanged)
    Q_PROPERTY(CountedListModel *notes READ notes CONSTANT)
    // Folder chips, then tag chips, each in character-code order; "All notes" is the view's own.
    Q_PROPERTY(CountedListModel *chips READ chips CONSTANT)

public:
    enum class Sort { Updated, Created, Scripture, Title };
    Q_ENUM(Sort)

    explicit NotesPageState(QObject *parent = nullptr);

    NoteStore *noteStore() const { return m_store; }
    void setNoteStore(NoteStore *store);
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    QString folderFilter() const { return m_folderFilter; }
    QString tagFilter() const { return m_tagFilter; }
    bool hasFilter() const { return !m_folderFilter.isEmpty() || !m_tagFilter.isEmpty(); }
    Sort sort() const { return m_sort; }
    void setSort(Sort sort);
    static QStringList sortLabels();
    bool hasNotes() const { return m_hasNotes; }
    NoteListModel *notes() const { return m_notes; }
    ChipListModel *chips() const { return m_chips; }

    // A chip was tapped: its filter is set, or cleared when it was set; the other filter is cleared.
    Q_INVOKABLE void toggleFolder(const QString &folder);
    Q_INVOKABLE void toggleTag(const QString &tag);
    Q_INVOKABLE void clearFilters();
    // "Share" of one note, and the export of the visible notes ("Export visible notes").
    Q_INVOKABLE void shareNote(const QString &noteKey);
    Q_INVOKABLE void exportVisible();
    // "Delete the note for Genesis 1:2?"
    Q_INVOKABLE QString deleteQuestion(const QString &noteKey) const;
    // The delete dialog's yes; a removal that cannot reach the store's file is told at once (a write
    // that fails later: NoteStore::notWritten, told with notDeletedMessage).
    Q_INVOKABLE void deleteNote(const QString &noteKey);
    // "The note for Genesis 1:2 could not be deleted. Please try again."
    static QString notDeletedMessage(const QString &noteKey);

    // ---- the list's rules ----
    struct Filter
    {
        QString query;
        QString folder;
        QString tag;
        Sort sort = Sort::Updated;
    };
    static QList<NoteItem> filteredNotes(const OrderedMap<QString> &notes, const OrderedMap<NoteMetadata> &metadata,
                                         const Filter &filter);
    // The reference label, else the key.
    static QString labelOf(const NoteItem &item);
    // The trimmed title when not blank, else the reference label, else "Untitled note".
    static QString titleOf(const NoteItem &item);
    // The metadata's times, or the local time of epoch millisecond 0 without metadata.
    static QDateTime createdOf(const NoteItem &item);
    static QDateTime dateOf(const NoteItem &item);
    static QString shareText(const NoteItem &item);
    // The text and subject of sharing notes: one note's title, or "Bible study notes" for several.
    static QString shareTextOf(const QList<NoteItem> &items);
    static QString shareSubjectOf(const QList<NoteItem> &items);

signals:
    void noteStoreChanged();
    void filterChanged();
    void listChanged();

private:
    void refresh();
    std::optional<NoteItem> itemFor(const QString &noteKey) const;
    static void share(const QList<NoteItem> &items);

    QPointer<NoteStore> m_store;
    QString m_query;
    QString m_folderFilter;
    QString m_tagFilter;
    Sort m_sort = Sort::Updated;
    bool m_hasNotes = false;
    QList<NoteItem> m_visible;
    NoteListModel *m_notes;
    ChipListModel *m_chips;
};
