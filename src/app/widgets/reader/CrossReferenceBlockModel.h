#pragma once
// The cards of the cross-reference block a chapter view shows under a verse, as a list model: the
// rows MainProvider shows, read for the pane's version (CrossReferenceCards has the rules), and the
// header counting the cards shown. Worked out again when the shown rows, the version or the numeral
// setting change; a tap clears the selection and gives the target to navigate to.
//
//     CrossReferenceBlockModel { versionId: "AMH"; useGeezNumbers: FontProvider.useGeezNumbers }

#include "widgets/reader/CrossReferenceCards.h"

#include "utils/RowListModel.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

// Roles: toVerse, identity, reference, preview (CrossReferenceCard).
class CrossReferenceBlockModel : public RowListModel<CrossReferenceCard>
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString versionId READ versionId WRITE setVersionId NOTIFY changed)
    Q_PROPERTY(bool useGeezNumbers READ useGeezNumbers WRITE setUseGeezNumbers NOTIFY changed)
    Q_PROPERTY(QString header READ header NOTIFY changed)

public:
    explicit CrossReferenceBlockModel(QObject *parent = nullptr);
    void setMainProvider(MainProvider *provider);

    const QString &versionId() const { return m_versionId; }
    void setVersionId(const QString &id);
    bool useGeezNumbers() const { return m_useGeezNumbers; }
    void setUseGeezNumbers(bool on);
    const QString &header() const { return m_header; }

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
    QList<QVariantMap> m_shown; // the rows of MainProvider the block was read from
    QString m_header;
};
