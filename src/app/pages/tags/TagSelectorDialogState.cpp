/*
 * Keeps an ordered selection of tags for one verse key and rebuilds the chips from it and the
 * store's tags. A new store or key resets the selection to the stored tags; toggling changes only
 * the selection. A visit to the tag manager is bracketed by two calls: the first notes the key's
 * tags, the second compares them with the tags found afterwards.
 */
#include "pages/tags/TagSelectorDialogState.h"

#include "platform/SetIfChanged.h"
#include "providers/FollowProvider.h"

#include <algorithm>

TagSelectorDialogState::TagSelectorDialogState(QObject *parent) : QObject(parent), m_chips(new ChipListModel(this)) {}

void TagSelectorDialogState::setMarkStore(MarkStore *marks)
{
    if (!followMarks(m_marks, marks, this, &TagSelectorDialogState::refreshChips))
        return;
    emit markStoreChanged();
    reset();
}

void TagSelectorDialogState::setVerseKey(const QString &key)
{
    if (!setIfChanged(m_verseKey, key))
        return;
    emit verseKeyChanged();
    reset();
}

void TagSelectorDialogState::reset()
{
    m_selected = m_marks ? m_marks->getVerseTags(m_verseKey) : QStringList();
    emit selectionChanged();
    refreshChips();
}

void TagSelectorDialogState::refreshChips()
{
    QStringList names = m_marks ? m_marks->allTags().values() : QStringList();
    std::sort(names.begin(), names.end());
    QList<Chip> chips;
    chips.reserve(names.size());
    for (const QString &name : std::as_const(names))
        chips.append({name, QStringLiteral("tag"), m_selected.contains(name)});
    m_chips->setRows(std::move(chips));
}

void TagSelectorDialogState::toggle(const QString &tag)
{
    // removeOne is false when the tag was not chosen. In [Faith, Hope], toggling Faith twice gives
    // [Hope, Faith].
    if (!m_selected.removeOne(tag))
        m_selected.append(tag);
    emit selectionChanged();
    refreshChips();
}

void TagSelectorDialogState::openingTagManager()
{
    m_keyTagsBeforeManager = m_marks ? m_marks->getVerseTags(m_verseKey) : QStringList();
}

void TagSelectorDialogState::backFromTagManager()
{
    if (!m_marks)
        return;
    const OrderedStringSet &allTags = m_marks->allTags();
    const QStringList keyTags = m_marks->getVerseTags(m_verseKey);
    // Names already selected are left out, so that none enters the selection twice.
    QStringList gained;
    for (const QString &tag : keyTags)
        if (!m_keyTagsBeforeManager.contains(tag) && !m_selected.contains(tag))
            gained.append(tag);

    QStringList selected;
    // With Faith and Hope stored, Love chosen here and Faith renamed to Trust, gained is [Trust]
    // and the result [Trust, Hope, Love]. A vanished name with no gained one left to take is
    // dropped.
    for (const QString &tag : std::as_const(m_selected)) {
        if (allTags.contains(tag))
            selected.append(tag);
        else if (!gained.isEmpty() && m_keyTagsBeforeManager.contains(tag))
            selected.append(gained.takeFirst()); // renamed: the new name takes the old one's place
    }
    selected.append(gained);
    m_selected = selected;
    emit selectionChanged();
    refreshChips();
}
