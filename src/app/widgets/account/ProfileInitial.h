#pragma once
// The letter a profile picture shows without a photo: the first character of the trimmed name as the
// user sees it (a whole grapheme, so "ሰ" or "É" or an emoji with its modifiers stays whole), in upper
// case; "?" for a name of blanks.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class ProfileInitial : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE static QString of(const QString &name);
};
