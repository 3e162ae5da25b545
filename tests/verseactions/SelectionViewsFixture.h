#pragma once
// The verse actions' world and window: the build's built-in Amharic text and the data step's KJV,
// loaded, with the objects the views read, provided; the harness
// tests/data/verseactions/SelectionHarness.qml; the data step's cross-reference database.

#include "../readerpage/ReaderPageFixture.h"
#include "LocalServer.h"
#include "TestSupport.h"
#include "ViewFixture.h"
#include "pages/reader/DesktopToolPanelState.h"
#include "pages/reader/ReaderVerseActionHandlers.h"
#include "providers/ColorProvider.h"
#include "services/CrossReferenceService.h"
#include "services/CrossReferenceServiceSqlite.h"
#include "services/VerseToolbarService.h"
#include "widgets/common/MessageHost.h"
#include "widgets/reader/CrossReferenceBlockModel.h"
#include "widgets/reader/VerseActionModel.h"

#include <QDir>
#include <QQuickItem>

namespace selectionviews {
using namespace testsupport;

inline const QString selectionReleaseFolder = QStringLiteral("veltrane/bible-data/releases/download/v1.0/");
inline const QString amharicJohn3 = QStringLiteral("የዮሐንስ ወንጌል 3");

// The build's built-in Amharic text and the data step's KJV, loaded, with the objects the views read,
// provided.
struct SelectionWorld
{
    readerpage::Fixture fixture;
    ViewWorld views;
    ColorProvider &colors = views.colors();
    MainProvider *provider = nullptr;

    SelectionWorld()
    {
        VerseToolbarService::resetForTests();
        CrossReferenceService::resetForTests();
        CrossReferenceServiceSqlite::resetForTests();
        hasKjv = readerpage::Fixture::installKjv();
        provider = &views.loadReading();
    }
    ~SelectionWorld()
    {
        VerseToolbarService::resetForTests();
        CrossReferenceService::resetForTests();
        CrossReferenceServiceSqlite::resetForTests();
    }

    void select(const QString &versionId)
    {
        if (provider->selectedVersion() != versionId)
            waitFor(provider->setSelectedVersion(versionId));
    }
    // The loaded verse of the version written at (or, for a range row, inside) that place.
    Verse verse(const QString &versionId, const QString &chapterKey, int number) const
    {
        for (const Verse &verse : provider->versionVerses(versionId))
            if (verse.chapterKey() == chapterKey && verse.verse() <= number && number <= verse.verseEnd().value_or(verse.verse()))
                return verse;
        return {};
    }

    // The position of that verse's row in its chapter.
    int rowIndex(const QString &versionId, const QString &chapterKey, int number) const
    {
        int index = 0;
        for (const Verse &verse : provider->versionVerses(versionId)) {
            if (verse.chapterKey() != chapterKey)
                continue;
            if (verse.verse() <= number && number <= verse.verseEnd().value_or(verse.verse()))
                return index;
            ++index;
        }
        return -1;
    }

    bool hasKjv = false;
};

// The data step's cross-reference database (empty when it made none), and the local server offering it
// as the release asset.
inline QByteArray builtCrossReferenceDatabase()
{
    return readFile(QDir(qEnvironmentVariable("VELTRANE_SERVER_FILES"))
                        .filePath(selectionReleaseFolder + CrossReferenceServiceSqlite::fileName()));
}
inline void serveCrossReferenceDatabase(LocalServer &server, const QByteArray &database)
{
    qputenv("VELTRANE_RELEASE_ASSET_BASE", server.url("/veltrane/bible-data").toString().toUtf8());
    server.putFile(selectionReleaseFolder + CrossReferenceServiceSqlite::fileName(), database);
}

class SelectionHarness : public ViewWindow
{
public:
    SelectionHarness() : ViewWindow(QStringLiteral("verseactions/SelectionHarness.qml"), 1000, 800) {}

    QObject *layer() const { return view.rootObject()->property("selectionLayer").value<QObject *>(); }
    ReaderVerseActionHandlers *handlers() const
    {
        return layer()->property("handlers").value<ReaderVerseActionHandlers *>();
    }
    DesktopToolPanelState *panelState() const { return layer()->property("panelState").value<DesktopToolPanelState *>(); }
    VerseActionModel *rail() const
    {
        return layer()->property("toolbar").value<QObject *>()->property("railModel").value<VerseActionModel *>();
    }
    QStringList railIds() const { return column(rail(), "actionId"); }
    CrossReferenceBlockModel *block() const
    {
        QQuickItem *item = find(QStringLiteral("crossReferenceBlock"));
        return item ? item->property("blockModel").value<CrossReferenceBlockModel *>() : nullptr;
    }
    // The assistant's tool panel on John 3:16, as the rail's "Explain" opens it.
    void openAssistantPanel()
    {
        QMetaObject::invokeMethod(layer(), "openToolPanel", Q_ARG(QVariant, "ask_ai"), Q_ARG(QVariant, "Explain"),
                                  Q_ARG(QVariant, amharicJohn3 + ":16"), Q_ARG(QVariant, "auto_awesome"),
                                  Q_ARG(QVariant, QVariantMap()));
    }
    void showVerse(int verseIndex) { QMetaObject::invokeMethod(view.rootObject(), "showVerse", Q_ARG(QVariant, verseIndex)); }
    // An action as the rail or the More sheet runs it (tiles beyond the rail's width are off screen).
    void runAction(const QString &id) { QMetaObject::invokeMethod(layer(), "runAction", Q_ARG(QVariant, id)); }
    void showChapter(const QString &versionId, const QString &chapterKey)
    {
        QMetaObject::invokeMethod(view.rootObject(), "showChapter", Q_ARG(QVariant, versionId), Q_ARG(QVariant, chapterKey));
    }
    // The request a row's cross-reference mark sends through the chapter view.
    void tapMark(const Verse &verse, int globalIndex)
    {
        QMetaObject::invokeMethod(view.rootObject(), "tapCrossReferenceMark", Q_ARG(QVariant, QVariant::fromValue(verse)),
                                  Q_ARG(QVariant, globalIndex));
    }
    // Whether the chapter view marks the row of that verse as having cross references.
    bool marked(int verseIndex) const
    {
        auto *model = view.rootObject()->property("chapterView").value<QObject *>()->property("chapterModel").value<QAbstractItemModel *>();
        const QModelIndex index = model->index(verseIndex, 0);
        return model->data(index, model->roleNames().key("hasCrossReferences")).toBool();
    }
    QString shownMessage() const { return MessageHost::instance().current().value(QStringLiteral("text")).toString(); }
};
} // namespace selectionviews
