// A downloaded version that fails to load at start-up: the reading state starts on the built-in text,
// the file is set aside (it then counts as not downloaded), the user is told once, and the version
// downloads again from the release-asset host (the local server).

#include "LocalServer.h"
#include "ReadingStateFixture.h"
#include "platform/PreferenceStore.h"
#include "platform/UserNotices.h"
#include "services/DownloadService.h"

#include <QFileInfo>

using namespace testsupport;
using namespace readingstate;

namespace {
const QString releaseFolder = QStringLiteral("veltrane/bible-data/releases/download/v1.0/");

QString appSupportFile(const QString &name)
{
    return QDir(Folders::appSupport()).filePath(name);
}
} // namespace

class TestDamagedVersion : public QObject
{
    Q_OBJECT

    QTemporaryDir m_files;
    std::unique_ptr<LocalServer> m_server;
    std::unique_ptr<Fixture> m_fixture;

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<LocalServer>(m_files.path());
        QVERIFY2(m_server->isReady(), qPrintable(m_server->errorText()));
        qputenv("VELTRANE_RELEASE_ASSET_BASE", m_server->url("/veltrane/bible-data").toString().toUtf8());
        m_server->putFile(releaseFolder + "kjv.json", readFile(testDataPath("readingstate/kjv-mini.json")));
    }
    void init() { m_fixture = std::make_unique<Fixture>(); }
    void cleanup()
    {
        DownloadService::resetForTests();
        m_fixture.reset();
    }

    void startUpWithADamagedSelectedVersion_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: a folder named kjv.json
        const QByteArray kjv = readFile(testDataPath("readingstate/kjv-mini.json"));
        QTest::newRow("cut short") << kjv.left(kjv.size() / 2);
        QTest::newRow("a list") << QByteArray("[1, 2]");
        QTest::newRow("an object without verses") << QByteArray(R"({"Genesis": {"1": {}}, "Exodus": 5})");
        QTest::newRow("not UTF-8") << QByteArray("{\"Genesis\": {\"1\": {\"1\": \"\xff\xfe\"}}}");
        QTest::newRow("a folder") << QByteArray();
    }
    void startUpWithADamagedSelectedVersion()
    {
        QFETCH(QByteArray, content);
        PreferenceStore::instance().setString("selectedVersion", "KJV");
        const QString file = appSupportFile("kjv.json");
        if (content.isEmpty())
            QVERIFY(QDir().mkpath(file + "/inside"));
        else
            Fixture::installKjv(content);

        {
            const auto provider = loadedProvider();
            QCOMPARE(provider->selectedVersion(), QString("AMH"));
            QCOMPARE(currentKey(*provider), QString("ኦሪት ዘፍጥረት 1"));
            QVERIFY(!provider->verses().isEmpty());
        }
        QVERIFY(!QFileInfo::exists(file));
        QVERIFY(QFileInfo::exists(file + ".bak"));
        if (!content.isEmpty())
            QCOMPARE(readFile(file + ".bak"), content);
        QVERIFY(!FetchVerses::isVersionReady("KJV"));
        QCOMPARE(postedNoticeKeys(), QStringList{"version_set_aside"});
        const UserNotice notice = UserNotices::postedForTests().first();
        QCOMPARE(notice.params, (QList<std::pair<QString, QString>>{{"version", "KJV"}, {"path", QDir::toNativeSeparators(file + ".bak")}}));

        // The next start finds nothing to set aside and tells nothing.
        UserNotices::resetForTests();
        FetchVerses::resetForTests();
        {
            const auto again = loadedProvider();
            QCOMPARE(again->selectedVersion(), QString("AMH"));
        }
        QVERIFY(UserNotices::postedForTests().isEmpty());
        QVERIFY(!QFileInfo::exists(file + ".bak.1"));

        // The version downloads again and can be selected.
        QCOMPARE(testsupport::waitFor(DownloadService::ensureFile("kjv.json")), file);
        const auto provider = loadedProvider();
        QCOMPARE(provider->selectedVersion(), QString("KJV")); // still the stored choice
        QCOMPARE(currentKey(*provider), QString("Genesis 1"));
        QVERIFY(UserNotices::postedForTests().isEmpty());
    }
};

VELTRANE_TEST_GUILESS_MAIN(TestDamagedVersion)
#include "tst_damagedversion.moc"
