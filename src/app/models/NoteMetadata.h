#pragma once
// The metadata of one verse note: title, folder, tags and the times it was first and last saved.
// A value that never changes; a change builds a new one.
//
// Stored form (one entry of "verseNoteMetadata"): {"title", "folder", "tags": [texts], "createdAt",
// "updatedAt"}, members in this order, times as local ISO-8601 text without a zone.

#include "platform/Json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

struct NoteMetadata
{
    QString title;
    QString folder;
    QStringList tags;
    QDateTime createdAt;
    QDateTime updatedAt;

    // Reads a stored object leniently: "title" and "folder" in their text form ("" when missing or
    // null), "tags" each element in its text form (none when missing or null), each time parsed or,
    // when missing or unreadable, the one current time taken at the start. Throws AppError when the
    // value is not an object or "tags" is neither a list nor null.
    static NoteMetadata fromJson(const OJson &object);
    OJson toJson() const;

    friend bool operator==(const NoteMetadata &, const NoteMetadata &) = default;
};
