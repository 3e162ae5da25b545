/*
 * Loads fonts from memory into Qt and keeps one process-wide map from entry name to family, which
 * registration fills and lookups read.
 */
#include "platform/FontRegistry.h"

#include <QFontDatabase>
#include <QHash>

namespace {
QHash<QString, QString> &families()
{
    static QHash<QString, QString> map;
    return map;
}
} // namespace

namespace FontRegistry {
bool registerFont(const QString &name, const QByteArray &bytes, QString *error)
{
    const int id = bytes.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(bytes);
    // An id of -1 covers both empty bytes and data Qt refused, so one check below handles both.
    const QStringList registered = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (registered.isEmpty()) {
        if (error)
            *error = bytes.isEmpty() ? QStringLiteral("the font file is empty")
                                     : QStringLiteral("the file is not a font that can be loaded");
        return false;
    }
    // Only the file's first family is mapped; registering a name again replaces its entry.
    setFamilyFor(name, registered.constFirst());
    return true;
}

void setFamilyFor(const QString &name, const QString &family) { families().insert(name, family); }

QString familyFor(const QString &name) { return families().value(name, name); }

bool hasFamily(const QString &family) { return QFontDatabase::hasFamily(family); }
} // namespace FontRegistry
