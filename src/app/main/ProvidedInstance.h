#pragma once
// A long-lived object made and owned by C++ and handed to QML as a singleton.
//
// The class declares QML_SINGLETON and
//     static T *create(QQmlEngine *, QJSEngine *) { return ProvidedInstance<T>::forQml(); }
// and the start-up calls ProvidedInstance<T>::provide(object) before QML first uses the type.
// Every engine gets that same object, and no engine ever deletes it.

#include <QJSEngine>
#include <QPointer>

template<typename T>
class ProvidedInstance
{
public:
    static void provide(T *object) { slot() = object; }
    static T *get() { return slot(); }

    static T *forQml()
    {
        T *object = slot();
        if (object)
            QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        return object; // null: QML reports the singleton as unavailable
    }

private:
    static QPointer<T> &slot()
    {
        static QPointer<T> instance;
        return instance;
    }
};
