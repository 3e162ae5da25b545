// The reader page offscreen: the chapter of the built-in text under the stand-in bar, its moves by
// button and key, the history sheet and split view. With VELTRANE_READER_SHOTS set to a folder, the
// test also saves pictures of the page there (single and split, wide and narrow, light and dark).

#include "ItemFinder.h"
#include "ReaderPageFixture.h"
#include "platform/SystemAppearance.h"
#include "providers/ColorProvider.h"
#include "providers/FontProvider.h"
#include "styles/AppTheme.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

using namespace readerpage;

namespace {
// The objects the page reads, provided for the life of the world.
struct ReaderViewWorld
{
    Fixture fixture;
    ColorProvider colors;
    std::unique_ptr<FontProvider> fonts;
    std::unique_ptr<AppTheme> theme;
    std::unique_ptr<MainProvider> provider;
    std::vector<Provision> provided;

    explicit ReaderViewWorld(bool dark = false)
    {
        SystemAppearance::setDarkForTests(dark);
        colors.initialize();
        if (dark)
            colors.setThemeMode(Appearance::ThemeMode::Dark);
        fonts = std::make_unique<FontProvider>();
        theme = std::make_unique<AppTheme>(&colors, fonts.get());
        provider = loadedProvider();
        provided.push_back(ProvidedInstance<ColorProvider>::provideScoped(&colors));
        provided.push_back(ProvidedInstance<FontProvider>::provideScoped(fonts.get()));
        provided.push_back(ProvidedInstance<AppTheme>::provideScoped(theme.get()));
        provided.push_back(ProvidedInstance<MainProvider>::provideScoped(provider.get()));
    }
    ~ReaderViewWorld() { SystemAppearance::setDarkForTests(std::nullopt); }
};

class ReaderView
{
public:
    ReaderView(int width, int height)
    {
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(width, height);
        view.setSource(QUrl::fromLocalFile(testsupport::testDataPath(QStringLiteral("readerpage/ReaderHarness.qml"))));
        for (const auto &error : view.errors())
            qWarning() << error.toString();
        view.show();
        exposed = QTest::qWaitForWindowExposed(&view);
        QMetaObject::invokeMethod(view.rootObject(), "openReader");
    }
    QQuickItem *find(const QString &name) const
    {
        return testsupport::findItem(view.contentItem(), name, testsupport::ItemState::Shown);
    }
    QString title() const
    {
        QQuickItem *item = find(QStringLiteral("readerTitle"));
        return item ? item->property("text").toString() : QString();
    }
    QObject *pageState() const
    {
        QQuickItem *page = find(QStringLiteral("homePage"));
        return page ? page->findChild<HomePageState *>() : nullptr;
    }
    void click(const QString &name) { testsupport::clickItem(&view, find(name)); }
    void save(const QString &name)
    {
        const QString folder = qEnvironmentVariable("VELTRANE_READER_SHOTS");
        if (folder.isEmpty())
            return;
        QTest::qWait(100);
        view.grabWindow().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

    QQuickView view;
    bool exposed = false;
};
} // namespace

class TestReaderView : public QObject
{
    Q_OBJECT

private slots:
    void readerShowsAndMovesThroughChapters()
    {
        ReaderViewWorld world;
        ReaderView reader(800, 900);
        QVERIFY(reader.exposed);
        QTRY_VERIFY(reader.find("chapterList"));
        QTRY_COMPARE(reader.title(), genesis1);
        QQuickItem *list = reader.find("chapterList");
        QTRY_VERIFY(list->property("count").toInt() > 20);
        reader.save("single-narrow-light");

        reader.click("nextChapter");
        QTRY_COMPARE(reader.title(), QStringLiteral("ኦሪት ዘፍጥረት 2"));
        QTest::keyClick(&reader.view, Qt::Key_Right);
        QTRY_COMPARE(reader.title(), QStringLiteral("ኦሪት ዘፍጥረት 3"));
        QTest::keyClick(&reader.view, Qt::Key_Left);
        QTRY_COMPARE(reader.title(), QStringLiteral("ኦሪት ዘፍጥረት 2"));
        reader.click("previousChapter");
        QTRY_COMPARE(reader.title(), genesis1);

        reader.click("historyButton");
        QTRY_VERIFY(reader.find("historyList"));
        QCOMPARE(reader.find("historyList")->property("count").toInt(), 3);
        QTest::keyClick(&reader.view, Qt::Key_Escape);
        QTRY_VERIFY(!reader.find("historyList"));
    }

    void splitViewShowsBothVersions_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("wide, light") << false << 1280 << 720;
        QTest::newRow("narrow, dark") << true << 800 << 900;
    }
    void splitViewShowsBothVersions()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(int, height);
        ReaderViewWorld world(dark);
        if (!Fixture::installKjv())
            QSKIP("kjv.json was not built (no SWORD module)");
        ReaderView reader(width, height);
        QVERIFY(reader.exposed);
        QTRY_COMPARE(reader.title(), genesis1);
        const QString size = width > 1000 ? QStringLiteral("wide") : QStringLiteral("narrow");
        const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
        reader.save("single-" + size + "-" + look);

        reader.click("splitViewButton");
        QTRY_VERIFY(reader.find("versionList"));
        auto *state = qobject_cast<HomePageState *>(reader.pageState());
        QVERIFY(state);
        QTest::keyClick(&reader.view, Qt::Key_Escape);
        state->chooseSecondVersion("KJV");
        QTRY_VERIFY(reader.find("splitView"));
        QTRY_VERIFY(reader.find("secondaryPane"));
        QTRY_VERIFY(reader.find("secondaryPane")->property("count").toInt() == 31);
        reader.save("split-" + size + "-" + look);
        world.provider->setVerticalSplit(false);
        QTRY_VERIFY(reader.find("secondaryPane")->y() > 0); // stacked: the second pane below
        reader.save("split-stacked-" + size + "-" + look);
    }
};

VELTRANE_TEST_MAIN(TestReaderView)
#include "tst_readerview.moc"
