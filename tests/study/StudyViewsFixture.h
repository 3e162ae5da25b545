#pragma once
// The study views' world and window: the Strong's world (an Amharic text with John 3:16, the Strong's
// file) with the objects the views read, and the harness tests/data/study/StudyHarness.qml.

#include "../strongs/StrongsFixture.h"
#include "ViewFixture.h"
#include "l10n/AppMessages.h"
#include "services/CommentaryAuthorService.h"
#include "services/CommentaryService.h"
#include "services/CrossReferenceService.h"
#include "services/CrossReferenceServiceSqlite.h"

#include <QQuickItem>
#include <QtTest/QtTest>

namespace studyviews {
using testsupport::ViewWindow;
using testsupport::ViewWorld;

inline const QString studyViewsJohn = QStringLiteral("የዮሐንስ ወንጌል");

// The Strong's world (an Amharic text with John 3:16, the Strong's file) with the objects the views
// read, provided.
struct StudyViewsWorld
{
    strongstest::Fixture fixture;
    testsupport::ViewWorld views;
    MainProvider *provider = nullptr;

    explicit StudyViewsWorld(bool dark = false) : views(dark ? ViewWorld::Look::Dark : ViewWorld::Look::Light)
    {
        resetStudy();
        provider = &views.loadReading();
    }
    ~StudyViewsWorld()
    {
        resetStudy();
        AppMessages::instance().setLanguage(AppMessages::fallbackLanguage);
    }
    static void resetStudy()
    {
        CommentaryService::resetForTests();
        CommentaryAuthorService::resetForTests();
        CrossReferenceServiceSqlite::resetForTests();
        CrossReferenceService::resetForTests();
        StudyDatabase::resetSharedForTests();
        DownloadService::resetForTests();
    }

    Verse verse(const QString &book, int chapter, int number) const
    {
        for (const Verse &verse : provider->versionVerses(provider->selectedVersion()))
            if (verse.book() == book && verse.chapter() == chapter && verse.verse() == number)
                return verse;
        return Verse(book, chapter, number, QString());
    }
    Verse john316() const { return verse(studyViewsJohn, 3, 16); }
};

class StudyViewsHarness : public ViewWindow
{
public:
    StudyViewsHarness() : ViewWindow(QStringLiteral("study/StudyHarness.qml"), 1100, 800) {}

    QQuickItem *call(const char *function, const QVariantList &arguments = {})
    {
        return ViewWindow::call(function, arguments).value<QQuickItem *>();
    }
    // What typing does to a field: its text, then textEdited.
    void edit(const QString &name, const QString &text)
    {
        QQuickItem *field = find(name);
        QVERIFY(field);
        field->setProperty("text", text);
        QMetaObject::invokeMethod(field, "textEdited");
    }
};
} // namespace studyviews
