/*
 * Draws a page state's verse card as a Qt Quick item. A new state, width or hide flag, and every
 * changed signal of the state, leads to relayout, which builds a fresh renderer, sizes the item
 * and asks for a repaint. The verse geometry and paint read that stored renderer, so the editor
 * placed over the card matches what is drawn.
 */
#include "pages/today/VerseCardView.h"

#include "pages/today/VerseOfTheDayPageState.h"
#include "platform/SetIfChanged.h"

#include <QQuickWindow>

VerseCardView::VerseCardView(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

VerseOfTheDayPageState *VerseCardView::pageState() const
{
    return m_state;
}

void VerseCardView::setPageState(VerseOfTheDayPageState *state)
{
    if (state == m_state)
        return;
    // Without this the old state's later changes would still lay out this card.
    if (m_state)
        disconnect(m_state, nullptr, this, nullptr);
    m_state = state;
    if (m_state)
        connect(m_state, &VerseOfTheDayPageState::changed, this, &VerseCardView::relayout);
    relayout();
}

void VerseCardView::setAvailableWidth(double width)
{
    if (setIfChanged(m_availableWidth, width))
        relayout();
}

void VerseCardView::setHideVerse(bool hide)
{
    if (setIfChanged(m_hideVerse, hide))
        relayout();
}

QSizeF VerseCardView::posterSize() const
{
    if (!m_state)
        return {};
    return VerseCardRenderer::posterSize(m_availableWidth, m_state->compact(), m_state->cardRatio());
}

QRectF VerseCardView::posterRect() const
{
    const double bleed = VerseCardRenderer::frameBleed;
    return QRectF(QPointF(bleed, bleed), posterSize());
}

QRectF VerseCardView::verseArea() const
{
    const double bleed = VerseCardRenderer::frameBleed;
    return m_renderer ? m_renderer->layout().verseArea.translated(bleed, bleed) : QRectF();
}

double VerseCardView::verseFontSize() const
{
    return m_renderer ? m_renderer->layout().verseFontSize : 0;
}

bool VerseCardView::isShown() const
{
    return m_state && isVisible() && window() && !posterSize().isEmpty();
}

void VerseCardView::relayout()
{
    const QSizeF poster = posterSize();
    const double bleed = VerseCardRenderer::frameBleed;
    setImplicitSize(poster.width() + 2 * bleed, poster.height() + 2 * bleed);
    // A QSizeF is empty when either side is zero or less, which includes the default size
    // posterSize returns without a state.
    if (m_state && !poster.isEmpty())
        m_renderer.emplace(m_state->cardContent(), poster);
    else
        m_renderer.reset();
    // Bindings read the getters again on this signal, so the renderer must be replaced first.
    emit layoutChanged();
    update();
}

void VerseCardView::paint(QPainter *painter)
{
    // The state is a QPointer and can turn null on its own while the renderer of the last layout
    // is still there.
    if (!m_renderer || !m_state)
        return;
    const double deviceScale = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const double bleed = VerseCardRenderer::frameBleed;
    m_renderer->paintFramed(painter, QPointF(bleed, bleed), m_state->compact(), deviceScale, m_hideVerse);
}
