/*
 * Gets one verse's Strong's data, offering the download first when the file is missing. The path
 * from the offer serves only as a yes; without an offer or a path the result keeps its default
 * outcome, Declined.
 */
#include "services/StrongsVerseLookup.h"

#include "platform/AppError.h"
#include "platform/BackgroundWorker.h"
#include "services/DownloadService.h"
#include "services/StrongsService.h"

QCoro::Task<StrongsVerseLookup::Result> StrongsVerseLookup::load(QString book, int chapter, int verse, DownloadOffer offer)
{
    Result result;
    if (!DownloadService::isDownloaded(StrongsServiceSqlite::fileName())) {
        std::optional<QString> path;
        if (offer)
            path = co_await BackgroundWorker::awaitResult(offer());
        if (!path)
            co_return result;
    }
    try {
        result.strongsIds = co_await StrongsService::getStrongsForVerse(book, chapter, verse);
        result.kjvText = co_await StrongsService::getKjvVerseText(book, chapter, verse);
        result.positionMap = co_await StrongsService::getPositionMapping(book, chapter, verse);
        result.outcome = Outcome::Ready;
    } catch (const std::exception &e) {
        // The whole result is replaced, so ids read before a later query failed are not left
        // beside the error.
        result = Result{Outcome::Failed, {}, {}, {}, errorText(e)};
    }
    co_return result;
}
