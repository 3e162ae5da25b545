/*
 * Switches the reader from one Bible version to another while keeping the place, and prepares a
 * version's verses and scroll controllers. handleVersionChange() remembers the current verse,
 * selects the new version, lets targetChapter() find the matching chapter there, and then
 * navigates. If a step throws, it logs the error, selects the previous version again and shows a
 * first chapter. The provider and the page controller are held through QPointer, as either may be
 * destroyed while the coroutine is suspended.
 */
#include "providers/VersionSwitch.h"

#include "models/ChapterKey.h"
#include "platform/UserError.h"
#include "platform/DebugLog.h"
#include "providers/MainProvider.h"
#include "providers/NavigationService.h"
#include "utils/BookNameMapping.h"

#include <QPointer>
#include <QStringList>

namespace {
const Logger &versionLog()
{
    // Created on first use, so it does not depend on the order in which static objects of other
    // files are initialised.
    static const Logger logger(QStringLiteral("VersionService"));
    return logger;
}
} // namespace

void VersionSwitch::initializeVersion(const QString &versionId, MainProvider &provider)
{
    // Verses already present mean there is nothing to fetch, so repeated calls are cheap and send
    // no signal.
    if (!provider.versionVerses(versionId).isEmpty())
        return;
    try {
        provider.fetchVerses(versionId);
        // Existing controllers are kept. Otherwise one is made for each chapter key, which is why
        // this has to follow the fetch.
        if (!provider.hasVersionScrollControllers(versionId)) {
            QList<ScrollController *> controllers;
            const qsizetype chapters = provider.versionChapterKeys(versionId).size();
            for (qsizetype i = 0; i < chapters; ++i)
                controllers.append(new ScrollController());
            provider.setVersionScrollControllers(versionId, controllers);
        }
        emit provider.changed();
    } catch (const std::exception &e) {
        versionLog().error(QStringLiteral("Error initializing version ") + versionId + QStringLiteral(": ") + errorText(e));
        // Logging does not settle the failure; the caller still receives the exception and must
        // handle it.
        throw;
    }
}

namespace {
// The chapter to show in the version just selected for the reference book and chapter of the
// previous one: the same chapter, else the book's first chapter, else the version's first chapter.
std::pair<int, QString> targetChapter(const MainProvider &provider, const QString &versionId, const Verse &reference,
                                      const QString &previousLanguage, const QString &language)
{
    // These are the keys of the version selected now, so the function gives a right answer only
    // after the switch.
    const QStringList keys = provider.chapterKeys();
    // English is the bridge between the two languages. The keys are searched for the English name
    // first and then for the name in the new version's language, if that differs.
    const QString english = convertBookName(reference.book(), previousLanguage, QStringLiteral("en"));
    QStringList candidates{english};
    if (const QString localized = getBookNameInLanguage(english, language); !candidates.contains(localized))
        candidates.append(localized);

    for (const QString &candidate : std::as_const(candidates)) {
        const QString key = ChapterKey::make(candidate, reference.chapter());
        if (const int index = int(keys.indexOf(key)); index >= 0)
            return {index, key};
    }
    for (const QString &candidate : std::as_const(candidates)) {
        // The space ends the book name, so a name that is merely the beginning of a longer word
        // does not match. The first hit in key order is taken as the book's first chapter.
        const QString prefix = candidate + QLatin1Char(' ');
        for (int index = 0; index < keys.size(); ++index) {
            if (keys.at(index).startsWith(prefix)) {
                versionLog().warning(QStringLiteral("Chapter %1 not in %2 (%3); showing its first chapter.")
                                  .arg(reference.chapter())
                                  .arg(candidate, versionId));
                return {index, keys.at(index)};
            }
        }
    }
    versionLog().warning(QStringLiteral("Book '%1' not found in %2. Showing first chapter.").arg(reference.book(), versionId));
    // value(0) gives an empty key for an empty list instead of failing; the caller has already
    // turned away a version without chapters.
    return {0, keys.value(0)};
}
} // namespace

QCoro::Task<> VersionSwitch::handleVersionChange(QString versionId, MainProvider *provider,
                                                  PageController *pageController)
{
    QPointer<MainProvider> mp(provider);
    QPointer<PageController> pages(pageController);
    if (!mp || versionId == mp->selectedVersion())
        co_return;
    const QString previousVersion = mp->selectedVersion();
    std::exception_ptr failure;
    try {
        // Copied before the switch, since the current verse may change with the version. Without
        // one, the place is Genesis 1:1.
        const Verse reference = mp->currentVerse().value_or(Verse(QStringLiteral("Genesis"), 1, 1, QString()));
        co_await mp->setSelectedVersion(versionId);
        if (!mp || mp->selectedVersion() != versionId)
            co_return; // gone, or a later switch took over: it navigates
        if (mp->versionChapterKeys(versionId).isEmpty()) {
            versionLog().warning(QStringLiteral("No chapters available for version ") + versionId);
            // This return to the previous version is still inside the try block, so if it throws,
            // the steps after the catch attempt it once more.
            co_await mp->setSelectedVersion(previousVersion);
            co_return;
        }
        const std::optional<BibleVersion> previousEntry = mp->availableVersion(previousVersion);
        const std::optional<BibleVersion> entry = mp->availableVersion(versionId);
        // Both entries are needed for their languages. The exception is caught below and so leads
        // to the same way back as other failures.
        if (!previousEntry || !entry)
            throw UserError(QStringLiteral("error_unexpected"),
                            QStringLiteral("version not in the manifest: ") + (previousEntry ? versionId : previousVersion));
        const auto [index, key] = targetChapter(*mp, versionId, reference, previousEntry->language, entry->language);
        NavigationService::navigateToChapter(*mp, index, key, pages);
        const QList<Verse> chapter = mp->versesByChapter().value(key);
        if (chapter.isEmpty()) {
            versionLog().warning(QStringLiteral("No verses in %1 of %2").arg(key, versionId));
        } else {
            mp->setCurrentVerse(chapter.first());
            mp->clearCrossReferences();
        }
    } catch (const std::exception &e) {
        versionLog().error(QStringLiteral("Failed to change version: ") + errorText(e));
        // C++ does not allow co_await inside a catch handler, so the failure is only kept here and
        // the way back follows after the block. It is not thrown again: the log is where it shows.
        failure = std::current_exception();
    }
    if (!failure || !mp)
        co_return;
    try {
        co_await mp->setSelectedVersion(previousVersion);
    } catch (const std::exception &e) {
        versionLog().error(QStringLiteral("Failed to revert to previous version: ") + errorText(e));
    }
    // Uses the keys of whichever version is selected by now, so the view matches it even if the
    // step above failed. With no chapters there is nowhere to go.
    if (mp && !mp->chapterKeys().isEmpty())
        NavigationService::navigateToChapter(*mp, 0, mp->chapterKeys().first(), pages);
}
