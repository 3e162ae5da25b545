#include "widgets/reader/CrossReferenceBlockModel.h"

#include "platform/ProvidedInstance.h"
#include "providers/MainProvider.h"

CrossReferenceBlockModel::CrossReferenceBlockModel(QObject *parent) : QAbstractListModel(parent)
{
    setMainProvider(ProvidedInstance<MainProvider>::get());
}

void CrossReferenceBlockModel::setMainProvider(MainProvider *provider)
{
    if (m_provider)
        disconnect(m_provider, nullptr, this, nullptr);
    m_provider = provider;
    if (provider)
        connect(provider, &MainProvider::changed, this, [this] { refresh(); });
    refresh(true);
}

void CrossReferenceBlockModel::setVersionId(const QString &id)
{
    if (id == m_versionId)
        return;
    m_versionId = id;
    refresh(true);
}

void CrossReferenceBlockModel::setUseGeezNumbers(bool on)
{
    if (on == m_useGeezNumbers)
        return;
    m_useGeezNumbers = on;
    refresh(true);
}

void CrossReferenceBlockModel::refresh(bool force)
{
    const QList<QVariantMap> rows = m_provider ? m_provider->crossReferencesToShow() : QList<QVariantMap>();
    if (!force && rows == m_rows)
        return;
    beginResetModel();
    m_rows = rows;
    m_block = rows.isEmpty() || !m_provider
                  ? CrossReferenceBlock()
                  : CrossReferenceCards::block(LoadedText::of(*m_provider), m_versionId, rows, m_useGeezNumbers);
    endResetModel();
    emit changed();
}

int CrossReferenceBlockModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_block.cards.size());
}

QVariant CrossReferenceBlockModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_block.cards.size())
        return {};
    const CrossReferenceCard &card = m_block.cards.at(index.row());
    switch (role) {
    case ToVerseRole: return card.toVerse;
    case IdentityRole: return card.identity;
    case ReferenceRole: return card.reference;
    case PreviewRole: return card.preview;
    default: return {};
    }
}

QHash<int, QByteArray> CrossReferenceBlockModel::roleNames() const
{
    return {{ToVerseRole, "toVerse"}, {IdentityRole, "identity"}, {ReferenceRole, "reference"}, {PreviewRole, "preview"}};
}

QString CrossReferenceBlockModel::open(int row)
{
    if (row < 0 || row >= m_block.cards.size())
        return {};
    const QString target = m_block.cards.at(row).toVerse;
    if (m_provider)
        m_provider->clearSelectedVerses();
    return target;
}

void CrossReferenceBlockModel::dismiss()
{
    if (m_provider)
        m_provider->clearCrossReferences();
}
