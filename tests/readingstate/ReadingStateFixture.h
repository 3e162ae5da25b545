#pragma once
// The reading-state fixtures: a version manifest of AMH (built in, "am"), KJV ("en") and ORO ("om",
// never downloaded), a small Amharic text as the built-in asset and a small English text to put in
// place as the downloaded kjv.json; fresh folders, store and caches for the life of the object.

#include "TestSupport.h"
#include "platform/Folders.h"
#include "platform/Gzip.h"
#include "providers/MainProvider.h"
#include "services/FetchVerses.h"
#include "services/ProtectedBibleAsset.h"
#include "services/VersionService.h"
#include "utils/TextScramble.h"

#include <QDir>
#include <QtTest/QtTest>

namespace readingstate {

class Fixture
{
public:
    Fixture()
    {
        FetchVerses::resetForTests();
        VersionService::resetForTests();
        m_assets.write(VersionService::manifestAssetName(),
                       testsupport::readFile(testsupport::testDataPath("readingstate/version_manifest.json")));
        m_assets.write(ProtectedBibleAsset::assetName(),
                       Gzip::gzip(TextScramble::scramble(testsupport::readFile(testsupport::testDataPath("readingstate/amh-mini.json")))));
    }
    ~Fixture()
    {
        FetchVerses::resetForTests();
        VersionService::resetForTests();
    }

    // Puts the English text in place as the downloaded KJV (or other bytes under that name).
    static void installKjv(const QByteArray &bytes = testsupport::readFile(testsupport::testDataPath("readingstate/kjv-mini.json")))
    {
        testsupport::writeFile(QDir(Folders::appSupport()).filePath(QStringLiteral("kjv.json")), bytes);
    }
    testsupport::TemporaryAssets &assets() { return m_assets; }

private:
    testsupport::TestFolders m_folders;
    testsupport::TemporaryAssets m_assets;
};

// A provider whose initial load has finished.
inline std::unique_ptr<MainProvider> loadedProvider()
{
    auto provider = std::make_unique<MainProvider>();
    if (!QTest::qWaitFor([&] { return provider->isInitialized(); }))
        qWarning("the initial load did not finish");
    return provider;
}

inline QString currentKey(const MainProvider &provider)
{
    return provider.chapterKeys().value(provider.currentIndex());
}

} // namespace readingstate
