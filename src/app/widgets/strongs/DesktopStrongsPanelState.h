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

#include "utils/StrongsText.h"

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The tokens of the panel's text, in order. A token with ids is a tile; the others are plain text.
class StrongsTokenModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by DesktopStrongsPanelState")
public:
    enum Role {
        TextRole = Qt::UserRole + 1, // "text": the token
        IdsRole,                     // "ids": the word's ids joined by ",", "" for plain text
        IsTileRole,                  // "isTile"
        LabelRole,                   // "label": the tile's id label ("H430", or "H1+" for several)
        SelectedRole,                // "selected": the ids are exactly the chosen id
    };

    struct Token
    {
        QString text;
        QString ids;
    };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Token> &tokens() const { return m_tokens; }
    void setTokens(const QList<Token> &tokens);
    void setSelectedId(const QString &id);

    // The ids of a tile's text, trimmed, without empty parts.
    static QStringList splitIds(const QString &ids);
    // One id as it is; several: the first followed by "+".
    static QString tileLabel(const QString &ids);

private:
    QList<Token> m_tokens;
    QString m_selectedId;
};

class DesktopStrongsPanelState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList strongsIds READ strongsIds WRITE setStrongsIds NOTIFY inputsChanged)
    Q_PROPERTY(QString kjvText READ kjvText WRITE setKjvText NOTIFY inputsChanged)
    Q_PROPERTY(QVariantMap positionMap READ positionMap WRITE setPositionMap NOTIFY inputsChanged)
    Q_PROPERTY(StrongsTokenModel *tokens READ tokens CONSTANT)
    // Without a position map the text has no tiles: the verse's ids are shown as chips instead.
    Q_PROPERTY(QStringList chipIds READ chipIds NOTIFY inputsChanged)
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
    QStringList chipIds() const;
    QString selectedId() const { return m_selectedId.value_or(QString()); }
    bool hasEntry() const { return m_entry.has_value(); }
    QVariantMap entry() const { return m_entry.value_or(QVariantMap()); }
    bool isLoading() const { return m_isLoading; }
    static QString hint() { return QStringLiteral("Select a highlighted word to view its Strong's entry."); }

    // Chooses an id and asks for its entry.
    Q_INVOKABLE void selectId(const QString &id);
    // A tile's tap: chooses the first of its ids.
    Q_INVOKABLE void selectToken(int row);

signals:
    void inputsChanged();
    void selectionChanged();

private:
    void rebuildTokens();
    void clearSelection();

    QStringList m_strongsIds;
    QString m_kjvText;
    StrongsPositionMap m_positionMap;
    StrongsTokenModel m_tokens;
    std::optional<QString> m_selectedId;
    std::optional<QVariantMap> m_entry;
    bool m_isLoading = false;
    int m_request = 0; // the latest entry request; earlier answers are dropped
};
