#pragma once
// One entry of the built-in version manifest.

#include "platform/Json.h"

#include <QString>

struct BibleVersion
{
    QString id;          // upper-case code: "AMH", "KJV"
    QString name;
    QString description;
    QString language;    // "am", "en", "om", "ti"
    QString file;        // local file name of the text in the application-support folder
    QString coverImage;  // asset path, empty for a generated cover
    bool suggested = false;

    // Builds an entry from a manifest object; throws AppError when one of the six required texts
    // ("id", "name", "description", "language", "file", "cover_image") is missing or not text.
    static BibleVersion fromJson(const OJson &object);

    friend bool operator==(const BibleVersion &, const BibleVersion &) = default;
};
