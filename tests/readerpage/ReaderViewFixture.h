#pragma once
// The reader page in a window: the build's text and assets with the objects the page reads
// (ReaderViewWorld), and the page on the application's navigator, driven as a person drives it
// (ReaderView).

#include "ReaderPageFixture.h"
#include "ViewFixture.h"

#include <QQuickItem>

namespace readerpage {

// The build's text and assets, and the objects the page reads, provided.
struct ReaderViewWorld
{
    Fixture fixture;
    testsupport::ViewWorld views;
    MainProvider *provider = nullptr;

    explicit ReaderViewWorld(bool dark = false)
        : views(dark ? testsupport::ViewWorld::Look::Dark : testsupport::ViewWorld::Look::Light)
        , provider(&views.loadReading())
    {}
};

// The reader page on the application's navigator.
class ReaderView : public testsupport::ViewWindow
{
public:
    ReaderView(int width, int height, const QVariantMap &pageProperties = {})
        : ViewWindow(QStringLiteral("readerpage/ReaderHarness.qml"), width, height)
    {
        QMetaObject::invokeMethod(root(), "openReader", Q_ARG(QVariant, pageProperties));
    }
    // The app bar's book pill, or the desktop toolbar's passage picker.
    QString title() const
    {
        QQuickItem *item = find(QStringLiteral("bookChapterText"));
        if (!item)
            item = find(QStringLiteral("desktop-book-picker"));
        return item ? item->property("text").toString() : QString();
    }
    bool desktop() const { return find(QStringLiteral("desktop-reader-toolbar")) != nullptr; }
    // The bar's button: the app bar's name, or the desktop toolbar's.
    bool clickBar(const QString &narrowName, const QString &desktopName)
    {
        return click(desktop() ? desktopName : narrowName);
    }
    // The verses in the pane's chapter view ("singleView", "primaryPane", "secondaryPane").
    int verseCount(const QString &pane) const
    {
        QQuickItem *item = find(pane);
        auto *chapterView = item ? qvariant_cast<QObject *>(item->property("chapterView")) : nullptr;
        auto *model = chapterView ? qvariant_cast<QObject *>(chapterView->property("chapterModel")) : nullptr;
        return model ? model->property("verseCount").toInt() : -1;
    }
    QQuickItem *list(const QString &pane = QStringLiteral("singleView")) const
    {
        QQuickItem *item = find(pane);
        return item ? qvariant_cast<QQuickItem *>(item->property("list")) : nullptr;
    }
    // A drag of the mouse by dy over the middle of the window, in small steps.
    void drag(int dy)
    {
        const QPoint start(view.width() / 2, view.height() / 2 - dy / 2);
        QTest::mousePress(&view, Qt::LeftButton, {}, start);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(&view, start + QPoint(0, dy * step / 10), 16);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, start + QPoint(0, dy), 16);
    }
    QObject *pageState() const
    {
        QQuickItem *page = find(QStringLiteral("homePage"));
        return page ? page->findChild<HomePageState *>() : nullptr;
    }
};

} // namespace readerpage
