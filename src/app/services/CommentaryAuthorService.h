#pragma once
// What a commentary card needs besides the quotation: the portrait cell of a known writer in the
// downloaded portrait picture "church_fathers_portraits.png", the picture's local path (fetched once
// per run and shared by every caller), and the link to the quoted work.
//
// Links are checked before they are offered: an address in a source must parse strictly as http or
// https with a host and without user information, else there is no link; the archive search is built
// with its query encoded (quotes, blanks, "&" and "#" of a source cannot change the address).
//
// Static operations with process-wide state, on the application's thread.

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>
#include <optional>

// One cell of the portrait picture (4 x 4).
struct CommentaryAuthorPortrait
{
    int row = 0;
    int column = 0;
    bool operator==(const CommentaryAuthorPortrait &) const = default;
};

class CommentaryAuthorService
{
public:
    static QString portraitFileName() { return QStringLiteral("church_fathers_portraits.png"); }

    // The picture's local path, downloaded first when absent (no dialog), or none when it cannot be
    // had. One lookup per run: later callers get the same; a failed download is tried again next time.
    static QCoro::Task<std::optional<QString>> portraitPath();
    // The writer's cell by the name trimmed and lower-cased, or none.
    static std::optional<CommentaryAuthorPortrait> portraitFor(const QString &author);
    // The picture's address for a non-empty path, else an empty URL.
    static QUrl portraitFileFromPath(const std::optional<QString> &path);
    // The link to the quoted work, or an empty URL when there is none.
    static QUrl sourceUri(const QString &author, const QString &source);

    static void resetForTests();
};
