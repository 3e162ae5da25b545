/*
 * Answers what a commentary card asks about a writer: where the portrait picture lies, which cell
 * of it to show and which link leads to the work. The picture lookup is a coroutine behind one
 * shared future: the first caller of portraitPath starts it and later callers await the same
 * result. Cells and links are computed from the arguments alone, without that shared state.
 */
#include "services/CommentaryAuthorService.h"

#include "config/BuildConfig.h"
#include "platform/BackgroundWorker.h"
#include "services/DownloadService.h"
#include "utils/CommentaryPortraits.h"

#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <QRegularExpression>
#include <QUrlQuery>
#include <memory>

namespace {
struct PortraitState
{
    std::optional<QFuture<std::optional<QString>>> lookup;
    int generation = 0;
};

PortraitState &portraitState()
{
    static PortraitState state;
    return state;
}

// Fills the promise that portraitPath made. A failed download still delivers a result, the empty
// path, so waiting callers get none and no exception.
QCoro::Task<> lookUpPortrait(std::shared_ptr<QPromise<std::optional<QString>>> done, int generation)
{
    std::optional<QString> path;
    try {
        const QString file = co_await DownloadService::ensureFile(CommentaryAuthorService::portraitFileName());
        if (QFileInfo(file).size() > 0)
            path = file;
    } catch (const std::exception &) {
        // Not remembered: the next caller tries again.
        if (portraitState().generation == generation)
            portraitState().lookup.reset();
    }
    done->addResult(path);
    done->finish();
}

// ECMAScript's white space, which ends an address in a source.
const QRegularExpression &sourceAddressPattern()
{
    // A closing parenthesis or square bracket ends the address too, so one written inside "(...)"
    // is matched without the closing sign.
    static const QRegularExpression pattern(
        QStringLiteral("https?://[^\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}"
                       "\\x{202F}\\x{205F}\\x{3000}\\x{FEFF})\\]]+"));
    return pattern;
}
} // namespace

QCoro::Task<std::optional<QString>> CommentaryAuthorService::portraitPath()
{
    PortraitState &s = portraitState();
    if (!s.lookup) {
        auto done = std::make_shared<QPromise<std::optional<QString>>>();
        done->start();
        // Stored before the lookup runs, so a caller that arrives during the download finds it and
        // starts no second one.
        s.lookup = done->future();
        lookUpPortrait(done, s.generation);
    }
    // A copy, because a failed lookup or resetForTests empties the shared slot while callers still
    // wait.
    const QFuture<std::optional<QString>> lookup = *s.lookup;
    co_return co_await lookup;
}

std::optional<CommentaryAuthorPortrait> CommentaryAuthorService::portraitFor(const QString &author)
{
    const QByteArray key = author.trimmed().toLower().toUtf8();
    const std::string_view name(key.constData(), size_t(key.size()));
    // The writers stand in the order of the cells, row by row: with four columns, index 6 is row
    // 1, column 2.
    for (size_t i = 0; i < CommentaryPortraits::writers.size(); ++i)
        if (CommentaryPortraits::writers[i] == name)
            return CommentaryAuthorPortrait{int(i) / CommentaryPortraits::columns, int(i) % CommentaryPortraits::columns};
    return std::nullopt;
}

QUrl CommentaryAuthorService::portraitFileFromPath(const std::optional<QString> &path)
{
    if (!path || path->isEmpty())
        return {};
    return QUrl::fromLocalFile(*path);
}

QUrl CommentaryAuthorService::sourceUri(const QString &author, const QString &source)
{
    const QString trimmedSource = source.trimmed();
    if (trimmedSource.isEmpty())
        return {};
    // Only the first address counts, and one that fails a check gives no link at all; the search
    // below is for sources without an address.
    const QRegularExpressionMatch match = sourceAddressPattern().match(trimmedSource);
    if (match.hasMatch()) {
        const QUrl url(match.captured(), QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || (scheme != u"https" && scheme != u"http") || url.host().isEmpty() || !url.userInfo().isEmpty())
            return {};
        return url;
    }
    // The source Homilies with the author Basil is searched as "Homilies" "Basil"; without an
    // author only the quoted source remains.
    QString query = QLatin1Char('"') + trimmedSource + QLatin1Char('"');
    const QString trimmedAuthor = author.trimmed();
    if (!trimmedAuthor.isEmpty())
        query += QStringLiteral(" \"") + trimmedAuthor + QLatin1Char('"');
    QUrl url(QString::fromUtf8(buildconfig::archiveSearchBase));
    url.setPath(QStringLiteral("/search"));
    QUrlQuery parameters;
    // Fully encoded, so that "&", "#", "+" and quotes of a title stay inside the value.
    parameters.addQueryItem(QStringLiteral("query"), QString::fromLatin1(QUrl::toPercentEncoding(query)));
    url.setQuery(parameters.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

void CommentaryAuthorService::resetForTests()
{
    PortraitState &s = portraitState();
    s.lookup.reset();
    // A lookup still under way holds the old number, so it cannot clear one started after the
    // reset.
    ++s.generation;
}
