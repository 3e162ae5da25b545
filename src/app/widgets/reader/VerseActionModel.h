#pragma once
// A list of verse actions as the selection toolbar's views show them, following VerseToolbarService:
// the rail (the front order, "More" always there), the customizer's front list and its More list, or
// a fixed list of ids (the More sheet's sections), each row knowing whether its action stands in the
// rail. Rows whose id names no action stay in the front list (the customizer shows an empty item).
//
//     VerseActionModel { kind: VerseActionModel.Rail; language: AppMessages.language }

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class VerseActionModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY kindChanged)
    // For the Fixed kind: the ids shown, in order.
    Q_PROPERTY(QStringList ids READ ids WRITE setIds NOTIFY kindChanged)
    // The interface language: "report" is labelled in it.
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY kindChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Kind { Rail, Front, More, Fixed };
    Q_ENUM(Kind)
    enum Role {
        ActionIdRole = Qt::UserRole + 1,
        IconRole,
        LabelRole,
        CategoryRole, // "General", "Study", "Share"
        InFrontRole,  // the action stands in the rail
        KnownRole,    // the id names an action
        PositionRole, // 1-based
    };

    explicit VerseActionModel(QObject *parent = nullptr);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    const QStringList &ids() const { return m_fixedIds; }
    void setIds(const QStringList &ids);
    const QString &language() const { return m_language; }
    void setLanguage(const QString &language);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    Q_INVOKABLE QString idAt(int row) const { return m_rows.value(row); }

signals:
    void kindChanged();
    void countChanged();

private:
    QStringList currentIds() const;
    void refresh();

    Kind m_kind = Rail;
    QStringList m_fixedIds;
    QString m_language = QStringLiteral("en");
    QStringList m_rows;
    QStringList m_front; // the front order the rows' InFront values were taken from
};
