/*
 * Registers the executable as the user's handler of the URL scheme by writing two files.
 * registerUrlScheme works out both paths, writes the text from desktopEntry first, and then runs
 * the present mimeapps.list through withDefaultHandler and writes the result if it differs. The
 * functions that build text touch no files, and both writes go through writeFile, which reports
 * failures. The order matters: the list names the desktop entry, so it is not changed unless that
 * entry has been written.
 */
#include "XdgSchemeHandler.h"

#include "platform/CheckedWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStandardPaths>
#include <cstdio>

namespace host::xdg {
namespace {

// An Exec argument in double quotes: the quoting rules of the Exec key first, then the escapes of
// every string value of a desktop entry.
QByteArray quotedExecArgument(const QString &argument)
{
    QByteArray quoted = "\"";
    // Going byte by byte cannot split a character: in UTF-8 the bytes of a non-ASCII character are
    // all 0x80 or above and match none of the tests.
    for (const char c : argument.toUtf8()) {
        // A dollar sign gets one backslash here, which the second pass doubles, so the file holds
        // two before it; a backslash in the path ends up as four.
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        // A single percent sign would start a field code such as %u; doubled, it stands for
        // itself.
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';

    QByteArray escaped;
    for (const char c : quoted) {
        switch (c) {
        case '\\': escaped += "\\\\"; break;
        case '\n': escaped += "\\n"; break;
        case '\r': escaped += "\\r"; break;
        case '\t': escaped += "\\t"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

// Says on the standard error why a file could not be written: the user asked for the registration.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    // This preset text is what gets printed when mkpath fails, because replaceFile is then not
    // called.
    QString error = QStringLiteral("its folder cannot be made");
    if (QDir().mkpath(QFileInfo(path).absolutePath()) && CheckedWrite::replaceFile(path, bytes, &error))
        return true;
    std::fprintf(stderr, "Could not write %s: %s\n", qPrintable(path), qPrintable(error));
    return false;
}

} // namespace

QByteArray desktopEntry(const QString &executablePath)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Veltrane\n"
           "Exec=" + quotedExecArgument(executablePath) + " %u\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "MimeType=" + QByteArray(schemeMimeType) + ";\n";
}

QByteArray withDefaultHandler(const QByteArray &mimeappsList, const QByteArray &mimeType,
                              const QByteArray &desktopFile)
{
    const QByteArray entry = mimeType + '=' + desktopFile;
    QList<QByteArray> lines = mimeappsList.split('\n');
    // Text ending in a newline splits into a last empty piece; dropping it keeps the join below
    // from adding a blank line on each run. For an empty list this leaves no lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    const auto isGroupHeader = [](const QByteArray &line) { return line.trimmed().startsWith('['); };
    const qsizetype group = lines.indexOf("[Default Applications]");
    if (group < 0) {
        // Sets the new group off with one blank line, unless the text is empty or already ends in
        // a blank one.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QByteArray());
        lines.append("[Default Applications]");
        lines.append(entry);
    } else {
        // Follows the last line of the group that is not blank, so a new entry lands above the
        // blank lines before the next group. In an empty group it goes right below the header.
        qsizetype lastInGroup = group;
        bool replaced = false;
        for (qsizetype i = group + 1; i < lines.size() && !isGroupHeader(lines[i]); ++i) {
            const QByteArray line = lines[i].trimmed();
            if (line.isEmpty())
                continue;
            lastInGroup = i;
            // Compares the trimmed key alone, so "x-scheme-handler/veltrane = other.desktop"
            // matches despite its blanks and the whole line is replaced.
            if (!line.startsWith('#') && line.left(line.indexOf('=')).trimmed() == mimeType) {
                lines[i] = entry;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            lines.insert(lastInGroup + 1, entry);
    }
    return lines.join('\n') + '\n';
}

bool registerUrlScheme(const QString &executablePath)
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (executablePath.isEmpty() || dataHome.isEmpty() || configHome.isEmpty())
        return false;
    const QString entryPath = dataHome + QStringLiteral("/applications/") + QLatin1String(desktopFileName);
    if (!writeFile(entryPath, desktopEntry(executablePath)))
        return false;
    std::printf("Wrote %s\n", qPrintable(entryPath));

    const QString mimeappsPath = configHome + QStringLiteral("/mimeapps.list");
    QFile existing(mimeappsPath);
    QByteArray before;
    if (existing.exists()) {
        // An unreadable list is left alone rather than replaced by one holding only our line.
        if (!existing.open(QIODevice::ReadOnly))
            return false;
        before = existing.readAll();
        existing.close();
    }
    const QByteArray after = withDefaultHandler(before, schemeMimeType, desktopFileName);
    // A list that already has the line is not rewritten. A missing file counts as empty text,
    // which differs from the result, so it is created.
    if (after != before && !writeFile(mimeappsPath, after))
        return false;
    std::printf("%s is handled by %s (%s)\n", schemeMimeType, desktopFileName, qPrintable(mimeappsPath));
    return true;
}

} // namespace host::xdg
