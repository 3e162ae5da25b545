/*
 * Gives QML the process-wide message lookup as properties and a callable function. It keeps no
 * language of its own: reads and writes go to AppMessages, whose change signal is passed on.
 */
#include "l10n/AppMessagesForQml.h"

#include "l10n/AppMessages.h"
#include "platform/QmlFunction.h"

#include <QJSValueIterator>

AppMessagesForQml::AppMessagesForQml()
{
    connect(&AppMessages::instance(), &AppMessages::changed, this, &AppMessagesForQml::languageChanged);
}

QString AppMessagesForQml::language() const
{
    return AppMessages::instance().language();
}

void AppMessagesForQml::setLanguage(const QString &language)
{
    AppMessages::instance().setLanguage(language);
}

QJSValue AppMessagesForQml::t()
{
    // Made on first use and kept, so later reads return the same function.
    if (m_translate.isUndefined())
        m_translate = makeQmlFunction(this, QStringLiteral("lookup"), {QStringLiteral("language")});
    return m_translate;
}

QString AppMessagesForQml::lookup(const QString &language, const QString &key, const QJSValue &params) const
{
    AppMessages::Params list;
    // Without an object the list stays empty and fill() returns the text unchanged; { count: 5 }
    // becomes the pair "count", "5".
    if (params.isObject()) {
        QJSValueIterator it(params);
        while (it.hasNext()) {
            it.next();
            list.append({it.name(), it.value().toString()});
        }
    }
    return AppMessages::fill(AppMessages::lookup(language, key), list);
}
