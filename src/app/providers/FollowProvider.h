#pragma once
// Points a screen's state at the reading state: the provider it held no longer calls it, and the new
// one calls onChange at every change. False when it is the provider held already.
// followMarks: the same for the marks and tags (MarkStore): onChange at every change of either.

#include "providers/MainProvider.h"
#include "utils/FollowedSource.h"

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
bool followMarks(QPointer<MarkStore> &held, MarkStore *marks, Receiver *receiver, void (Receiver::*onChange)())
{
    if (!followSource(held, marks, receiver, &MarkStore::marksChanged, onChange))
        return false;
    if (held)
        QObject::connect(held, &MarkStore::tagsChanged, receiver, onChange);
    return true;
}
