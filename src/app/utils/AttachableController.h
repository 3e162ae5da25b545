#pragma once
// A controller that a view attaches itself to while it is shown (a chapter list, the reader's page
// view). Moves asked for while no view is attached change the controller's value only.

#include "platform/SetIfChanged.h"

#include <QObject>

class AttachableController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool attached READ isAttached WRITE setAttached NOTIFY attachedChanged)
public:
    using QObject::QObject;

    bool isAttached() const { return m_attached; }
    void setAttached(bool attached)
    {
        if (setIfChanged(m_attached, attached))
            emit attachedChanged();
    }

signals:
    void attachedChanged();

private:
    bool m_attached = false;
};
