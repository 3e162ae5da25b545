#pragma once
// The reader page's world: fresh folders and store, the built-in Amharic text and version manifest of
// the build, and the data step's kjv.json to put in place as the downloaded KJV.

#include "TestSupport.h"
#include "pages/reader/HomePageState.h"
#include "platform/Folders.h"
#include "platform/PreferenceStore.h"
#include "providers/MainProvider.h"
#include "services/DownloadService.h"
#include "services/FetchVerses.h"
#include "services/ProtectedBibleAsset.h"
#include "services/StrongsServiceSqlite.h"
#include "services/VersionService.h"
#include "widgets/common/MessageHost.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QThreadPool>
#include <QtTest/QtTest>
#include <memory>

namespace readerpage {

inline const QString genesis1 = QStringLiteral("ኦሪት ዘፍጥረት 1");
inline const QString malachi4 = QStringLiteral("ትንቢተ ሚልክያስ 4");
inline const QString matthew1 = QStringLiteral("የማቴዎስ ወንጌል 1");

class Fixture
{
public:
    Fixture()
    {
        // The version sheets check downloaded versions for updates: a closed loopback port answers
        // "no update".
        qputenv("VELTRANE_RELEASE_ASSET_BASE", "http://127.0.0.1:9");
        reset();
        MessageHost::instance().resetForTests();
    }
    ~Fixture()
    {
        reset();
        MessageHost::instance().resetForTests();
    }

    // The data step's KJV text as the downloaded kjv.json; false when the build has none.
    static bool installKjv() { return testsupport::installDataStepFile(QStringLiteral("kjv.json")); }
    // The data step's file of that name as downloaded; false when the build has none.
    static bool installServed(const QString &fileName) { return testsupport::installDataStepFile(fileName); }

private:
    static void reset()
    {
        FetchVerses::resetForTests();
        VersionService::resetForTests();
        StrongsServiceSqlite::resetForTests();
    }

    testsupport::TestFolders m_folders;
};

// Keeps every thread of the global pool busy while it lives, so that work handed to the background
// worker meanwhile waits: what a page shows while a load is pending can be looked at.
class HeldWorkers
{
public:
    HeldWorkers() : m_threads(QThreadPool::globalInstance()->maxThreadCount())
    {
        for (int i = 0; i < m_threads; ++i)
            QThreadPool::globalInstance()->start([this] {
                m_started.release();
                m_hold.acquire();
            });
        m_started.acquire(m_threads);
    }
    ~HeldWorkers() { m_hold.release(m_threads); }

private:
    int m_threads;
    QSemaphore m_started;
    QSemaphore m_hold;
};

// A reading state whose initial load has finished.
inline std::unique_ptr<MainProvider> loadedProvider()
{
    auto provider = std::make_unique<MainProvider>();
    if (!QTest::qWaitFor([&] { return provider->isInitialized(); }, 30000))
        qWarning("the initial load did not finish");
    return provider;
}

// A reader page on the provider whose start-up has finished.
inline std::unique_ptr<HomePageState> startedPage(MainProvider &provider, const std::optional<Verse> &initialVerse = std::nullopt)
{
    auto page = std::make_unique<HomePageState>();
    page->setProvider(&provider);
    page->setInitialVerse(initialVerse);
    page->start();
    if (!QTest::qWaitFor([&] { return !page->isLoading(); }, 30000))
        qWarning("the reader's start-up did not finish");
    return page;
}

inline QString currentKey(const MainProvider &provider)
{
    return provider.chapterKeys().value(provider.currentIndex());
}

inline QString messageText()
{
    return MessageHost::instance().current().value(QStringLiteral("text")).toString();
}

} // namespace readerpage
