// The reader as a new user meets it, in the whole application against the local server with the data
// step's files: one walk, step by step, through what a reader does (scrolling under the bars, split
// view, cross references, the study panel, resizing, keys, notes and audio, the smaller details).
// Each step checks what the user sees and does it through the window: clicks at an item's centre,
// the wheel, keys.

#include "ReaderPageFixture.h"
#include "ViewFixture.h"
#include "db/StudyDatabase.h"
#include "platform/CredentialStore.h"
#include "platform/PreferenceStore.h"
#include "platform/ProvidedInstance.h"
#include "providers/MainProvider.h"
#include "services/AuthService.h"
#include "services/CommentaryAuthorService.h"
#include "services/CommentaryService.h"
#include "services/CrossReferenceService.h"
#include "services/CrossReferenceServiceSqlite.h"
#include "services/StrongsLexicon.h"
#include "services/StrongsService.h"
#include "services/TopicService.h"
#include "services/VerseToolbarService.h"

#include <QQuickItem>

using namespace testsupport;

namespace {
// What a process keeps for its whole run, forgotten as a new run would start without it.
void forgetTheRun()
{
    FetchVerses::resetForTests();
    ProtectedBibleAsset::resetForTests();
    VersionService::resetForTests();
    StrongsServiceSqlite::resetForTests();
    StrongsService::resetForTests();
    StrongsLexicon::resetForTests();
    CrossReferenceServiceSqlite::resetForTests();
    CrossReferenceService::resetForTests();
    CommentaryService::resetForTests();
    CommentaryAuthorService::resetForTests();
    TopicService::resetForTests();
    VerseToolbarService::resetForTests();
    DownloadService::resetForTests();
    StudyDatabase::resetSharedForTests();
    MessageHost::instance().resetForTests();
    PreferenceStore::resetInstanceForTests();
}

// The application's window, signed in, as the walk uses it.
class ReaderApp : public ViewWindow
{
public:
    ReaderApp(int width, int height) : ViewWindow(WholeApplication{}, width, height) {}

    MainProvider *reading() const { return ProvidedInstance<MainProvider>::get(); }
    // The passage picker of the desktop toolbar, or the app bar's book pill.
    QString title() const
    {
        QQuickItem *item = find(QStringLiteral("desktop-book-picker"));
        if (!item)
            item = find(QStringLiteral("bookChapterText"));
        return item ? item->property("text").toString() : QString();
    }
    // Whether a row of the list is seen over the item (a bar).
    bool rowsShownOver(QQuickItem *list, QQuickItem *bar) const
    {
        const QRectF barArea = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
        auto *content = qvariant_cast<QQuickItem *>(list->property("contentItem"));
        for (QQuickItem *row : content->childItems())
            if (row->isVisible() && shownArea(row).intersects(barArea))
                return true;
        return false;
    }
    QQuickItem *list(const QString &pane = QStringLiteral("singleView")) const
    {
        QQuickItem *item = find(pane);
        return item ? qvariant_cast<QQuickItem *>(item->property("list")) : nullptr;
    }
};
} // namespace

class TestReaderWalk : public QObject
{
    Q_OBJECT

    std::unique_ptr<readerpage::Fixture> m_data;
    std::unique_ptr<LocalServer> m_server;
    std::unique_ptr<MemoryCredentialStore> m_credentials;
    std::unique_ptr<ReaderApp> m_app;

    bool start(int width, int height)
    {
        m_app = std::make_unique<ReaderApp>(width, height);
        return m_app->exposed
               && QTest::qWaitFor([this] { return m_app->title() == readerpage::genesis1; }, 60000)
               && QTest::qWaitFor([this] { return m_app->list() != nullptr; }, 10000);
    }

private slots:
    void initTestCase()
    {
        VELTRANE_SKIP_ON_AMHARIC_SAMPLE();
        if (dataStepFile(QStringLiteral("kjv.json")).isEmpty() || dataStepFile(QStringLiteral("cross_references.sqlite")).isEmpty())
            QSKIP("the data step made no KJV or cross references");
        m_data = std::make_unique<readerpage::Fixture>();
        m_server = std::make_unique<LocalServer>(qEnvironmentVariable("VELTRANE_SERVER_FILES"));
        QVERIFY2(m_server->isReady(), qPrintable(m_server->errorText()));
        const QByteArray base = m_server->baseUrl().toString().toUtf8();
        qputenv("VELTRANE_ACCOUNT_SERVER_BASE", base);
        qputenv("VELTRANE_RELEASE_ASSET_BASE", base + "/veltrane/bible-data");
        qputenv("VELTRANE_OUTSIDE_AUDIO_BASE", base);
        // Signed in before: a live session in the credential store.
        m_credentials = std::make_unique<MemoryCredentialStore>();
        CredentialStore::setInstance(m_credentials.get());
        const OJson reader = {{"email", "reader@example.com"}};
        QVERIFY(!m_server->control("POST", QStringLiteral("/control/account/seed"), reader).is_null());
        const OJson session = m_server->control("POST", QStringLiteral("/control/account/session"), reader);
        QVERIFY(session.is_object());
        testsupport::waitFor(m_credentials->write(AuthService::tokenKey, QString::fromStdString(session.value("token", ""))));
        QVERIFY(start(1280, 720));
    }
    void cleanupTestCase()
    {
        m_app.reset();
        CredentialStore::setInstance(nullptr);
        m_credentials.reset();
        m_server.reset();
        m_data.reset();
        forgetTheRun();
    }

    // Text scrolled up stays under the toolbar, in paint and in input: the version picker takes its click.
    void scrolledTextStaysUnderTheBars()
    {
        QQuickItem *list = m_app->list();
        const QPointF middle = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
        m_app->wheel(middle, -3);
        QTRY_VERIFY(list->property("contentY").toDouble() > list->property("originY").toDouble() + 100);
        QTRY_VERIFY(!list->property("moving").toBool());
        QQuickItem *toolbar = m_app->find(QStringLiteral("desktop-reader-toolbar"));
        QVERIFY(toolbar);
        QVERIFY(!m_app->rowsShownOver(list, toolbar));
        QVERIFY(m_app->click(QStringLiteral("desktop-version-picker")));
        QTRY_VERIFY(m_app->find(QStringLiteral("versionPickerSurface")));
        QVERIFY(m_app->reading()->selectedVerses().isEmpty());
        m_app->key(Qt::Key_Escape);
        QTRY_VERIFY(!m_app->find(QStringLiteral("versionPickerSurface")));
    }
};

VELTRANE_TEST_MAIN(TestReaderWalk)
#include "tst_readerwalk.moc"
