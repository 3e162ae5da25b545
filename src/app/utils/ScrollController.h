#pragma once
// The scroll position of one chapter list: the list view attaches itself and follows the offset;
// C++ reads it and asks for jumps. MainProvider makes and owns these.

#include "utils/AttachableController.h"

class ScrollController : public AttachableController
{
    Q_OBJECT
    Q_PROPERTY(double offset READ offset WRITE setOffset NOTIFY offsetChanged)
public:
    explicit ScrollController(QObject *parent = nullptr) : AttachableController(parent) {}

    double offset() const { return m_offset; }
    void setOffset(double offset)
    {
        if (offset == m_offset)
            return;
        m_offset = offset;
        emit offsetChanged();
    }

signals:
    void offsetChanged();

private:
    double m_offset = 0;
};
