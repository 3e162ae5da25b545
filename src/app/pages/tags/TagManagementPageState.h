#pragma once
// The state of the "Manage Tags" page: every tag with the number of verse keys that carry it, the
// "Add tag..." field, and rename and delete (their dialogs are the view's; the view hands over the
// answer). Tags live in the marks (MarkStore); every change of them, here or elsewhere, shows at once.

#include "services/MarkStore.h"
#include "utils/RowListModel.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

struct TagUsage
{
    QString name;
    int count = 0;

    QString key() const { return name; }
    friend bool operator==(const TagUsage &, const TagUsage &) = default;
};

// Roles: name, count, countLabel ("1 verse", "3 verses").
class TagUsageModel : public RowListModel<TagUsage>
{
public:
    explicit TagUsageModel(QObject *parent = nullptr);
};

class TagManagementPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MarkStore *markStore READ markStore WRITE setMarkStore NOTIFY markStoreChanged)
    // The text of the "Add tag..." field.
    Q_PROPERTY(QString newTag READ newTag WRITE setNewTag NOTIFY newTagChanged)
    // All tags sorted by character code, with their counts.
    Q_PROPERTY(CountedListModel *tags READ tags CONSTANT)

public:
    explicit TagManagementPageState(QObject *parent = nullptr);

    MarkStore *markStore() const { return m_marks; }
    void setMarkStore(MarkStore *marks);
    QString newTag() const { return m_newTag; }
    void setNewTag(const QString &text);
    TagUsageModel *tags() const { return m_tags; }

    // The add step: the field's text trimmed becomes a user tag (a tag that exists already is not added
    // again) and the field is emptied; a blank field does nothing and keeps its text.
    Q_INVOKABLE void addTag();
    // The rename dialog's answer: trimmed, a name that is empty or unchanged does nothing.
    Q_INVOKABLE void renameTag(const QString &tag, const QString &answer);
    // The delete dialog's yes.
    Q_INVOKABLE void deleteTag(const QString &tag);
    // "Remove tag "Faith" from all verses?"
    Q_INVOKABLE static QString deleteQuestion(const QString &tag);

    // For each tag, the number of verse keys whose list carries it (a key's repeats count once each;
    // a range key and the single keys of its verses count separately).
    static QHash<QString, int> usageCounts(const OrderedMap<QStringList> &verseTags);
    // "0 verses", "1 verse", "3 verses".
    static QString countLabel(int count);

signals:
    void markStoreChanged();
    void newTagChanged();

private:
    void refresh();

    QPointer<MarkStore> m_marks;
    QString m_newTag;
    TagUsageModel *m_tags;
};
