#pragma once
// AppMessages in QML: the process's lookup of interface strings (l10n/AppMessages.h) for the views of
// one engine. `t` is a property whose value is the lookup function, so a binding that calls it reads
// the property and is evaluated again when the language changes:
//     text: AppMessages.t("nav_today")
//     text: AppMessages.t("today_streak_count", { count: 5 })
// `lookup` gives a text in a language the caller chooses (views whose creator picks their language).
// Parameters are an object {name: value}, replaced in the order of its properties.

#include <QJSValue>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppMessagesForQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AppMessages)
    QML_SINGLETON
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
    Q_PROPERTY(QJSValue t READ t NOTIFY languageChanged)

public:
    AppMessagesForQml();

    QString language() const;
    void setLanguage(const QString &language);
    // The function (key, params) -> text in the current language.
    QJSValue t();

    Q_INVOKABLE QString lookup(const QString &language, const QString &key, const QJSValue &params = QJSValue()) const;

signals:
    void languageChanged();

private:
    QJSValue m_translate;
};
