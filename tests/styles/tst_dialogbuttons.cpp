// Filled dialog buttons read in both themes: the label keeps at least 4.5:1 contrast with the fill (the
// dark theme's primary and error colours are light). The toolkit's own buttons look disabled only when
// they are: an enabled one's label stands out from its face more than a disabled one's.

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
};

VELTRANE_TEST_MAIN(TestDialogButtons)
#include "tst_dialogbuttons.moc"
