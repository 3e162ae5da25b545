#pragma once
// The reader's page controller: which chapter page its page view shows. The reader page makes and owns
// it and hands it to MainProvider; the page view attaches itself, reports the page it shows and follows
// the moves asked for here.

#include "platform/SetIfChanged.h"
#include "utils/AttachableController.h"

class PageController : public AttachableController
{
    Q_OBJECT
    Q_PROPERTY(int currentPage READ currentPage WRITE setCurrentPage NOTIFY currentPageChanged)
public:
    explicit PageController(int initialPage = 0, QObject *parent = nullptr)
        : AttachableController(parent), m_currentPage(initialPage)
    {}

    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page)
    {
        if (setIfChanged(m_currentPage, page))
            emit currentPageChanged();
    }

    // Moves to the page at once, or over durationMs with an ease-in-out curve.
    void jumpToPage(int page) { moveTo(page, 0); }
    void animateToPage(int page, int durationMs) { moveTo(page, durationMs); }

signals:
    void currentPageChanged();
    // The page view moves to the page (at once for a duration of 0).
    void moveRequested(int page, int durationMs);

private:
    void moveTo(int page, int durationMs)
    {
        setCurrentPage(page);
        emit moveRequested(page, durationMs);
    }

    int m_currentPage = 0;
};
