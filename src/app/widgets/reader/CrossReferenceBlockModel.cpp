/*
 * Keeps the cards and header of the cross-reference block in line with the rows the provider
 * shows. Every trigger ends in refresh, which reads those rows, has CrossReferenceCards build the
 * block and then emits changed. Taps and dismissal go the other way, to the provider.
 */
#include "widgets/reader/CrossReferenceBlockModel.h"

#include "platform/ProvidedInstance.h"
#include "platform/SetIfChanged.h"
#include "providers/MainProvider.h"

CrossReferenceBlockModel::CrossReferenceBlockModel(QObject *parent)
    : RowListModel({{"toVerse", &CrossReferenceCard::toVerse},
                    {"identity", &CrossReferenceCard::identity},
                    {"reference", &CrossReferenceCard::reference},
                    {"preview", &CrossReferenceCard::preview}},
                   parent)
{
    setMainProvider(ProvidedInstance<MainProvider>::get());
}

void CrossReferenceBlockModel::setMainProvider(MainProvider *provider)
{
    if (m_provider)
        disconnect(m_provider, nullptr, this, nullptr);
    m_provider = provider;
    // The provider signals many kinds of change, so this refresh is not forced and stops when the
    // shown rows are the same.
    if (provider)
        connect(provider, &MainProvider::changed, this, [this] { refresh(); });
    refresh(true);
}

void CrossReferenceBlockModel::setVersionId(const QString &id)
{
    if (setIfChanged(m_versionId, id))
        refresh(true);
}

void CrossReferenceBlockModel::setUseGeezNumbers(bool on)
{
    if (setIfChanged(m_useGeezNumbers, on))
        refresh(true);
}

// `force` is for when the rows are equal but their text may differ: another provider, version or
// numeral setting. Without rows or a provider, the header and cards become empty.
void CrossReferenceBlockModel::refresh(bool force)
{
    const QList<QVariantMap> shown = m_provider ? m_provider->crossReferencesToShow() : QList<QVariantMap>();
    if (!force && shown == m_shown)
        return;
    m_shown = shown;
    CrossReferenceBlock block = shown.isEmpty() || !m_provider
                                    ? CrossReferenceBlock()
                                    : CrossReferenceCards::block(LoadedText::of(*m_provider), m_versionId, shown,
                                                                 m_useGeezNumbers);
    m_header = block.header;
    setRows(std::move(block.cards));
    emit changed();
}

QString CrossReferenceBlockModel::open(int row)
{
    if (row < 0 || row >= rows().size())
        return {};
    // Copied before the selection is cleared, as a change signalled by the provider can replace
    // the rows.
    const QString target = rows().at(row).toVerse;
    if (m_provider)
        m_provider->clearSelectedVerses();
    return target;
}

void CrossReferenceBlockModel::dismiss()
{
    if (m_provider)
        m_provider->clearCrossReferences();
}
