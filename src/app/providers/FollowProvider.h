#pragma once
// Points a screen's state at the reading state: the provider it held no longer calls it, and the new
// one calls onChange at every change. False when it is the provider held already.
// followProviderAndMarks: the same, and onChange at every change of the provider's marks and tags too.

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

template<typename Receiver>
bool followProviderAndMarks(QPointer<MainProvider> &held, MainProvider *provider, Receiver *receiver,
                            void (Receiver::*onChange)())
{
    if (held == provider)
        return false;
    if (held)
        QObject::disconnect(&held->marks(), nullptr, receiver, nullptr);
    followProvider(held, provider, receiver, onChange);
    if (held) {
        QObject::connect(&held->marks(), &MarkStore::marksChanged, receiver, onChange);
        QObject::connect(&held->marks(), &MarkStore::tagsChanged, receiver, onChange);
    }
    return true;
}
