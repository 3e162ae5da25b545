/*
 * Derives one shown flag from the button's hovered and pressed properties, which are reached by
 * name, so the button's type need not be known.
 */
#include "widgets/common/ButtonTip.h"
#include "platform/SetIfChanged.h"

#include <QMetaMethod>

ButtonTipAttachment::ButtonTipAttachment(QObject *button) : QObject(button)
{
    const QMetaMethod update = staticMetaObject.method(staticMetaObject.indexOfSlot("update()"));
    for (const char *signal : {"hoveredChanged()", "pressedChanged()"}) {
        const int index = button->metaObject()->indexOfSignal(signal);
        // An object without the signal is skipped; its missing property reads as false.
        if (index >= 0)
            connect(button, button->metaObject()->method(index), this, update);
    }
    // Takes the current state, as the pointer may already be over the button.
    this->update();
}

void ButtonTipAttachment::update()
{
    const bool hovered = parent()->property("hovered").toBool();
    // Releasing does not clear the mark; only leaving does, so hover, press, release stays hidden
    // until the next hover.
    if (parent()->property("pressed").toBool())
        m_putAway = true;
    if (!hovered)
        m_putAway = false;
    const bool shown = hovered && !m_putAway;
    if (setIfChanged(m_shown, shown))
        emit shownChanged();
}
