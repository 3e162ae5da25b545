// Every full-window page of the application, in the whole application against the local server at
// 1280 x 800 (the sidebar beside the workspace): pushed over the reader, Escape goes back from it, and
// the sidebar then takes a click at its point. The pages are read from the sources, so a new page is
// walked as soon as it exists. So with every sheet a reader opens from a page: opened by its button,
// Escape closes it and the sidebar takes the next click.

#include "../readerpage/ReaderPageFixture.h"
#include "AccountTestEnvironment.h"
#include "ViewFixture.h"
#include "db/StudyDatabase.h"
#include "platform/PreferenceStore.h"
#include "widgets/common/MessageHost.h"

#include <QDirIterator>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRegularExpression>
#include <QtTest/QtTest>

using namespace testsupport;

namespace {
// The pages the navigator shows over the destinations: each *Page.qml under src/app/pages that is
// not a destination's (those stand in an AppExitScope) and that is given a navigator (it declares
// one, or is a community subpage), by file name without ".qml", with its file's address in the module.
QMap<QString, QString> fullWindowPages()
{
    QMap<QString, QString> pages;
    const QString root = QDir(testDataPath(QStringLiteral("../../src/app"))).absolutePath();
    QDirIterator files(root + QStringLiteral("/pages"), {QStringLiteral("*Page.qml")}, QDir::Files, QDirIterator::Subdirectories);
    static const QRegularExpression rootType(QStringLiteral("^([A-Za-z.]+) \\{"), QRegularExpression::MultilineOption);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        const QString type = rootType.match(text).captured(1);
        const bool navigated = text.contains(QLatin1String("property AppNavigator navigator")) || type == QLatin1String("CommunitySubpage");
        if (type != QLatin1String("AppExitScope") && navigated)
            pages.insert(QFileInfo(path).completeBaseName(),
                         QStringLiteral("qrc:/qt/qml/Veltrane/") + QDir(root).relativeFilePath(path));
    }
    return pages;
}

// What the pages that show one thing are opened with, as the screens that open them give it.
QVariantMap propertiesFor(const QString &page)
{
    static const QMap<QString, QVariantMap> given{
        {QStringLiteral("CommunityPersonPage"), {{QStringLiteral("userId"), QStringLiteral("someone")}, {QStringLiteral("userName"), QStringLiteral("Hanna")}}},
        {QStringLiteral("CommunityTimelinePage"), {{QStringLiteral("communityId"), QStringLiteral("choir")}, {QStringLiteral("communityName"), QStringLiteral("Choir")}}},
        {QStringLiteral("CommunityGroupPlanPage"), {{QStringLiteral("groupId"), QStringLiteral("group")}, {QStringLiteral("planTitle"), QStringLiteral("Gospels")}}},
        {QStringLiteral("TagManagementPage"), {{QStringLiteral("embedded"), false}}},
        {QStringLiteral("VerseOfTheDayPage"), {{QStringLiteral("text"), QStringLiteral("In the beginning")}, {QStringLiteral("reference"), QStringLiteral("Genesis 1:1")}}},
    };
    return given.value(page);
}

class EscapeApp : public ViewWindow
{
public:
    EscapeApp() : ViewWindow(WholeApplication{}, 1280, 800) {}

    QQuickItem *navigator() const { return find(QStringLiteral("appNavigator")); }
    int depth() const { return navigator()->property("depth").toInt(); }
    bool still() const { return !navigator()->property("busy").toBool(); }
    // Pushes the page of that file over the current route, as the screens push theirs.
    bool push(const QString &url, const QVariantMap &properties)
    {
        // The component outlives its pages (they make deferred parts from it).
        auto *component = new QQmlComponent(view.engine(), QUrl(url), view.engine());
        if (component->isError()) {
            qWarning() << component->errorString();
            return false;
        }
        QVariant route;
        QMetaObject::invokeMethod(navigator(), "pushPage", Q_RETURN_ARG(QVariant, route),
                                  Q_ARG(QVariant, QVariant::fromValue(component)), Q_ARG(QVariant, properties));
        auto *pushed = route.value<QQuickItem *>();
        return pushed && pushed->property("pageItem").value<QQuickItem *>()
               && QTest::qWaitFor([this] { return still(); }, 10000);
    }
    // A destination of the sidebar, clicked at its point, shows its page.
    bool openDestination(const QString &label, const QString &page)
    {
        return click(QStringLiteral("sidebar-button-") + label) && QTest::qWaitFor([&] { return find(page) != nullptr && still(); }, 20000);
    }
};
} // namespace

class TestEscapeWalk : public QObject
{
    Q_OBJECT

    std::unique_ptr<readerpage::Fixture> m_data;
    AccountTestEnvironment m_env;
    std::unique_ptr<MemoryCredentialStore> m_credentials;

private slots:
    void initTestCase()
    {
        m_data = std::make_unique<readerpage::Fixture>();
        QVERIFY2(m_env.startServer(), qPrintable(m_env.server().errorText()));
        qputenv("VELTRANE_RELEASE_ASSET_BASE", m_env.server().baseUrl().toString().toUtf8() + "/veltrane/bible-data");
        m_credentials = std::make_unique<MemoryCredentialStore>();
        CredentialStore::setInstance(m_credentials.get());
        QVERIFY(m_env.seed(QStringLiteral("reader@example.com")));
        const QString token = m_env.newSession(QStringLiteral("reader@example.com"));
        QVERIFY(!token.isEmpty());
        testsupport::waitFor(m_credentials->write(AuthService::tokenKey, token));
        PreferenceStore::instance().setBool(QStringLiteral("has_seen_tutorial"), true);
    }
    void cleanupTestCase()
    {
        CredentialStore::setInstance(nullptr);
        m_credentials.reset();
        DownloadService::resetForTests();
        StudyDatabase::resetSharedForTests();
        MessageHost::instance().resetForTests();
        m_data.reset();
    }

