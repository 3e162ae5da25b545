#pragma once
// The scroll position of one chapter list: the list view attaches itself, reports its offset, extents
// and viewport, and follows the moves asked for here (jump, animate, position an item). MainProvider
// makes and owns these.

#include "platform/SetIfChanged.h"
#include "utils/AttachableController.h"

#include <QPointer>

class QQuickItem;

class ScrollController : public AttachableController
{
    Q_OBJECT
    Q_PROPERTY(double offset READ offset WRITE setOffset NOTIFY offsetChanged)
    // The list view that follows this controller (set by the view with attached).
    Q_PROPERTY(QObject *view READ view WRITE setView NOTIFY viewChanged)
public:
    explicit ScrollController(QObject *parent = nullptr) : AttachableController(parent) {}

    double offset() const { return m_offset; }
    void setOffset(double offset)
    {
        if (setIfChanged(m_offset, offset))
            emit offsetChanged();
    }
    QObject *view() const { return m_view; }
    void setView(QObject *view)
    {
        if (setIfChanged(m_view, view))
            emit viewChanged();
    }
    // The view as an item (none when the view is gone or is not an item).
    QQuickItem *viewItem() const;

    double minExtent() const { return m_minExtent; }
    double maxExtent() const { return m_maxExtent; }
    double viewportExtent() const { return m_viewportExtent; }
    // The view reports the offsets it can scroll between and its visible height.
    Q_INVOKABLE void setExtents(double minExtent, double maxExtent, double viewportExtent)
    {
        m_minExtent = minExtent;
        m_maxExtent = qMax(maxExtent, minExtent);
        m_viewportExtent = viewportExtent;
    }
    double clampOffset(double offset) const { return offset < m_minExtent ? m_minExtent : offset > m_maxExtent ? m_maxExtent : offset; }

    // Moves asked of the view; without a view attached only the offset changes (jump and animate).
    void jumpTo(double offset)
    {
        setOffset(clampOffset(offset));
        emit jumpRequested(m_offset);
    }
    void animateTo(double offset, int durationMs)
    {
        setOffset(clampOffset(offset));
        emit animateRequested(m_offset, durationMs);
    }
    // Brings the row of the chapter's verse at the index to the top of the view, building it.
    void positionAtVerse(int verseIndex) { emit positionAtVerseRequested(verseIndex); }

signals:
    void offsetChanged();
    void viewChanged();
    void jumpRequested(double offset);
    // The view animates to the offset over durationMs with an ease-out cubic curve.
    void animateRequested(double offset, int durationMs);
    void positionAtVerseRequested(int verseIndex);

private:
    double m_offset = 0;
    double m_minExtent = 0;
    double m_maxExtent = 0;
    double m_viewportExtent = 0;
    QPointer<QObject> m_view;
};
