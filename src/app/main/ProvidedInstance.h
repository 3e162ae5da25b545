#pragma once
// Long-lived objects made and owned by C++ and handed to QML as singletons.
//
// Qt 6.4 builds a QML singleton with the default constructor whenever the class has one, so the
// class itself is not registered: a small foreign type beside it is, and its create() gives QML the
// object that the start-up provided:
//
//     struct ColorProviderForQml {
//         Q_GADGET
//         QML_FOREIGN(ColorProvider)
//         QML_NAMED_ELEMENT(ColorProvider)
//         QML_SINGLETON
//     public:
//         static ColorProvider *create(QQmlEngine *, QJSEngine *) { return ProvidedInstance<ColorProvider>::forQml(); }
//     };
//
// The start-up calls ProvidedInstance<ColorProvider>::provide(object) before QML first uses the type.
// Every engine gets that same object, and no engine ever deletes it.

#include <QJSEngine>
#include <QMetaObject>
#include <QObject>
#include <QtQml/qqml.h> // QML_FOREIGN of the wrappers

namespace ProvidedInstances {
// One store for the whole process (kept in the application library, whoever calls).
void set(const QMetaObject *type, QObject *object);
QObject *get(const QMetaObject *type);
} // namespace ProvidedInstances

template<typename T>
class ProvidedInstance
{
public:
    static void provide(T *object) { ProvidedInstances::set(&T::staticMetaObject, object); }
    static T *get() { return static_cast<T *>(ProvidedInstances::get(&T::staticMetaObject)); }

    static T *forQml()
    {
        T *object = get();
        if (object)
            QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        return object; // null: QML reports the singleton as unavailable
    }
};
