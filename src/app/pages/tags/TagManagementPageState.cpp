/*
 * Turns a mark store's tags into sorted rows with usage counts, and passes adding, renaming and
 * deleting on to that store. The edit methods do not touch the rows: refresh rebuilds them as a
 * whole, when a store is set and as the callback given to followMarks.
 */
#include "pages/tags/TagManagementPageState.h"

#include "l10n/AppMessages.h"
#include "platform/SetIfChanged.h"
#include "providers/FollowProvider.h"

#include <algorithm>

TagUsageModel::TagUsageModel(QObject *parent)
    : RowListModel({{"name", &TagUsage::name},
                    {"count", &TagUsage::count},
                    {"countLabel", [](const TagUsage &usage) { return TagManagementPageState::countLabel(usage.count); }}},
                   parent)
{
}

TagManagementPageState::TagManagementPageState(QObject *parent) : QObject(parent), m_tags(new TagUsageModel(this)) {}

void TagManagementPageState::setMarkStore(MarkStore *marks)
{
    if (!followMarks(m_marks, marks, this, &TagManagementPageState::refresh))
        return;
    emit markStoreChanged();
    refresh();
}

void TagManagementPageState::setNewTag(const QString &text)
{
    if (setIfChanged(m_newTag, text))
        emit newTagChanged();
}

void TagManagementPageState::refresh()
{
    if (!m_marks) {
        m_tags->setRows({});
        return;
    }
    // QString's less-than compares code units, so "Zeal" sorts before "faith".
    QStringList names = m_marks->allTags().values();
    std::sort(names.begin(), names.end());
    const QHash<QString, int> counts = usageCounts(m_marks->verseTags());
    QList<TagUsage> rows;
    rows.reserve(names.size());
    // A tag without verses is missing from the counts; value() then gives 0 and the tag keeps its
    // row.
    for (const QString &name : std::as_const(names))
        rows.append({name, counts.value(name)});
    m_tags->setRows(std::move(rows));
}

void TagManagementPageState::addTag()
{
    // Without a store the field keeps its text, since the return comes before the emptying.
    const QString tag = m_newTag.trimmed();
    if (tag.isEmpty() || !m_marks)
        return;
    m_marks->addUserTag(tag);
    setNewTag(QString());
}

void TagManagementPageState::renameTag(const QString &tag, const QString &answer)
{
    // Trimmed before comparing, so " Faith " as the answer for "Faith" counts as unchanged.
    const QString renamed = answer.trimmed();
    if (renamed.isEmpty() || renamed == tag || !m_marks)
        return;
    m_marks->renameTag(tag, renamed);
}

void TagManagementPageState::deleteTag(const QString &tag)
{
    if (m_marks)
        m_marks->deleteTag(tag);
}

QString TagManagementPageState::deleteQuestion(const QString &tag)
{
    return AppMessages::instance().text(QStringLiteral("tags_delete_question"), {{QStringLiteral("tag"), tag}});
}

QHash<QString, int> TagManagementPageState::usageCounts(const OrderedMap<QStringList> &verseTags)
{
    QHash<QString, int> counts;
    // Keys with [Faith, Hope] and [Faith] give Faith 2 and Hope 1; the index operator starts a new
    // tag at 0.
    for (const QString &key : verseTags.keys())
        for (const QString &tag : *verseTags.find(key))
            ++counts[tag];
    return counts;
}

QString TagManagementPageState::countLabel(int count)
{
    return AppMessages::instance().countText(QStringLiteral("tags_verse_count"), count);
}
