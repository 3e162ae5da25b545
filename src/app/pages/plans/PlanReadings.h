#pragma once
// The readings of reading plans as the views show and open them, in the language of the selected
// version (the reading state's, read at the call and not followed) and with Ge'ez chapter numerals
// when the user chose them and the version is Amharic.
//
// In QML: PlanReadings.label("Genesis 1"); PlanReadings.verseFor("Genesis 1") gives the reader's
// initial verse (chapter 1, verse 1), or null for a text that is no reading.

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

class PlanReadings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static PlanReadings *create(QQmlEngine *, QJSEngine *) { return new PlanReadings; }

    // The language of the selected version: its entry of the available versions, else the first entry.
    static QString targetLanguage();
    Q_INVOKABLE static QString label(const QString &reading);
    Q_INVOKABLE static QVariant verseFor(const QString &reading);
};
