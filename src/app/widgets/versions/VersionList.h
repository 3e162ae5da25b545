#pragma once
// The list logic the two version sheets share: the language table and its chips, the text and
// language filter, the order and the three sections, the generated covers and the progress line of a
// downloading row.

#include "models/BibleVersion.h"
#include "widgets/common/ChipListModel.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace VersionList {

struct Language
{
    QString code;
    QString label;
};
// am, om, ti, en, gez, in this order.
const QList<Language> &languageTable();
// The label of a code of the table; empty for any other code.
QString languageDisplayName(const QString &code);
QString allLanguagesLabel();

// "All languages" (kind "") and one chip per code of the table that occurs among the versions, in
// table order (kind = the code; name = the label).
QList<Chip> languageChips(const QList<BibleVersion> &versions, const QString &selectedLanguage);

struct Filter
{
    QString query;            // trimmed by the caller; empty: no text filter
    QString language;         // empty: all languages
    QString excludedId;       // the other pane's version; empty: none
    bool lowerCaseCode = false; // whether the language code is lower-cased before the text test
};
// The versions kept by the filter, those of language "am" first, each group in the given order.
QList<BibleVersion> filtered(const QList<BibleVersion> &versions, const Filter &filter);

enum class Section { MyBibles, Suggested, Available };
QString sectionLabel(Section section);
struct SectionRows
{
    Section section;
    QList<BibleVersion> versions;
};
// The non-empty sections of a filtered list, in order, each keeping its order.
QList<SectionRows> sections(const QList<BibleVersion> &versions, const QHash<QString, bool> &ready);

// The built-in version: always ready, never checked for updates, never managed.
inline const QString builtInId = QStringLiteral("AMH");

QColor coverColor(const QString &id);
QString coverLabel(const QString &id);

// "Connecting…" while the size is unknown (a negative fraction), else "37%  downloading…".
QString progressText(double fraction);

} // namespace VersionList
