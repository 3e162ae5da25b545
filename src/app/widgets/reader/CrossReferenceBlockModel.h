#pragma once
// The cards of the cross-reference block a chapter view shows under a verse, as a list model: the
// rows MainProvider shows, read for the pane's version (CrossReferenceCards has the rules), and the
// header counting the cards shown. Worked out again when the shown rows, the version or the numeral
// setting change; a tap clears the selection and gives the target to navigate to.
//
//     CrossReferenceBlockModel { versionId: "AMH"; useGeezNumbers: FontProvider.useGeezNumbers }

#include "widgets/reader/CrossReferenceCards.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class CrossReferenceBlockModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString versionId READ versionId WRITE setVersionId NOTIFY changed)
    Q_PROPERTY(bool useGeezNumbers READ useGeezNumbers WRITE setUseGeezNumbers NOTIFY changed)
    Q_PROPERTY(QString header READ header NOTIFY changed)
    Q_PROPERTY(int count READ rowCount NOTIFY changed)

public:
    enum Role { ToVerseRole = Qt::UserRole + 1, IdentityRole, ReferenceRole, PreviewRole };

    explicit CrossReferenceBlockModel(QObject *parent = nullptr);
    void setMainProvider(MainProvider *provider);

    const QString &versionId() const { return m_versionId; }
    void setVersionId(const QString &id);
    bool useGeezNumbers() const { return m_useGeezNumbers; }
    void setUseGeezNumbers(bool on);
    const QString &header() const { return m_block.header; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A card's tap: clears the selection and gives the card's target as stored ("" for no card).
    Q_INVOKABLE QString open(int row);
    // "Dismiss": the block goes away.
    Q_INVOKABLE void dismiss();

signals:
    void changed();

private:
    void refresh(bool force = false);

    QPointer<MainProvider> m_provider;
    QString m_versionId;
    bool m_useGeezNumbers = false;
    QList<QVariantMap> m_rows; // the rows the block was read from
    CrossReferenceBlock m_block;
};
