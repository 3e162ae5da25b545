#pragma once
// Function-valued QML properties, for lookups that depend on state: `AppMessages.t(key)` depends on the
// language, `BibleGlass.fill(0.28)` on the theme's brightness and the glass transparency. A binding
// that calls such a function first reads the property, whose NOTIFY signal covers that state, so the
// binding is evaluated again when the state changes, with no argument passed only for its effect.
//
// The property's READ function returns a function made here. It calls the object's invokable with
// the values of the object's properties named in `inputs` first, then the caller's arguments:
//     fill(opacity) -> look.fillFor(look.dark, look.transparency, opacity)
// The invokable itself is pure in those inputs.

#include <QJSValue>
#include <QStringList>

class QObject;

// Undefined when the object is not exposed to a JavaScript engine.
QJSValue makeQmlFunction(QObject *object, const QString &invokable, const QStringList &inputs);
