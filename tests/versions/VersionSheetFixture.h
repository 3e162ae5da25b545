#pragma once
// The version-sheet fixtures: a manifest of AMH (built in, "am"), KJV ("en", suggested) and WEB ("en"),
// a small Amharic text as the built-in asset, small English texts to put in place as downloaded
// files, and fresh folders, store and caches for the life of the object. Without a server of its own
// a test points the release-asset host at a closed loopback port, so update checks answer "no update".

#include "TestSupport.h"
#include "platform/Folders.h"
#include "platform/Gzip.h"
#include "platform/PreferenceStore.h"
#include "providers/MainProvider.h"
#include "services/DownloadService.h"
#include "services/FetchVerses.h"
#include "services/ProtectedBibleAsset.h"
#include "services/VersionService.h"
#include "utils/TextScramble.h"
#include "widgets/common/MessageHost.h"

#include <QDir>
#include <QtTest/QtTest>

namespace versionsheets {

inline QByteArray kjvMini() { return testsupport::readFile(testsupport::testDataPath("readingstate/kjv-mini.json")); }
inline QByteArray webMini() { return testsupport::readFile(testsupport::testDataPath("records/web-mini.json")); }

class Fixture
{
public:
    explicit Fixture(const QString &releaseBase = QStringLiteral("http://127.0.0.1:9"))
    {
        qputenv("VELTRANE_RELEASE_ASSET_BASE", releaseBase.toUtf8());
        FetchVerses::resetForTests();
        VersionService::resetForTests();
        MessageHost::instance().resetForTests();
        m_assets.write(VersionService::manifestAssetName(),
                       testsupport::readFile(testsupport::testDataPath("versions/version_manifest.json")));
        m_assets.write(ProtectedBibleAsset::assetName(),
                       Gzip::gzip(TextScramble::scramble(testsupport::readFile(testsupport::testDataPath("readingstate/amh-mini.json")))));
    }
    ~Fixture()
    {
        DownloadService::resetForTests();
        FetchVerses::resetForTests();
        VersionService::resetForTests();
        MessageHost::instance().resetForTests();
    }

    static void install(const QString &fileName, const QByteArray &bytes)
    {
        testsupport::writeFile(QDir(Folders::appSupport()).filePath(fileName), bytes);
    }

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

} // namespace versionsheets
