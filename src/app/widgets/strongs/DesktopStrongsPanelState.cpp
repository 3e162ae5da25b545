#include "widgets/strongs/DesktopStrongsPanelState.h"

#include "services/StrongsService.h"
#include "widgets/strongs/DeliverWhileAlive.h"

int StrongsTokenModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_tokens.size());
}

QVariant StrongsTokenModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_tokens.size())
        return {};
    const Token &token = m_tokens.at(index.row());
    switch (role) {
    case TextRole:
        return token.text;
    case IdsRole:
        return token.ids;
    case IsTileRole:
        return !token.ids.isEmpty();
    case LabelRole:
        return tileLabel(token.ids);
    case SelectedRole:
        return !token.ids.isEmpty() && token.ids == m_selectedId;
    default:
        return {};
    }
}

QHash<int, QByteArray> StrongsTokenModel::roleNames() const
{
    return {{TextRole, "text"}, {IdsRole, "ids"}, {IsTileRole, "isTile"}, {LabelRole, "label"}, {SelectedRole, "selected"}};
}

void StrongsTokenModel::setTokens(const QList<Token> &tokens)
{
    beginResetModel();
    m_tokens = tokens;
    endResetModel();
}

void StrongsTokenModel::setSelectedId(const QString &id)
{
    const QString previous = m_selectedId;
    m_selectedId = id;
    for (qsizetype row = 0; row < m_tokens.size(); ++row) {
        const QString &ids = m_tokens.at(row).ids;
        if (!ids.isEmpty() && (ids == previous || ids == id))
            emit dataChanged(index(int(row)), index(int(row)), {SelectedRole});
    }
}

QStringList StrongsTokenModel::splitIds(const QString &ids)
{
    QStringList out;
    for (const QString &part : ids.split(QLatin1Char(','))) {
        if (!part.trimmed().isEmpty())
            out.append(part.trimmed());
    }
    return out;
}

QString StrongsTokenModel::tileLabel(const QString &ids)
{
    const QStringList parts = splitIds(ids);
    if (parts.size() < 2)
        return ids;
    return parts.first() + QLatin1Char('+');
}

DesktopStrongsPanelState::DesktopStrongsPanelState(QObject *parent) : QObject(parent)
{
}

void DesktopStrongsPanelState::setStrongsIds(const QStringList &ids)
{
    if (ids == m_strongsIds)
        return;
    m_strongsIds = ids;
    clearSelection();
    emit inputsChanged();
}

void DesktopStrongsPanelState::setKjvText(const QString &text)
{
    if (text == m_kjvText)
        return;
    m_kjvText = text;
    clearSelection();
    rebuildTokens();
    emit inputsChanged();
}

QVariantMap DesktopStrongsPanelState::positionMap() const
{
    QVariantMap map;
    for (auto it = m_positionMap.begin(); it != m_positionMap.end(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

void DesktopStrongsPanelState::setPositionMap(const QVariantMap &map)
{
    StrongsPositionMap positions;
    for (auto it = map.begin(); it != map.end(); ++it)
        positions.insert(it.key(), it.value().toString());
    setPositionMap(positions);
}

void DesktopStrongsPanelState::setPositionMap(const StrongsPositionMap &map)
{
    if (map == m_positionMap)
        return;
    m_positionMap = map;
    clearSelection();
    rebuildTokens();
    emit inputsChanged();
}

QStringList DesktopStrongsPanelState::chipIds() const
{
    if (!m_positionMap.isEmpty())
        return {};
    QStringList ids = m_strongsIds;
    ids.removeDuplicates();
    return ids;
}

void DesktopStrongsPanelState::rebuildTokens()
{
    QList<StrongsTokenModel::Token> tokens;
    for (const StrongsText::Token &token : StrongsText::tokens(m_kjvText)) {
        QString ids;
        if (token.position && !m_positionMap.isEmpty())
            ids = m_positionMap.value(StrongsText::positionKey(*token.position));
        tokens.append({token.text, ids});
    }
    m_tokens.setTokens(tokens);
    m_tokens.setSelectedId(selectedId());
}

void DesktopStrongsPanelState::clearSelection()
{
    ++m_request; // an entry still on its way belongs to the verse shown before
    if (!m_selectedId && !m_entry && !m_isLoading)
        return;
    m_selectedId.reset();
    m_entry.reset();
    m_isLoading = false;
    m_tokens.setSelectedId(QString());
    emit selectionChanged();
}

void DesktopStrongsPanelState::selectId(const QString &id)
{
    const int request = ++m_request;
    m_selectedId = id;
    m_entry.reset();
    m_isLoading = true;
    m_tokens.setSelectedId(id);
    emit selectionChanged();
    deliverWhileAlive<DesktopStrongsPanelState, std::optional<QVariantMap>>(
        this, StrongsService::getEntry(id), QStringLiteral("Strong's panel: the entry could not be loaded: "),
        [request](DesktopStrongsPanelState *panel, const std::optional<std::optional<QVariantMap>> &entry) {
            if (request != panel->m_request)
                return; // another word or another verse was chosen meanwhile
            panel->m_entry = entry.value_or(std::nullopt).value_or(QVariantMap());
            panel->m_isLoading = false;
            emit panel->selectionChanged();
        });
}

void DesktopStrongsPanelState::selectToken(int row)
{
    if (row < 0 || row >= m_tokens.rowCount())
        return;
    const QStringList ids = StrongsTokenModel::splitIds(m_tokens.tokens().at(row).ids);
    if (!ids.isEmpty())
        selectId(ids.first());
}
