// The desktop share service: what it leaves on the clipboard and what it says; the recording fake.
#include "RecordingShareService.h"
#include "TestSupport.h"
#include "platform/ShareService.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QtTest/QtTest>

// Exercises DesktopShareService against the real clipboard, then the recording fake. Each desktop
// test shares something, reads the clipboard back and counts the notice signals through a
// QSignalSpy. The clipboard is state common to the whole process, so init() puts a known text
// there before each test and each data row. The last test calls ShareService::instance() instead,
// so that the fake receives the calls.
class TestShareService : public QObject
{
    Q_OBJECT

private slots:
    // A refused share must leave exactly this text, which tells an untouched clipboard from an
    // emptied one.
    void init() { QGuiApplication::clipboard()->setText(QStringLiteral("before")); }

    void textGoesToTheClipboardAndIsAnnounced()
    {
        DesktopShareService desktop;
        QSignalSpy notices(&desktop, &ShareService::notice);
        // The clipboard must equal the first argument alone, so the second one must not leak into
        // the copied text.
        desktop.shareText("¹ In the beginning", "Genesis 1");
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("¹ In the beginning"));
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.at(0).at(0).toString(), DesktopShareService::copiedNotice());
    }

    // One clipboard entry holds the image, the other files and the text (also over a file of plain
    // text), whether the image is a file or bytes.
    void filesAndTextShareOneClipboardEntry_data()
    {
        QTest::addColumn<bool>("onDisk");
        QTest::addRow("a file on disk") << true;
        QTest::addRow("bytes without a file") << false;
    }
    void filesAndTextShareOneClipboardEntry()
    {
        QFETCH(bool, onDisk);
        QTemporaryDir dir;
        const QByteArray png = testsupport::solidPng(QSize(12, 6), QColor(0, 77, 96));
        const QString path = dir.filePath("card.png");
        testsupport::writeFile(path, png);
        // Both rows carry the same PNG; they differ in whether the service has to read it from
        // disk.
        const SharedFile card = onDisk ? SharedFile::fromPath(path, "image/png") : SharedFile::fromBytes(png, "image/png");
        const SharedFile note = SharedFile::fromBytes("a plain note", "text/plain;charset=utf-8");
        const SharedFile data = SharedFile::fromBytes("{\"days\": 12}", "application/json");

        DesktopShareService desktop;
        QSignalSpy notices(&desktop, &ShareService::notice);
        QVERIFY(desktop.shareFiles({card, note, data}, "I'm on a 12-day streak"));

        // The clipboard owns this object, and the pointer may become invalid once the clipboard
        // changes, so nothing is shared between here and the last check on it.
        const QMimeData *entry = QGuiApplication::clipboard()->mimeData();
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("I'm on a 12-day streak"));
        const QImage image = qvariant_cast<QImage>(entry->imageData());
        QCOMPARE(image.size(), QSize(12, 6));
        // PNG is lossless and the picture has a single colour, so any pixel can be compared
        // exactly.
        QCOMPARE(image.pixelColor(3, 3), QColor(0, 77, 96));
        QCOMPARE(entry->data("application/json"), QByteArray("{\"days\": 12}"));
        // Only the card can have a path. The note and the JSON are made from bytes, so they add no
        // URL in either row.
        QCOMPARE(entry->urls(), onDisk ? QList<QUrl>{QUrl::fromLocalFile(path)} : QList<QUrl>{});
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.at(0).at(0).toString(), DesktopShareService::copiedNotice());
    }

    // A file that cannot be read hands nothing over: the clipboard keeps what it had, and no notice.
    void whatCannotBeReadIsNotShared_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addRow("a missing file") << QStringLiteral("/nonexistent/streak.png") << QByteArray();
        QTest::addRow("bytes that are no image") << QString() << QByteArray("not a png");
    }
    void whatCannotBeReadIsNotShared()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, bytes);
        DesktopShareService desktop;
        QSignalSpy notices(&desktop, &ShareService::notice);
        // Each row fills one source: a path without bytes, or bytes without a path.
        QVERIFY(!desktop.shareFiles({SharedFile{path, bytes, "image/png"}}, "text"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QCOMPARE(notices.size(), 0);
    }

    // The fake keeps the content of a file as it was when shared, and can refuse.
    void theRecordingServiceKeepsWhatWasShared()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("card.png");
        testsupport::writeFile(path, "first");
        // Must be constructed before the calls below and outlive them, as they reach it through
        // ShareService::instance().
        testsupport::RecordingShareService share;
        QVERIFY(ShareService::instance().shareFiles({SharedFile::fromPath(path, "image/png")}, "one"));
        testsupport::writeFile(path, "second");
        share.refuseFiles = true;
        QVERIFY(!ShareService::instance().shareFiles({SharedFile::fromPath(path, "image/png")}, "two"));
        QCOMPARE(share.filesTexts, QStringList{"one"});
        QCOMPARE(share.sharedFiles.size(), 1);
        // The first index picks the call, the second the file within it.
        QCOMPARE(share.sharedFiles.at(0).at(0).bytes, QByteArray("first"));
        QCOMPARE(share.sharedFiles.at(0).at(0).mimeType, QStringLiteral("image/png"));
    }
};

VELTRANE_TEST_MAIN(TestShareService)
#include "tst_shareservice.moc"
