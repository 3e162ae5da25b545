#pragma once
// The search fixtures: a manifest of AMH (built in, "am"), KJV ("en", downloaded) and ORO (listed, not
// downloaded), small Amharic and English texts with Old and New Testament books, fresh folders, store
// and caches for the life of the object.

#include "TestSupport.h"
#include "platform/Folders.h"
#include "platform/Gzip.h"
#include "platform/PreferenceStore.h"
#include "providers/MainProvider.h"
#include "services/FetchVerses.h"
#include "services/ProtectedBibleAsset.h"
#include "services/VersionService.h"
#include "utils/TextScramble.h"

#include <QDir>
#include <QtTest/QtTest>

namespace searchtest {

class Fixture
{
public:
    Fixture()
    {
        resetCaches();
        m_assets.write(VersionService::manifestAssetName(),
                       testsupport::readFile(testsupport::testDataPath("search/version_manifest.json")));
        m_assets.write(ProtectedBibleAsset::assetName(),
                       Gzip::gzip(TextScramble::scramble(testsupport::readFile(testsupport::testDataPath("search/amh-search.json")))));
        installKjv(testsupport::readFile(testsupport::testDataPath("search/kjv-search.json")));
    }
    ~Fixture() { resetCaches(); }

    static void installKjv(const QByteArray &bytes)
    {
        testsupport::writeFile(QDir(Folders::appSupport()).filePath(QStringLiteral("kjv.json")), bytes);
        FetchVerses::evictCache(QStringLiteral("KJV"));
    }
    testsupport::TemporaryAssets &assets() { return m_assets; }

    // A provider whose initial load (of AMH) has finished, switched to the version asked for.
    static std::unique_ptr<MainProvider> provider(const QString &version = QStringLiteral("AMH"))
    {
        auto provider = std::make_unique<MainProvider>();
        if (!QTest::qWaitFor([&] { return provider->isInitialized(); }))
            qWarning("the initial load did not finish");
        if (version != provider->selectedVersion())
            testsupport::waitFor(provider->setSelectedVersion(version));
        return provider;
    }

private:
    static void resetCaches()
    {
        FetchVerses::resetForTests();
        VersionService::resetForTests();
    }

    testsupport::TestFolders m_folders;
    testsupport::TemporaryAssets m_assets;
};

} // namespace searchtest
