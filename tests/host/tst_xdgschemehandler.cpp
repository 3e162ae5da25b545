// The URL scheme registered for the user the freedesktop way, when the user asks: the desktop entry
// and the default handler in mimeapps.list, written again without losing anything the user had.

#include "FullDisk.h"
#include "TestSupport.h"
#include "XdgSchemeHandler.h"

#include <QStandardPaths>
#include <QtTest/QtTest>

using testsupport::readFile;
using testsupport::testDataPath;
using testsupport::writeFile;

class TestXdgSchemeHandler : public QObject
{
    Q_OBJECT
private slots:
    void quotesTheExecutablePathInExec_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("exec");
        QTest::newRow("plain") << QStringLiteral("/opt/veltrane/Veltrane")
                               << QByteArray("Exec=\"/opt/veltrane/Veltrane\" %u");
        QTest::newRow("blank and non-ASCII") << QStringLiteral("/home/ሰላም/my apps/Veltrane")
                                             << QByteArray("Exec=\"/home/ሰላም/my apps/Veltrane\" %u");
        // Quote, backtick, dollar and backslash are escaped inside the quotes (and the backslash
        // once more as a desktop-entry value); a percent sign is doubled so it is no field code.
        QTest::newRow("shell characters") << QStringLiteral("/tmp/a\"b`c$d\\e%f/Veltrane")
                                          << QByteArray("Exec=\"/tmp/a\\\\\"b\\\\`c\\\\$d\\\\\\\\e%%f/Veltrane\" %u");
        QTest::newRow("line break") << QStringLiteral("/tmp/a\nExec=x/Veltrane")
                                    << QByteArray("Exec=\"/tmp/a\\nExec=x/Veltrane\" %u");
    }
    void quotesTheExecutablePathInExec()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, exec);
        const QList<QByteArray> lines = host::xdg::desktopEntry(path).split('\n');
        QCOMPARE(lines.count(exec), 1);
        QCOMPARE(std::count_if(lines.begin(), lines.end(), [](const QByteArray &line) { return line.startsWith("Exec="); }), 1);
        QVERIFY(lines.contains("MimeType=x-scheme-handler/veltrane;"));
        QCOMPARE(lines.first(), QByteArray("[Desktop Entry]"));
    }

    void setsTheDefaultHandler_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("no list yet") << QByteArray()
                                     << QByteArray("[Default Applications]\n"
                                                   "x-scheme-handler/veltrane=veltrane.desktop\n");
        QTest::newRow("another handler was the default")
            << readFile(testDataPath("host/mimeapps-with-handler.list"))
            << QByteArray("# kept by the desktop\n[Default Applications]\ntext/html=firefox.desktop\n"
                          "x-scheme-handler/veltrane=veltrane.desktop\nimage/png=viewer.desktop\n\n"
                          "[Added Associations]\ntext/plain=editor.desktop;\n");
        QTest::newRow("group without the scheme")
            << readFile(testDataPath("host/mimeapps-without-handler.list"))
            << QByteArray("[Added Associations]\ntext/plain=editor.desktop;\n\n[Default Applications]\n"
                          "text/html=firefox.desktop\nx-scheme-handler/veltrane=veltrane.desktop\n\n"
                          "[Removed Associations]\nimage/gif=viewer.desktop;\n");
        QTest::newRow("no default group, no final line break")
            << QByteArray("[Added Associations]\ntext/plain=editor.desktop;")
            << QByteArray("[Added Associations]\ntext/plain=editor.desktop;\n\n[Default Applications]\n"
                          "x-scheme-handler/veltrane=veltrane.desktop\n");
    }
    void setsTheDefaultHandler()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const QByteArray written = host::xdg::withDefaultHandler(before, "x-scheme-handler/veltrane",
                                                                 "veltrane.desktop");
        QCOMPARE(written, after);
        // A second start finds the line in place and changes nothing.
        QCOMPARE(host::xdg::withDefaultHandler(written, "x-scheme-handler/veltrane", "veltrane.desktop"), after);
    }

    // The list may be the user's own file or a link to one kept elsewhere (as dotfile managers make
    // it): it is written where it lies, and the link stays.
    void registersInTheUsersFolders_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::newRow("a list of its own") << false;
        QTest::newRow("a list linked from elsewhere") << true;
    }
    void registersInTheUsersFolders()
    {
        QFETCH(bool, linked);
        QTemporaryDir home;
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
        const QString desktopFile = home.filePath("data/applications/veltrane.desktop");
        const QString mimeapps = home.filePath("config/mimeapps.list");
        const QString kept = linked ? home.filePath("dotfiles/mimeapps.list") : mimeapps;
        writeFile(kept, readFile(testDataPath("host/mimeapps-without-handler.list")));
        if (linked) {
            QVERIFY(QDir().mkpath(home.filePath("config")));
            QVERIFY(QFile::link(kept, mimeapps));
        }

        QVERIFY(host::xdg::registerUrlScheme(QStringLiteral("/opt/first/Veltrane")));
        const QByteArray entry = readFile(desktopFile);
        QVERIFY(entry.contains("\nExec=\"/opt/first/Veltrane\" %u\n"));
        const QByteArray list = readFile(kept);
        QVERIFY(list.contains("\nx-scheme-handler/veltrane=veltrane.desktop\n"));
        QVERIFY(list.contains("[Removed Associations]\nimage/gif=viewer.desktop;\n"));
        QCOMPARE(QFileInfo(mimeapps).isSymLink(), linked);

        // Asked again: the same files, byte for byte.
        host::xdg::registerUrlScheme(QStringLiteral("/opt/first/Veltrane"));
        QCOMPARE(readFile(desktopFile), entry);
        QCOMPARE(readFile(kept), list);

        // Started from another folder: the command follows the executable.
        host::xdg::registerUrlScheme(QStringLiteral("/opt/moved/Veltrane"));
        QVERIFY(readFile(desktopFile).contains("\nExec=\"/opt/moved/Veltrane\" %u\n"));
        QCOMPARE(readFile(kept), list);
    }

    // On a full disk the registration fails, and the user's list stays as it was with nothing beside it.
    void aFullDiskLeavesTheListAsItWas()
    {
        QTemporaryDir home;
        testsupport::FullDisk config(4096);
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        // A list that fills the room all but a few bytes: the handler's line does not fit.
        QByteArray list = readFile(testDataPath("host/mimeapps-without-handler.list")) + "# ";
        list += QByteArray(4089 - list.size(), '-') + '\n';
        const QString mimeapps = QDir(config.path()).filePath("mimeapps.list");
        writeFile(mimeapps, list);

        QVERIFY(!host::xdg::registerUrlScheme(QStringLiteral("/opt/first/Veltrane")));
        QCOMPARE(readFile(mimeapps), list);
        QCOMPARE(QDir(config.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({"mimeapps.list"}));
    }

    void unwritableFolderFailsTheRegistration()
    {
        QTemporaryDir home;
        // A file where the applications folder should be: nothing can be written.
        writeFile(home.filePath("data/applications"), "not a folder");
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
        QVERIFY(!host::xdg::registerUrlScheme(QStringLiteral("/opt/first/Veltrane")));
        QVERIFY(!QFile::exists(home.filePath("config/mimeapps.list")));
        QCOMPARE(readFile(home.filePath("data/applications")), QByteArray("not a folder"));
    }
};

VELTRANE_TEST_GUILESS_MAIN(TestXdgSchemeHandler)
#include "tst_xdgschemehandler.moc"
