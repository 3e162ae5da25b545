#pragma once
// The reading settings' font import, after the file picker: what was chosen, what the import did, and
// the message to show for it. Every outcome reports what actually happened (an import that did
// nothing is not reported as a success).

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
    // What the font list shows after a font is removed.
    Q_PROPERTY(QString removedMessage MEMBER removedMessage CONSTANT)

public:
    static inline const QString importedMessage = QStringLiteral("Font imported successfully");
    static inline const QString noFileMessage = QStringLiteral("No file selected");
    static inline const QString errorPrefix = QStringLiteral("Error importing font: ");
    static inline const QString removedMessage = QStringLiteral("Font removed successfully");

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
