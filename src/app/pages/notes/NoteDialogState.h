#pragma once
// The state of the note editor for one verse or verse range: title, note, folder and tags fields, the
// folder chips, the check of the note field, and the save. Started from the reader (the verse's stored
// note, if any, with its title, folder and tags kept) or from the notes page (a listed note).
//
// No typed text is lost: a note deleted meanwhile (by a restore, another page) is stored again rather
// than dropped, and a save that cannot reach the store's file keeps the editor open with its fields
// and says so in saveError. The save does not wait for the write: one that fails afterwards is told
// with notSavedMessage (NoteStore::notWritten), the note kept in the store to be written later.

#include "models/NoteMetadata.h"
#include "models/Verse.h"
#include "services/NoteStore.h"

#include "l10n/AppMessages.h"
#include "widgets/common/ChipListModel.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class NoteDialogState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(NoteStore *noteStore READ noteStore WRITE setNoteStore NOTIFY changed)
    // "Add note" or "Edit note", and the verse's reference ("Genesis 1:2-4").
    Q_PROPERTY(bool editing READ editing NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(QString reference READ reference NOTIFY changed)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY changed)
    Q_PROPERTY(QString tags READ tags WRITE setTags NOTIFY changed)
    // The folders in use, in character-code order (the folder chips).
    // Roles: name, kind ("folder"), selected (never).
    Q_PROPERTY(CountedListModel *folders READ folders CONSTANT)
    // "Please enter a note" after a save with a blank note, until the next save.
    Q_PROPERTY(QString noteError READ noteError NOTIFY changed)
    // Set when the last save could not be handed to the store.
    Q_PROPERTY(QString saveError READ saveError NOTIFY changed)

public:
    static QString emptyNoteMessage() { return AppMessages::instance().text(QStringLiteral("note_empty")); }
    static QString notSavedMessage() { return AppMessages::instance().text(QStringLiteral("note_not_saved")); }

    explicit NoteDialogState(QObject *parent = nullptr);

    NoteStore *noteStore() const { return m_store; }
    void setNoteStore(NoteStore *store);

    // Starts the editor on a verse with its note text, if it has one, and the metadata given, else
    // the metadata stored for that note (see NoteService::draftFor).
    void start(const Verse &verse, const std::optional<QString> &existingText,
               const std::optional<NoteMetadata> &existingMetadata = std::nullopt);
    // The reader: the verse's stored note, if any (verseEnd 0: a single verse).
    Q_INVOKABLE void startForVerse(const QString &book, int chapter, int verse, int verseEnd = 0);
    // The reader by a verse key ("Genesis-1-2", "Genesis-1-2-4"); false when the key names no verse.
    Q_INVOKABLE bool startForKey(const QString &verseKey);
    // The notes page: a listed note with its text and metadata; false (nothing to edit) when the key
    // names no verse.
    Q_INVOKABLE bool startForNote(const QString &noteKey);

    bool editing() const { return m_editing; }
    QString heading() const;
    QString reference() const;
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString text() const { return m_text; }
    void setText(const QString &text);
    QString folder() const { return m_folder; }
    void setFolder(const QString &folder);
    QString tags() const { return m_tags; }
    void setTags(const QString &tags);
    ChipListModel *folders() { return &m_folders; }
    QString noteError() const { return m_noteError; }
    QString saveError() const { return m_saveError; }

    // A folder chip: its name replaces the folder field.
    Q_INVOKABLE void chooseFolder(const QString &folder) { setFolder(folder); }
    // "Save": true when the note was stored and the editor may close.
    Q_INVOKABLE bool save();

signals:
    void changed();

private:
    void refreshFolders();

    QPointer<NoteStore> m_store;
    Verse m_verse;
    bool m_editing = false;
    QString m_title;
    QString m_text;
    QString m_folder;
    QString m_tags;
    QString m_noteError;
    QString m_saveError;
    ChipListModel m_folders;
};
