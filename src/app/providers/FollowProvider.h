#pragma once
// Points a screen's state at the reading state: the provider it held no longer calls it, and the new
// one calls onChange at every change. False when it is the provider held already.

#include "providers/MainProvider.h"

#include <QPointer>

template<typename Receiver>
bool followProvider(QPointer<MainProvider> &held, MainProvider *provider, Receiver *receiver, void (Receiver::*onChange)())
{
    if (held == provider)
        return false;
    if (held)
        QObject::disconnect(held, nullptr, receiver, nullptr);
    held = provider;
    if (held)
        QObject::connect(held, &MainProvider::changed, receiver, onChange);
    return true;
}
