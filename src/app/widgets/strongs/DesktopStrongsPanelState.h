#pragma once
// The state of the desktop Strong's panel (DesktopStrongsPanel.qml): the KJV text of one verse as
// tokens, each counted word that carries Strong's numbers shown as a tile, and the entry of the number
// chosen.
//
// The reader hands over the verse's ids, its plain KJV text and its position map (from StrongsService).
// Words are counted as the position map counts them (StrongsText), so every tile carries its own word's
// numbers. Choosing a tile asks for the entry of its first id; an answer that comes after another id
// was chosen, after the panel was given another verse (which clears the choice), or after the panel
// has gone, is dropped. A failed request shows an empty entry, which the
// entry view fills from the lexicon.

#include "l10n/AppMessages.h"
#include "utils/RowListModel.h"
#include "widgets/common/ChipListModel.h"
#include "utils/StrongsText.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

// One token of the panel's text, in order. A token with ids is a tile; the others are plain text.
struct StrongsToken
{
    int position = 0; // in the text
    QString text;
    QString ids;      // the word's ids joined by ",", "" for plain text
    bool selected = false; // the ids are exactly the chosen id

    QString key() const { return QString::number(position); }
    friend bool operator==(const StrongsToken &, const StrongsToken &) = default;
};

// Roles: text, ids, isTile, label (the tile's id label: "H430", or "H1+" for several), selected.
class StrongsTokenModel : public RowListModel<StrongsToken>
{
public:
    explicit StrongsTokenModel(QObject *parent = nullptr);

    // A new text: its tokens ({text, ids}), none selected.
    void setTokens(const QList<StrongsToken> &tokens);
    void setSelectedId(const QString &id);

    // The ids of a tile's text, trimmed, without empty parts.
    static QStringList splitIds(const QString &ids);
    // One id as it is; several: the first followed by "+".
    static QString tileLabel(const QString &ids);
};

class DesktopStrongsPanelState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList strongsIds READ strongsIds WRITE setStrongsIds NOTIFY inputsChanged)
    Q_PROPERTY(QString kjvText READ kjvText WRITE setKjvText NOTIFY inputsChanged)
    Q_PROPERTY(QVariantMap positionMap READ positionMap WRITE setPositionMap NOTIFY inputsChanged)
    Q_PROPERTY(CountedListModel *tokens READ tokens CONSTANT)
    // Without a position map the text has no tiles: the verse's ids are shown as chips instead. Roles:
    // name (the id), kind, selected (the chosen id).
    Q_PROPERTY(CountedListModel *chips READ chips CONSTANT)
    Q_PROPERTY(QString selectedId READ selectedId NOTIFY selectionChanged)
    Q_PROPERTY(bool hasEntry READ hasEntry NOTIFY selectionChanged)
    Q_PROPERTY(QVariantMap entry READ entry NOTIFY selectionChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY selectionChanged)
    Q_PROPERTY(QString hint READ hint CONSTANT)

public:
    explicit DesktopStrongsPanelState(QObject *parent = nullptr);

    QStringList strongsIds() const { return m_strongsIds; }
    void setStrongsIds(const QStringList &ids);
    QString kjvText() const { return m_kjvText; }
    void setKjvText(const QString &text);
    QVariantMap positionMap() const;
    void setPositionMap(const QVariantMap &map);
    void setPositionMap(const StrongsPositionMap &map);

    StrongsTokenModel *tokens() { return &m_tokens; }
    ChipListModel *chips() { return &m_chips; }
    QString selectedId() const { return m_selectedId.value_or(QString()); }
    bool hasEntry() const { return m_entry.has_value(); }
    QVariantMap entry() const { return m_entry.value_or(QVariantMap()); }
    bool isLoading() const { return m_isLoading; }
    static QString hint() { return AppMessages::instance().text(QStringLiteral("strongs_panel_hint")); }

    // Chooses an id and asks for its entry.
    Q_INVOKABLE void selectId(const QString &id);
    // A tile's tap: chooses the first of its ids.
    Q_INVOKABLE void selectToken(int row);

signals:
    void inputsChanged();
    void selectionChanged();

private:
    void refreshChips();
    void rebuildTokens();
    void clearSelection();

    QStringList m_strongsIds;
    QString m_kjvText;
    StrongsPositionMap m_positionMap;
    StrongsTokenModel m_tokens;
    ChipListModel m_chips;
    std::optional<QString> m_selectedId;
    std::optional<QVariantMap> m_entry;
    bool m_isLoading = false;
    int m_request = 0; // the latest entry request; earlier answers are dropped
};
