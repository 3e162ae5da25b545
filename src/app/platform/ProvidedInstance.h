#pragma once
// Long-lived objects made and owned by C++ and handed to QML as singletons, all in one way.
//
// Qt 6.4 builds a QML singleton through the class's default constructor whenever the class has one
// (a constructor whose arguments all have defaults counts) and then ignores its create(). So the
// class itself is never the QML element: a small foreign type beside it is, and its create() gives
// QML the object that the start-up provided:
//
//     struct ColorProviderForQml
//     {
//         Q_GADGET
//         QML_FOREIGN(ColorProvider)
//         QML_NAMED_ELEMENT(ColorProvider)
//         QML_SINGLETON
//     public:
//         static ColorProvider *create(QQmlEngine *, QJSEngine *) { return ProvidedInstance<ColorProvider>::forQml(); }
//     };
//
// The start-up provides the object (ProvidedInstance<ColorProvider>::provide, or a Provision that
// withdraws it again) before QML first uses the type. Every engine gets that same object, and no
// engine ever deletes it. A test checks that QML sees the very objects the start-up made.

#include <QList>
#include <QObject>
#include <QtQml/qqml.h> // QML_FOREIGN of the wrappers

namespace ProvidedInstances {
// One store for the whole process (kept in the application library, whoever calls).
void set(const QMetaObject *type, QObject *object);
QObject *get(const QMetaObject *type);
// The provided object, owned by C++ from now on; null when none is provided (QML then reports the
// singleton as unavailable).
QObject *forQml(const QMetaObject *type);
// The types that have an object provided now.
QList<const QMetaObject *> providedTypes();
} // namespace ProvidedInstances

// Provides an object for as long as the provision lives, then withdraws it, unless another object of
// the type was provided in the meantime. Tests hold one so that a failed check cannot leave their
// object provided for the next test.
class Provision
{
public:
    Provision() = default;
    Provision(const QMetaObject *type, QObject *object);
    ~Provision() { withdraw(); }
    Provision(Provision &&other) noexcept : m_type(other.m_type), m_object(other.m_object) { other.m_object = nullptr; }
    Provision &operator=(Provision &&other) noexcept;
    Provision(const Provision &) = delete;
    Provision &operator=(const Provision &) = delete;

private:
    void withdraw();

    const QMetaObject *m_type = nullptr;
    QObject *m_object = nullptr;
};

template<typename T>
class ProvidedInstance
{
public:
    static void provide(T *object) { ProvidedInstances::set(&T::staticMetaObject, object); }
    [[nodiscard]] static Provision provideScoped(T *object) { return Provision(&T::staticMetaObject, object); }
    static T *get() { return static_cast<T *>(ProvidedInstances::get(&T::staticMetaObject)); }
    static T *forQml() { return static_cast<T *>(ProvidedInstances::forQml(&T::staticMetaObject)); }
};
