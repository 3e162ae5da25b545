#include "main/IncubationController.h"

namespace {
// Long enough to make progress between events, short enough that an animation frame waits at most
// this long for the main thread.
constexpr int sliceMs = 12;
} // namespace

IncubationController::IncubationController(QObject *parent) : QObject(parent)
{
    m_slice.setInterval(0);
    QObject::connect(&m_slice, &QTimer::timeout, this, [this] {
        incubateFor(sliceMs);
        if (incubatingObjectCount() == 0)
            m_slice.stop();
    });
}

void IncubationController::incubatingObjectCountChanged(int count)
{
    if (count > 0)
        m_slice.start();
    else
        m_slice.stop();
}
