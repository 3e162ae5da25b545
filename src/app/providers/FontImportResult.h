#pragma once
// What a font import did, for the screen that reports it.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

struct FontImportResult
{
    Q_GADGET
    QML_VALUE_TYPE(fontImportResult)
    Q_PROPERTY(Status status MEMBER status)
    Q_PROPERTY(bool ok READ ok)
    Q_PROPERTY(QString family MEMBER family)
    Q_PROPERTY(QString error MEMBER error)

public:
    enum Status {
        Imported,
        FileNotFound,    // nothing at the given path
        AlreadyImported, // an imported family of that name exists
        InvalidName,     // the file name gives no usable family name
        Failed,          // copying, writing or registering the font failed
    };
    Q_ENUM(Status)

    Status status = Imported;
    QString family; // the entry name the import gave (or would have given)
    QString error;  // a plain English message when not ok

    bool ok() const { return status == Imported; }
};
