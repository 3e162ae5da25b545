// The production file picker with its host, offscreen: requests reach the window's file dialog, its
// answers come back as local paths or as cancelled, requests wait their turn, and a picker without a
// host (or whose host goes while a dialog is open) answers instead of hanging. In the application's
// light and dark themes the row the user chose reads.

#include "ItemFinder.h"
#include "TestSupport.h"
#include "ViewFixture.h"
#include "platform/FilePicker.h"

#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest/QtTest>
#include <optional>

namespace {
using Result = FilePicker::Result;

// The answer of a request once it has come.
struct PendingPick
{
    std::optional<Result> result;
};

QCoro::Task<> collectPick(QCoro::Task<Result> task, std::shared_ptr<PendingPick> into)
{
    into->result = co_await std::move(task);
}

std::shared_ptr<PendingPick> startPick(FilePicker::Request request)
{
    auto pending = std::make_shared<PendingPick>();
    collectPick(DesktopFilePicker::shared().pick(std::move(request)), pending);
    return pending;
}

// A window carrying the picker's host.
struct HostWindow
{
    QQuickView view;
    bool shown = testsupport::showQmlHarness(view, QStringLiteral("platform/FilePickerHarness.qml"), 900, 700);

    QObject *dialog() const { return view.rootObject()->findChild<QObject *>(QStringLiteral("filePickerDialog")); }
    bool dialogOpen() const { return dialog() && dialog()->property("visible").toBool(); }
    // The entry of the dialog's file list that shows the file.
    QQuickItem *listEntry(const QUrl &file) const { return entryBelow(view.contentItem(), file); }
    // The dialog's button that shows the text.
    QQuickItem *button(const QString &text) const { return buttonBelow(view.contentItem(), text); }
    static QQuickItem *buttonBelow(QQuickItem *item, const QString &text)
    {
        if (item->inherits("QQuickAbstractButton") && item->property("text").toString() == text && item->isVisible())
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = buttonBelow(child, text))
                return found;
        }
        return nullptr;
    }
    // The dialog's text field that shows the text.
    QQuickItem *field(const QString &text) const { return fieldBelow(view.contentItem(), text); }
    static QQuickItem *fieldBelow(QQuickItem *item, const QString &text)
    {
        if (item->inherits("QQuickTextInput") && item->property("text").toString() == text && item->isVisible())
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = fieldBelow(child, text))
                return found;
        }
        return nullptr;
    }
    static QQuickItem *entryBelow(QQuickItem *item, const QUrl &file)
    {
        if (item->objectName().startsWith(QLatin1String("fileDialogDelegate")) && item->property("file").toUrl() == file)
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = entryBelow(child, file))
                return found;
        }
        return nullptr;
    }
};
} // namespace

