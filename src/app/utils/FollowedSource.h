#pragma once
// A state object that follows one source object (a provider) and a signal of it. Moving to another
// source drops every connection of the old one to the follower and connects the new one's signal.

#include <QObject>
#include <QPointer>

// Points `source` at `next` and connects `signal` of it to `slot` of `follower`. False, with nothing
// changed, when `next` is already the source.
template <typename Source, typename Follower, typename Signal, typename Slot>
bool followSource(QPointer<Source> &source, Source *next, Follower *follower, Signal signal, Slot slot)
{
    if (next == source)
        return false;
    if (source)
        QObject::disconnect(source, nullptr, follower, nullptr);
    source = next;
    if (source)
        QObject::connect(source, signal, follower, slot);
    return true;
}
