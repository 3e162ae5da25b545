/*
 * Turns a verse's KJV text and position map into selectable tokens, or its ids into chips when
 * there is no map, and loads the entry of the chosen id. An input that really changes clears the
 * selection and emits inputsChanged; a new text or map also rebuilds the tokens. The chips follow
 * through the two signals connected in the constructor. Entry requests are asynchronous, and the
 * counter m_request decides whether an answer still applies.
 */
#include "widgets/strongs/DesktopStrongsPanelState.h"

#include "platform/SetIfChanged.h"
#include "services/StrongsService.h"
#include "widgets/strongs/DeliverWhileAlive.h"

StrongsTokenModel::StrongsTokenModel(QObject *parent)
    : RowListModel({{"text", &StrongsToken::text},
                    {"ids", &StrongsToken::ids},
                    {"isTile", [](const StrongsToken &token) { return !token.ids.isEmpty(); }},
                    {"label", [](const StrongsToken &token) { return tileLabel(token.ids); }},
                    {"selected", &StrongsToken::selected}},
                   parent)
{
}

void StrongsTokenModel::setTokens(const QList<StrongsToken> &tokens)
{
    QList<StrongsToken> next = tokens;
    // The position is also the row's key, so it is numbered here whatever the caller set; the same
    // word occurring twice keeps two distinct keys.
    for (qsizetype position = 0; position < next.size(); ++position)
        next[position].position = int(position);
    resetRows(std::move(next));
}

// An empty id unmarks every token, because tokens without ids are ruled out before the comparison;
// clearSelection relies on this.
void StrongsTokenModel::setSelectedId(const QString &id)
{
    QList<StrongsToken> next = rows();
    for (StrongsToken &token : next)
        token.selected = !token.ids.isEmpty() && token.ids == id;
    setRows(std::move(next));
}

// "H1, ,H2" gives "H1" and "H2"; an empty string gives an empty list, which selectToken takes as
// plain text.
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

DesktopStrongsPanelState::DesktopStrongsPanelState(QObject *parent) : QObject(parent), m_chips(this)
{
    connect(this, &DesktopStrongsPanelState::inputsChanged, this, &DesktopStrongsPanelState::refreshChips);
    connect(this, &DesktopStrongsPanelState::selectionChanged, this, &DesktopStrongsPanelState::refreshChips);
}

void DesktopStrongsPanelState::setStrongsIds(const QStringList &ids)
{
    if (!setIfChanged(m_strongsIds, ids))
        return;
    // The tokens need no rebuild here, since they are made from the text and the position map
    // alone.
    clearSelection();
    emit inputsChanged();
}

void DesktopStrongsPanelState::setKjvText(const QString &text)
{
    if (!setIfChanged(m_kjvText, text))
        return;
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
    if (!setIfChanged(m_positionMap, map))
        return;
    clearSelection();
    rebuildTokens();
    emit inputsChanged();
}

void DesktopStrongsPanelState::refreshChips()
{
    // With a position map the list is empty, which removes the chips. Otherwise G1, G1, G2 give
    // two chips.
    QStringList ids = m_positionMap.isEmpty() ? m_strongsIds : QStringList();
    ids.removeDuplicates();
    QList<Chip> chips;
    for (const QString &id : std::as_const(ids))
        chips.append({id, QStringLiteral("strongs"), id == selectedId()});
    m_chips.setRows(std::move(chips));
}

void DesktopStrongsPanelState::rebuildTokens()
{
    QList<StrongsToken> tokens;
    for (const StrongsText::Token &token : StrongsText::tokens(m_kjvText)) {
        StrongsToken shown;
        shown.text = token.text;
        // A token without a position, or whose position the map does not hold, keeps empty ids and
        // so stays plain text.
        if (token.position && !m_positionMap.isEmpty())
            shown.ids = m_positionMap.value(StrongsText::positionKey(*token.position));
        tokens.append(shown);
    }
    m_tokens.setTokens(tokens);
    m_tokens.setSelectedId(selectedId());
}

// Signals only when there was something to clear, so handing over a verse through several setters
// announces the cleared selection once.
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
    // The callback keeps this number: if request 5 is followed by request 6, the answer to 5 no
    // longer matches m_request and is dropped. The loading state is set and announced before the
    // request starts, because a task that finishes at once would otherwise have its result
    // overwritten.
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
            // The outer optional is empty when the request failed, the inner one when the service
            // had no entry. Both become an empty map, so hasEntry turns true and the panel does
            // not stay in its loading state.
            panel->m_entry = entry.value_or(std::nullopt).value_or(QVariantMap());
            panel->m_isLoading = false;
            emit panel->selectionChanged();
        });
}

void DesktopStrongsPanelState::selectToken(int row)
{
    if (row < 0 || row >= m_tokens.rowCount())
        return;
    const QStringList ids = StrongsTokenModel::splitIds(m_tokens.rows().at(row).ids);
    if (!ids.isEmpty())
        selectId(ids.first());
}
