#pragma once
// The state of the "Add Tags" dialog for one verse key: every tag as a chip, the chosen tags as an
// ordered selection (the key's own tags first, in their stored order, then those chosen here in the
// order they were chosen), and the answer of "Apply". It stores nothing; the caller stores the answer
// with MarkStore::setVerseTags.
//
// Back from "Manage Tags", names no longer among all tags leave the selection and names the key gained
// there (a rename) join it, in the place of a name the key lost; otherwise "Apply" would bring a
// deleted tag back or undo a rename.

#include "services/MarkStore.h"
#include "widgets/common/ChipListModel.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class TagSelectorDialogState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MarkStore *markStore READ markStore WRITE setMarkStore NOTIFY markStoreChanged)
    // Setting the key fills the selection with its tags.
    Q_PROPERTY(QString verseKey READ verseKey WRITE setVerseKey NOTIFY verseKeyChanged)
    // All tags sorted by character code, each selected when chosen.
    Q_PROPERTY(CountedListModel *chips READ chips CONSTANT)
    Q_PROPERTY(QStringList selectedTags READ selectedTags NOTIFY selectionChanged)

public:
    explicit TagSelectorDialogState(QObject *parent = nullptr);

    MarkStore *markStore() const { return m_marks; }
    void setMarkStore(MarkStore *marks);
    QString verseKey() const { return m_verseKey; }
    void setVerseKey(const QString &key);
    ChipListModel *chips() const { return m_chips; }
    // "Apply": the selection as a new list.
    QStringList selectedTags() const { return m_selected; }

    Q_INVOKABLE void toggle(const QString &tag);
    // Called when "Manage Tags" opens, and when the tag manager has closed.
    Q_INVOKABLE void openingTagManager();
    Q_INVOKABLE void backFromTagManager();

signals:
    void markStoreChanged();
    void verseKeyChanged();
    void selectionChanged();

private:
    void reset();
    void refreshChips();

    QPointer<MarkStore> m_marks;
    QString m_verseKey;
    QStringList m_selected;
    QStringList m_keyTagsBeforeManager;
    ChipListModel *m_chips;
};
