// Filled dialog buttons read in both themes: the label keeps at least 4.5:1 contrast with the fill (the
// dark theme's primary and error colours are light). The interface's push buttons look disabled only
// when they are: an enabled one's label stands out from its face more than a disabled one's, and its
// round edge stands out from the page.

#include "TestMain.h"
#include "ViewFixture.h"

#include <QImage>
#include <QQuickItem>
#include <QtTest/QtTest>

class TestDialogButtons : public QObject
{
    Q_OBJECT
private slots:
    void filledButtonsKeepTheirLabelsReadable_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("button");
        for (const bool dark : {false, true}) {
            for (const char *button : {"onPrimary", "onError", "onLight", "onDark"})
                QTest::addRow("%s, %s", dark ? "dark" : "light", button) << dark << QString::fromLatin1(button);
        }
    }
    void filledButtonsKeepTheirLabelsReadable()
    {
        QFETCH(bool, dark);
        QFETCH(QString, button);
        testsupport::ViewWorld world(dark ? testsupport::ViewWorld::Look::Dark : testsupport::ViewWorld::Look::Light);
        testsupport::ViewWindow w(QStringLiteral("styles/DialogButtons.qml"), 400, 300);
        QVERIFY(w.exposed);
        QQuickItem *shown = w.find(button);
        QVERIFY(shown);
        const QColor fill = shown->property("background").value<QQuickItem *>()->property("color").value<QColor>();
        const QColor label = shown->property("contentItem").value<QQuickItem *>()->property("color").value<QColor>();
        QVERIFY2(testsupport::contrastRatio(fill, label) >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3:1")
                                                               .arg(label.name(), fill.name())
                                                               .arg(testsupport::contrastRatio(fill, label), 0, 'f', 2)));
    }

    void plainButtonsLookDisabledOnlyWhenDisabled_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("button");
        for (const bool dark : {false, true}) {
            for (const char *button : {"plain", "flat", "highlighted"})
                QTest::addRow("%s, %s", dark ? "dark" : "light", button) << dark << QString::fromLatin1(button);
        }
    }
    void plainButtonsLookDisabledOnlyWhenDisabled()
    {
        QFETCH(bool, dark);
        QFETCH(QString, button);
        testsupport::ViewWorld world(dark ? testsupport::ViewWorld::Look::Dark : testsupport::ViewWorld::Look::Light);
        testsupport::ViewWindow w(QStringLiteral("styles/PlainButtons.qml"), 400, 300);
        QVERIFY(w.exposed);
        QQuickItem *enabled = w.find(button);
        QQuickItem *disabled = w.find(button + QStringLiteral("-disabled"));
        QVERIFY(enabled && disabled);
        w.settle();
        const QImage shot = w.view.grabWindow();
        const double enabledContrast = testsupport::labelContrast(shot, enabled);
        const double disabledContrast = testsupport::labelContrast(shot, disabled);
        QVERIFY2(enabledContrast >= 4.5 && disabledContrast < enabledContrast - 1.5,
                 qPrintable(QStringLiteral("enabled %1:1, disabled %2:1").arg(enabledContrast, 0, 'f', 2).arg(disabledContrast, 0, 'f', 2)));
    }

    // An enabled plain button reads as a button, not a grey bar: its edge stands out from the page at
    // 3:1 at least, and its corners are round (the page shows at the corner).
    void plainButtonsHaveARoundEdge_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void plainButtonsHaveARoundEdge()
    {
        QFETCH(bool, dark);
        testsupport::ViewWorld world(dark ? testsupport::ViewWorld::Look::Dark : testsupport::ViewWorld::Look::Light);
        testsupport::ViewWindow w(QStringLiteral("styles/PlainButtons.qml"), 400, 300);
        QVERIFY(w.exposed);
        QQuickItem *button = w.find(QStringLiteral("plain"));
        QVERIFY(button);
        w.settle();
        const QImage shot = w.view.grabWindow();
        const QRect box = button->mapRectToScene(button->boundingRect()).toAlignedRect();
        const QColor page = shot.pixelColor(box.left() - 4, box.center().y());
        const QColor edge = shot.pixelColor(box.left(), box.center().y());
        QVERIFY2(testsupport::contrastRatio(page, edge) >= 3.0, qPrintable(QStringLiteral("%1 on %2").arg(edge.name(), page.name())));
        QCOMPARE(shot.pixelColor(box.topLeft()), page);
    }
};

VELTRANE_TEST_MAIN(TestDialogButtons)
#include "tst_dialogbuttons.moc"