    // "Channels & groups" lies beside the sidebar: a destination clicked there replaces the page.
    void directoryLeavesTheSidebarReachable()
    {
        EscapeApp app;
        QVERIFY(app.exposed);
        QVERIFY(app.mainScreenShown());
        const QMap<QString, QString> pages = fullWindowPages();
        QVERIFY(app.push(pages.value(QStringLiteral("CommunityDirectoryPage")), {}));
        QTRY_VERIFY(app.find(QStringLiteral("communityDirectoryPage")));
        QVERIFY(app.find(QStringLiteral("desktopSidebar")));
        QVERIFY(app.openDestination(AppMessages::instance().text(QStringLiteral("sidebar_today")), QStringLiteral("todayPage")));
        QCOMPARE(app.depth(), 1);
        QVERIFY(!app.find(QStringLiteral("communityDirectoryPage")));
    }

    // Every sheet a reader opens from a page, opened by a click on its button: Escape closes it, the page
    // stays, and the sidebar then takes a click at its point.
    void escapeClosesEverySheet()
    {
        const QString reader = QStringLiteral("sidebar-button-") + AppMessages::instance().text(QStringLiteral("sidebar_bible"));
        const QString hub = QStringLiteral("sidebar-button-Your account");
        const struct
        {
            QString page;           // the sidebar's button of the destination
            const char *shown;      // an item of that destination's page
            const char *opener;     // the button that opens the sheet
            const char *sheet;      // an item shown while the sheet is
        } sheets[] = {
            {reader, "chapterView", "desktop-version-picker", "versionPickerSurface"},
            {hub, "moreOptionsPage", "settingsRow-notes", "settingsNotesSheet"},
            {hub, "moreOptionsPage", "settingsRow-downloaded_content", "versionPickerSurface"},
            {hub, "moreOptionsPage", "settingsRow-reading_history", "settingsHistorySheet"},
            {hub, "moreOptionsPage", "settingsRow-font_settings", "fontSettingsSheet"},
            {hub, "moreOptionsPage", "settingsRow-theme_colors", "themeSettingsSheet"},
            {hub, "moreOptionsPage", "settingsRow-language", "languageSettingsSheet"},
            {hub, "moreOptionsPage", "settingsRow-keep_screen_on", "keepScreenOnSheet"},
            {hub, "moreOptionsPage", "settingsRow-backup_restore", "backupTitle"},
            {hub, "moreOptionsPage", "settingsRow-app_information", "aboutSheet"},
            {hub, "moreOptionsPage", "settingsRow-privacy_policy", "privacyPolicySheet"},
        };
        EscapeApp app;
        QVERIFY(app.exposed);
        QVERIFY(app.mainScreenShown());
        const QString today = AppMessages::instance().text(QStringLiteral("sidebar_today"));
        for (const auto &row : sheets) {
            const QByteArray name = QByteArray(row.opener) + " -> " + row.sheet;
            QVERIFY2(app.click(row.page) && QTest::qWaitFor([&] { return app.find(QString::fromLatin1(row.shown)) && app.still(); }, 20000),
                     name.constData());
            QVERIFY2(app.clickShown(QString::fromLatin1(row.opener)), name.constData());
            QVERIFY2(QTest::qWaitFor([&] { return app.find(QString::fromLatin1(row.sheet)) != nullptr; }, 10000), name.constData());
            app.settle();
            app.key(Qt::Key_Escape);
            QVERIFY2(QTest::qWaitFor([&] { return app.find(QString::fromLatin1(row.sheet)) == nullptr; }, 10000),
                     qPrintable(QStringLiteral("Escape left %1 open").arg(QString::fromLatin1(name))));
            QVERIFY2(app.depth() == 1 && app.find(QString::fromLatin1(row.shown)), name.constData());
            QVERIFY2(app.openDestination(today, QStringLiteral("todayPage")), name.constData());
        }
    }

    void escapeLeavesEveryPage()
    {
        const QMap<QString, QString> pages = fullWindowPages();
        // The list is read from the sources: a handful of pages at least, the ones a reader meets first among them.
        QVERIFY2(pages.contains(QStringLiteral("CommunityDirectoryPage")) && pages.contains(QStringLiteral("GuidedTodayPage"))
                     && !pages.contains(QStringLiteral("TodayPage")),
                 qPrintable(pages.keys().join(QLatin1Char(' '))));
        EscapeApp app;
        QVERIFY(app.exposed);
        QVERIFY(app.mainScreenShown());
        const QString today = AppMessages::instance().text(QStringLiteral("sidebar_today"));
        const QString bible = AppMessages::instance().text(QStringLiteral("sidebar_bible"));
        for (auto page = pages.cbegin(); page != pages.cend(); ++page) {
            const QByteArray name = page.key().toUtf8();
            QCOMPARE(app.depth(), 1);
            QVERIFY2(app.push(page.value(), propertiesFor(page.key())), name.constData());
            QVERIFY2(app.depth() == 2, name.constData());
            app.settle();
            app.key(Qt::Key_Escape);
            QVERIFY2(QTest::qWaitFor([&] { return app.depth() == 1 && app.still(); }, 10000), name.constData());
            QVERIFY2(app.openDestination(today, QStringLiteral("todayPage")), name.constData());
            QVERIFY2(app.openDestination(bible, QStringLiteral("chapterView")), name.constData());
        }
    }
};

VELTRANE_TEST_MAIN(TestEscapeWalk)
#include "tst_escapewalk.moc"
