#pragma once
// A list of verse actions as the selection toolbar's views show them, following VerseToolbarService:
// the rail (the front order, "More" always there), the customizer's front list and its More list, or
// a fixed list of ids (the More sheet's sections), each row knowing whether its action stands in the
// rail. Rows whose id names no action stay in the front list (the customizer shows an empty item).
//
//     VerseActionModel { kind: VerseActionModel.Rail; language: AppMessages.language }

#include "utils/RowListModel.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>

struct VerseActionRow
{
    QString id;
    bool inFront = false; // the action stands in the rail
    int position = 0;     // 1-based

    QString key() const { return id; }
    friend bool operator==(const VerseActionRow &, const VerseActionRow &) = default;
};

// Roles: actionId, iconName, label, category ("General", "Study", "Share"), inFront, known (the id names
// an action), position.
class VerseActionModel : public RowListModel<VerseActionRow>
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY kindChanged)
    // For the Fixed kind: the ids shown, in order.
    Q_PROPERTY(QStringList ids READ ids WRITE setIds NOTIFY kindChanged)
    // The interface language: "report" is labelled in it.
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY kindChanged)

public:
    enum Kind { Rail, Front, More, Fixed };
    Q_ENUM(Kind)

    explicit VerseActionModel(QObject *parent = nullptr);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    const QStringList &ids() const { return m_fixedIds; }
    void setIds(const QStringList &ids);
    const QString &language() const { return m_language; }
    void setLanguage(const QString &language);

    Q_INVOKABLE QString idAt(int row) const { return row >= 0 && row < rows().size() ? rows().at(row).id : QString(); }

signals:
    void kindChanged();

private:
    QStringList currentIds() const;
    void refresh();

    Kind m_kind = Rail;
    QStringList m_fixedIds;
    QString m_language = QStringLiteral("en");
};
