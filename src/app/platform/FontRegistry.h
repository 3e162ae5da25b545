#pragma once
// The run-time font loader, and the names the application gives its font families.
//
// The application names families by short entry names ("Abyssinica", or "My" for an imported
// My.Font.ttf), while a font file carries its own family name ("Abyssinica SIL"). Qt can register a
// font only under the family inside the file, so the registry keeps a map from entry name to that
// family; familyFor() turns an entry name into the family to render with.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace FontRegistry {
// Registers the font in bytes and maps name to its family. On failure returns false and sets error.
bool registerFont(const QString &name, const QByteArray &bytes, QString *error);
// Maps name to a family the system or an earlier registration already knows.
void setFamilyFor(const QString &name, const QString &family);
// The family to render name with: the mapped family, else name itself.
QString familyFor(const QString &name);
// Whether Qt can render the family (installed on the system or registered by the application).
bool hasFamily(const QString &family);
} // namespace FontRegistry
