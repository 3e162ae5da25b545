/*
 * Turns what a file picker returned into one font import and the message to show for it.
 * importFiles reduces the QML values to strings and fetches the font provider; run checks the
 * choice and tries the import by path, then by bytes if the path was not found; outcomeOf maps the
 * provider's status to a text and a display time. Nothing is kept between calls.
 */
#include "widgets/settings/FontImportFlow.h"

#include "l10n/AppMessages.h"
#include "platform/DebugLog.h"
#include "providers/FontProvider.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {
constexpr int messageMs = 4000;
constexpr int errorMs = 5000;

QString localPath(const QString &chosen)
{
    const QUrl url(chosen);
    return url.isLocalFile() ? url.toLocalFile() : chosen;
}

// The message for what an import did.
FontImportOutcome outcomeOf(const FontImportResult &result)
{
    switch (result.status) {
    case FontImportResult::Imported:
        return {FontImportFlow::importedMessage(), messageMs};
    case FontImportResult::AlreadyImported:
    case FontImportResult::InvalidName:
    case FontImportResult::FileNotFound:
        // The provider's own text is shown as it is; only Failed is wrapped in the general import
        // error and stays a second longer.
        return {result.error, messageMs};
    case FontImportResult::Failed:
        break;
    }
    return {FontImportFlow::errorMessage(result.error), errorMs};
}
} // namespace

void FontImportFlow::started()
{
    debugLog(QStringLiteral("Starting file picker for font import"));
}

FontImportOutcome FontImportFlow::run(FontProvider &fonts, const QStringList &chosen)
{
    debugLog(QStringLiteral("File picker result: ") + chosen.join(QStringLiteral(", ")));
    if (chosen.isEmpty()) {
        debugLog(QStringLiteral("No file selected by user"));
        return {};
    }
    // Several files are refused as a whole, with their count in the message, rather than importing
    // the first and dropping the rest unnoticed.
    if (chosen.size() > 1) {
        const QString error = AppMessages::instance().text(QStringLiteral("font_choose_one"), {{QStringLiteral("count"), QString::number(chosen.size())}});
        debugLog(QStringLiteral("Error in font import: ") + error);
        return {errorMessage(error), errorMs};
    }
    const QString path = localPath(chosen.constFirst());
    debugLog(QStringLiteral("Selected file: ") + QFileInfo(path).fileName());
    if (path.isEmpty()) {
        debugLog(QStringLiteral("File path is null"));
        return {noFileMessage(), messageMs};
    }
    debugLog(QStringLiteral("File path: ") + path);
    const FontImportResult result = fonts.addCustomFont(path);
    // Every status but FileNotFound is final, so a font refused for its name or already imported
    // is not tried again by its bytes.
    if (result.status != FontImportResult::FileNotFound)
        return outcomeOf(result);

    // The path could not be read: try the file's bytes.
    debugLog(QStringLiteral("Error accessing file path: ") + result.error);
    QFile file(path);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // A file that cannot be opened and a file without content both arrive here as empty bytes and
    // get the same message.
    if (bytes.isEmpty())
        return {noFileMessage(), messageMs};
    return outcomeOf(fonts.addCustomFontFromBytes(bytes, QFileInfo(path).fileName()));
}

QVariantMap FontImportFlow::importFiles(const QVariantList &chosen)
{
    QStringList files;
    for (const QVariant &file : chosen)
        files.append(file.canConvert<QUrl>() && file.toUrl().isValid() ? file.toUrl().toString() : file.toString());
    FontProvider *fonts = ProvidedInstance<FontProvider>::get();
    if (!fonts)
        return {{"message", errorMessage(AppMessages::instance().text(QStringLiteral("font_settings_unavailable")))}, {"durationMs", errorMs}};
    const FontImportOutcome outcome = run(*fonts, files);
    return {{"message", outcome.message}, {"durationMs", outcome.durationMs}};
}

QVariantMap FontImportFlow::pickerUnavailable()
{
    const QString error = AppMessages::instance().text(QStringLiteral("file_picker_unavailable"));
    debugLog(QStringLiteral("Error in font import: ") + error);
    return {{"message", errorMessage(error)}, {"durationMs", errorMs}};
}
