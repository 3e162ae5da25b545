/*
 * Keeps one process-wide table from meta-object address to QPointer, so an object destroyed
 * elsewhere reads back as null rather than dangling.
 */
#include "main/ProvidedInstance.h"

#include <QHash>
#include <QPointer>

namespace {
QHash<const QMetaObject *, QPointer<QObject>> &store()
{
    static QHash<const QMetaObject *, QPointer<QObject>> objects;
    return objects;
}
} // namespace

namespace ProvidedInstances {
void set(const QMetaObject *type, QObject *object)
{
    // A second call for the same type replaces the object stored before.
    store().insert(type, object);
}

QObject *get(const QMetaObject *type)
{
    return store().value(type);
}
} // namespace ProvidedInstances
