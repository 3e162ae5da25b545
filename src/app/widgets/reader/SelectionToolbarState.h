#pragma once
// What the selection toolbar's view shows of the reader's selection (SelectionToolbar has the rules):
// whether it is shown (verses selected by tapping, not a navigation highlight), the reference and
// count lines, the swatch every selected verse has, and whether "Remove highlight" applies. Follows
// the provided MainProvider's selection and marks.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class MainProvider;

class SelectionToolbarState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString referenceText READ referenceText NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    // The palette position whose colour every selected verse has, -1 for none.
    Q_PROPERTY(int selectedSwatch READ selectedSwatch NOTIFY changed)
    Q_PROPERTY(bool canRemoveHighlight READ canRemoveHighlight NOTIFY changed)
    Q_PROPERTY(QVariantList markerColors READ markerColors CONSTANT)

public:
    explicit SelectionToolbarState(QObject *parent = nullptr);
    void setMainProvider(MainProvider *provider);

    bool shown() const { return m_shown; }
    const QString &referenceText() const { return m_referenceText; }
    const QString &countText() const { return m_countText; }
    int selectedSwatch() const { return m_selectedSwatch; }
    bool canRemoveHighlight() const { return m_canRemoveHighlight; }
    static QVariantList markerColors();

    // "Blue highlight"; whether the check mark on the swatch is white.
    Q_INVOKABLE static QString swatchLabel(int position);
    Q_INVOKABLE static bool swatchReadsDark(int position);

signals:
    void changed();

private:
    void refresh();

    QPointer<MainProvider> m_provider;
    bool m_shown = false;
    QString m_referenceText;
    QString m_countText;
    int m_selectedSwatch = -1;
    bool m_canRemoveHighlight = false;
};
