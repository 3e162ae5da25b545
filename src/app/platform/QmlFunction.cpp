/*
 * Wraps an object's invokable in a JavaScript closure that looks the input properties up at each
 * call, not when the closure is made.
 */
#include "platform/QmlFunction.h"

#include <QJSEngine>

QJSValue makeQmlFunction(QObject *object, const QString &invokable, const QStringList &inputs)
{
    QJSEngine *engine = qjsEngine(object);
    if (!engine)
        return {};
    const QJSValue make = engine->evaluate(QStringLiteral(
        "(function (target, name, inputs) {"
        " return function (...args) { return target[name](...inputs.map(input => target[input]), ...args) } })"));
    QJSValue names = engine->newArray(uint(inputs.size()));
    for (int i = 0; i < inputs.size(); ++i)
        names.setProperty(quint32(i), inputs.at(i));
    // Names are passed as values, so nothing has to be quoted into the script.
    return make.call({engine->newQObject(object), invokable, names});
}
