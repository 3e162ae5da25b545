#pragma once
// The reading settings' font import, after the file picker: what was chosen, what the import did, and
// the message to show for it. Every outcome reports what actually happened (an import that did
// nothing is not reported as a success).

#include "l10n/AppMessages.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class FontProvider;
class QJSEngine;
class QQmlEngine;

struct FontImportOutcome
{
    QString message;    // empty: nothing to show
    int durationMs = 0;
};

class FontImportFlow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static QString importedMessage() { return AppMessages::instance().text(QStringLiteral("font_imported")); }
    static QString noFileMessage() { return AppMessages::instance().text(QStringLiteral("font_no_file")); }
    static QString errorMessage(const QString &error) { return AppMessages::instance().text(QStringLiteral("font_import_error"), {{QStringLiteral("error"), error}}); }

    static FontImportFlow *create(QQmlEngine *, QJSEngine *) { return new FontImportFlow; }

    // Before the picker opens.
    Q_INVOKABLE static void started();
    // The chosen files (local paths or file URLs; several may be chosen, one is imported).
    static FontImportOutcome run(FontProvider &fonts, const QStringList &chosen);
    // QML: {message, durationMs}, with the provided FontProvider.
    Q_INVOKABLE static QVariantMap importFiles(const QVariantList &chosen);
    // QML: {message, durationMs} when no file dialog could be shown.
    Q_INVOKABLE static QVariantMap pickerUnavailable();
};
