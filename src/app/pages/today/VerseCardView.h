#pragma once
// The verse card on screen: a painted item that draws the card of a studio page's state, framed
// (shadows, rounded corners, ribbon) with the poster at `posterRect`. It is larger than the poster by
// VerseCardRenderer::frameBleed on every side, for the shadows and the ribbon. The poster is sized
// from `availableWidth` as the page lays it out (compact: the whole width up to 500).
//
// In QML: VerseCardView { pageState: state; availableWidth: width }.

#include <QPointer>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "widgets/versecard/VerseCardRenderer.h"

class VerseOfTheDayPageState;
Q_MOC_INCLUDE("pages/today/VerseOfTheDayPageState.h")

class VerseCardView : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(VerseOfTheDayPageState *pageState READ pageState WRITE setPageState NOTIFY layoutChanged)
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY layoutChanged)
    // The poster inside the item, and the verse area inside the item (where the editor goes).
    Q_PROPERTY(QRectF posterRect READ posterRect NOTIFY layoutChanged)
    Q_PROPERTY(QRectF verseArea READ verseArea NOTIFY layoutChanged)
    Q_PROPERTY(double verseFontSize READ verseFontSize NOTIFY layoutChanged)
    // Leaves the verse out (the editor covers it).
    Q_PROPERTY(bool hideVerse READ hideVerse WRITE setHideVerse NOTIFY layoutChanged)

public:
    explicit VerseCardView(QQuickItem *parent = nullptr);

    VerseOfTheDayPageState *pageState() const;
    void setPageState(VerseOfTheDayPageState *state);
    double availableWidth() const { return m_availableWidth; }
    void setAvailableWidth(double width);
    bool hideVerse() const { return m_hideVerse; }
    void setHideVerse(bool hide);

    QSizeF posterSize() const;
    QRectF posterRect() const;
    QRectF verseArea() const;
    double verseFontSize() const;
    // Whether the card is on screen: visible in a window, with a poster.
    bool isShown() const;

    void paint(QPainter *painter) override;

signals:
    void layoutChanged();

private:
    // Lays the card out again and repaints it.
    void relayout();

    QPointer<VerseOfTheDayPageState> m_state;
    double m_availableWidth = 0;
    bool m_hideVerse = false;
    std::optional<VerseCardRenderer> m_renderer; // the card as last laid out
};
