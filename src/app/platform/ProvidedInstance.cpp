/*
 * Keeps one process-wide table from meta-object to object, which direct calls, the QML lookup and
 * Provision share. Entries are guarded pointers, so an object deleted elsewhere reads as null
 * instead of dangling. A Provision enters its object on construction and removes it only while the
 * entry is still its own.
 */
#include "platform/ProvidedInstance.h"

#include <QHash>
#include <QJSEngine>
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
    if (object)
        store().insert(type, object);
    else
        store().remove(type);
}

QObject *get(const QMetaObject *type)
{
    return store().value(type);
}

QObject *forQml(const QMetaObject *type)
{
    QObject *object = get(type);
    if (object)
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}

QList<const QMetaObject *> providedTypes()
{
    QList<const QMetaObject *> types;
    for (auto it = store().cbegin(); it != store().cend(); ++it) {
        // A deleted object leaves its key behind with a null pointer, so such entries are skipped.
        if (it.value())
            types.append(it.key());
    }
    return types;
}
} // namespace ProvidedInstances

Provision::Provision(const QMetaObject *type, QObject *object) : m_type(type), m_object(object)
{
    ProvidedInstances::set(type, object);
}

Provision &Provision::operator=(Provision &&other) noexcept
{
    if (this != &other) {
        withdraw();
        m_type = other.m_type;
        m_object = other.m_object;
        other.m_object = nullptr;
    }
    return *this;
}

void Provision::withdraw()
{
    // m_object is only compared, not dereferenced, so it may already have been deleted.
    if (m_object && ProvidedInstances::get(m_type) == m_object)
        ProvidedInstances::set(m_type, nullptr);
    m_object = nullptr;
}
