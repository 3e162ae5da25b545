#pragma once
// Which Bible versions have audio and where a chapter's recording lives.
//
// Two sources: "youversion" (the recordings of the "NASV" version, release assets on the release-asset
// host, with a second "patch" folder to fall back on) and "wordproject" (the Amharic recordings of the
// outside audio-Bible service). A chapter's recording is named by the book's canonical index (0 for
// Genesis to 65 for Revelation) or its three-letter book code, and the chapter number.

#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>

enum class AudioVersion { youversion, wordproject };

// "youversion" or "wordproject": the name used in timing keys, book keys and folder names.
QString audioVersionName(AudioVersion version);
std::optional<AudioVersion> audioVersionFromName(const QString &name);

// youversion for the id "NASV" in any letter case, wordproject for a version in language "am",
// otherwise none.
std::optional<AudioVersion> audioVersionForBible(const QString &versionId, const QString &language);

// The canonical index of a book named as a version of that language spells it; -1 when unknown.
int canonicalBookIndex(const QString &bookName, const QString &language);
// GEN ... REV by canonical index; empty outside 0..65.
QString audioBookCode(int canonicalIndex);

// The recording of a chapter; none for a book that cannot be placed or a chapter below 1.
std::optional<QUrl> audioUrlFor(AudioVersion version, const QString &bookName, const QString &language, int chapter);
// The second address to try (youversion's patch folder); none for wordproject.
std::optional<QUrl> audioFallbackUrlFor(AudioVersion version, const QString &bookName, const QString &language,
                                        int chapter);

// How long a transfer of audio (a stream's address check, a player taking a stream, a chapter
// download) may go without receiving data before it fails. Tests shorten it; zero restores 30 s.
std::chrono::milliseconds audioNoDataLimit();
void setAudioNoDataLimitForTests(std::chrono::milliseconds limit);