class TestFilePicker : public QObject
{
    Q_OBJECT
private slots:
    void requestReachesTheDialogAndItsAnswerComesBack_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("chosen");     // file names in the folder; none: the user cancels
        QTest::addColumn<int>("outcome");
        QTest::newRow("open one") << int(FilePicker::OpenFile) << QStringList{"a.veltranebk"} << int(Result::Picked);
        // (The window's own dialog of this desktop lets the user choose one file even then.)
        QTest::newRow("open several") << int(FilePicker::OpenFiles) << QStringList{"b.veltranebk"}
                                      << int(Result::Picked);
        QTest::newRow("save") << int(FilePicker::SaveFile) << QStringList{"card #1.png"} << int(Result::Picked);
        // (The toolkit's dialog of Qt 6.4 answers a typed name as a path without the file scheme.)
        QTest::newRow("save, name typed") << int(FilePicker::SaveFile) << QStringList{"my card #2?.png"} << int(Result::Picked);
        QTest::newRow("open, cancelled") << int(FilePicker::OpenFile) << QStringList{} << int(Result::Cancelled);
        QTest::newRow("save, cancelled") << int(FilePicker::SaveFile) << QStringList{} << int(Result::Cancelled);
    }
    void requestReachesTheDialogAndItsAnswerComesBack()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, chosen);
        QFETCH(int, outcome);
        QTemporaryDir folder;
        for (const QString &name : {QStringLiteral("a.veltranebk"), QStringLiteral("b.veltranebk")})
            testsupport::writeFile(folder.filePath(name), "backup");
        HostWindow window;
        QVERIFY(window.shown);

        FilePicker::Request request{FilePicker::Mode(mode), QStringLiteral("Choose a backup"),
                                    {QStringLiteral("Backup files (*.veltranebk)")}, {}, folder.path()};
        if (mode == FilePicker::SaveFile)
            request.suggestedName = QStringLiteral("card #1.png");
        QVERIFY(!window.dialog()); // made at the first request
        auto pending = startPick(request);
        QTRY_VERIFY(window.dialogOpen());
        QObject *dialog = window.dialog();
        QCOMPARE(dialog->property("title").toString(), request.title);
        QCOMPARE(dialog->property("nameFilters").toStringList(), request.nameFilters);
        QCOMPARE(dialog->property("fileMode").toInt(), mode); // FileDialog's modes are in the same order
        QCOMPARE(dialog->property("currentFolder").toUrl(), QUrl::fromLocalFile(folder.path()));
        if (mode == FilePicker::SaveFile)
            QCOMPARE(dialog->property("selectedFile").toUrl(), QUrl::fromLocalFile(folder.filePath("card #1.png")));
        // Saving, the dialog's button says so (the toolkit's own label is "Open").
        QCOMPARE(dialog->property("acceptLabel").toString(), mode == FilePicker::SaveFile ? QStringLiteral("Save") : QString());
        QVERIFY(!pending->result);

        QStringList expected;
        for (const QString &name : chosen)
            expected.append(folder.filePath(name));
        if (chosen.isEmpty()) {
            QMetaObject::invokeMethod(dialog, "reject");
        } else {
            // The user chooses the file (a click on it in the dialog's list; saving: it is offered, or the
            // user types another name) and accepts.
            if (mode != FilePicker::SaveFile) {
                QQuickItem *entry = nullptr;
                QTRY_VERIFY((entry = window.listEntry(QUrl::fromLocalFile(expected.constFirst()))));
                testsupport::clickItem(&window.view, entry);
                QMetaObject::invokeMethod(dialog, "accept");
            } else {
                if (chosen.constFirst() != request.suggestedName) {
                    QQuickItem *name = nullptr;
                    QTRY_VERIFY((name = window.field(request.suggestedName)));
                    testsupport::clickItem(&window.view, name);
                    QTest::keyClick(&window.view, Qt::Key_A, Qt::ControlModifier);
                    QTest::sendKeyEvent(QTest::KeyAction::Click, &window.view, Qt::Key_unknown, chosen.constFirst(), Qt::NoModifier);
                }
                QQuickItem *save = nullptr;
                QTRY_VERIFY((save = window.button(QStringLiteral("Save"))));
                testsupport::clickItem(&window.view, save);
            }
        }
        QTRY_VERIFY(pending->result);
        QCOMPARE(int(pending->result->outcome), outcome);
        QCOMPARE(pending->result->paths, expected);
        QTRY_VERIFY(!window.dialogOpen());
    }

    // The chosen row is drawn on a faint tint of the dialog's surface: its name keeps 4.5:1 there.
    void chosenRowReads_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void chosenRowReads()
    {
        QFETCH(bool, dark);
        testsupport::ViewWorld world(dark ? testsupport::ViewWorld::Look::Dark : testsupport::ViewWorld::Look::Light);
        QTemporaryDir folder;
        testsupport::writeFile(folder.filePath(QStringLiteral("a.veltranebk")), "backup");
        testsupport::writeFile(folder.filePath(QStringLiteral("b.veltranebk")), "backup");
        HostWindow window;
        QVERIFY(window.shown);
        auto pending = startPick({FilePicker::OpenFile, QStringLiteral("Choose a backup"), {}, {}, folder.path()});
        QTRY_VERIFY(window.dialogOpen());
        QQuickItem *entry = nullptr;
        QTRY_VERIFY((entry = window.listEntry(QUrl::fromLocalFile(folder.filePath(QStringLiteral("b.veltranebk"))))));
        testsupport::clickItem(&window.view, entry);
        QTRY_VERIFY(entry->property("highlighted").toBool());
        const double contrast = testsupport::labelContrast(window.view.grabWindow(), entry);
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("the chosen row's name at %1:1").arg(contrast, 0, 'f', 2)));
        QMetaObject::invokeMethod(window.dialog(), "reject");
        QTRY_VERIFY(pending->result);
    }

    // One dialog at a time: a later request waits until the open one closes. When the host goes, the
    // open request ends as cancelled and the waiting ones as unavailable, as does any request later.
    void requestsWaitTheirTurnAndEndWithTheirHost()
    {
        auto window = std::make_unique<HostWindow>();
        QVERIFY(window->shown);
        auto first = startPick({FilePicker::OpenFile, QStringLiteral("first"), {}, {}, {}});
        QTRY_VERIFY(window->dialogOpen());
        // A request without a folder starts where the user last was, at first the home folder.
        QCOMPARE(window->dialog()->property("currentFolder").toUrl(), QUrl::fromLocalFile(QDir::homePath()));
        auto second = startPick({FilePicker::SaveFile, QStringLiteral("second"), {}, QStringLiteral("x.png"), {}});
        QCOMPARE(window->dialog()->property("title").toString(), QStringLiteral("first"));

        QMetaObject::invokeMethod(window->dialog(), "reject");
        QTRY_VERIFY(first->result);
        QCOMPARE(first->result->outcome, Result::Cancelled);
        QTRY_COMPARE(window->dialog()->property("title").toString(), QStringLiteral("second"));
        QTRY_VERIFY(window->dialogOpen());
        QCOMPARE(window->dialog()->property("fileMode").toInt(), int(FilePicker::SaveFile));
        QVERIFY(!second->result);

        auto third = startPick({FilePicker::OpenFile, QStringLiteral("third"), {}, {}, {}});
        window->view.rootObject()->setProperty("hostActive", false);
        QTRY_VERIFY(second->result && third->result);
        QCOMPARE(second->result->outcome, Result::Cancelled);
        QCOMPARE(third->result->outcome, Result::Unavailable);

        auto later = startPick({FilePicker::OpenFile, QStringLiteral("later"), {}, {}, {}});
        QTRY_VERIFY(later->result);
        QCOMPARE(later->result->outcome, Result::Unavailable);
        window.reset();
        auto withoutWindow = startPick({FilePicker::SaveFile, QStringLiteral("none"), {}, QStringLiteral("x.png"), {}});
        QTRY_VERIFY(withoutWindow->result);
        QCOMPARE(withoutWindow->result->outcome, Result::Unavailable);
        QVERIFY(withoutWindow->result->paths.isEmpty());
    }
};

VELTRANE_TEST_MAIN(TestFilePicker)
#include "tst_filepicker.moc"
