// The application's includes point down its layers (services never include providers, widgets or
// pages; widgets never pages; platform never l10n, ...). The check itself is tested on small trees of
// its own, one fault each.

#include "LayerCheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QtTest>

namespace {
using Files = QList<QPair<QString, QString>>; // path in the tree, contents

// Puts one finding on each line, so that a failing check prints the whole list in its message.
QString lines(const QList<LayerCheck::Finding> &findings)
{
    QStringList out;
    for (const LayerCheck::Finding &finding : findings)
        out.append(finding.toString());
    return out.join(QLatin1Char('\n'));
}

// Paths are relative to the temporary tree. The first file that cannot be written ends the call
// with false, and the files before it stay.
bool write(const QTemporaryDir &tree, const Files &files)
{
    for (const auto &[path, contents] : files) {
        const QString full = tree.filePath(path);
        // Opening a QFile for writing does not create missing folders, so the parent folders are
        // made first.
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        // The file is closed, and its buffer written out, when it goes out of scope at the end of
        // the round; a scan after write() thus reads full contents.
        if (!file.open(QIODevice::WriteOnly) || file.write(contents.toUtf8()) < 0)
            return false;
    }
    return true;
}
} // namespace

class TestLayers : public QObject
{
    Q_OBJECT
private slots:
    void theApplicationsIncludesPointDown()
    {
        const QString app = qEnvironmentVariable("VELTRANE_SOURCE_DIR") + QStringLiteral("/src/app");
        // An unset variable gives "/src/app". Over a folder that does not exist the scan finds no
        // files and unplacedFolders() no folders, so without this line the test would pass having
        // read nothing.
        QVERIFY2(QFileInfo(app + QStringLiteral("/services")).isDir(), qPrintable(app));
        const QList<LayerCheck::Finding> findings = LayerCheck::scan(app);
        QVERIFY2(findings.isEmpty(), qPrintable(QStringLiteral("Includes that point up a layer:\n") + lines(findings)));
        // scan() skips the files of a folder without a rule, so an empty list of findings says
        // something about the whole tree only together with this check.
        const QStringList unplaced = LayerCheck::unplacedFolders(app);
        QVERIFY2(unplaced.isEmpty(), qPrintable(QStringLiteral("Folders of src/app missing from the layer table "
                                                               "(tests/layers/LayerCheck.cpp): ")
                                                + unplaced.join(QStringLiteral(", "))));
    }

    void findsWhatPointsUp_data()
    {
        QTest::addColumn<Files>("files");
        QTest::addColumn<QStringList>("found");
        const QString header = QStringLiteral("#pragma once\n");
        QTest::newRow("a service includes a provider")
            << Files{{"services/Notes.cpp", "#include \"services/Notes.h\"\n#include \"providers/Reading.h\"\n"},
                     {"services/Notes.h", header}, {"providers/Reading.h", header}}
            << QStringList{"services/Notes.cpp:2: includes providers/Reading.h (services may not include providers)"};
        QTest::newRow("a provider includes a service")
            << Files{{"providers/Reading.cpp", "#include \"services/Notes.h\"\n"}, {"services/Notes.h", header}}
            << QStringList{};
        QTest::newRow("a moc include in a widget")
            << Files{{"widgets/Card.h", "#pragma once\nclass PageState;\nQ_MOC_INCLUDE(\"pages/PageState.h\")\n"},
                     {"pages/PageState.h", header}}
            << QStringList{"widgets/Card.h:3: includes pages/PageState.h (widgets may not include pages)"};
        // "Lock.h" is found beside the including file. "Messages.h" is neither in the root nor
        // beside it, and is resolved through the index of bare file names.
        QTest::newRow("a bare file name")
            << Files{{"platform/Lock.cpp", "#include \"Lock.h\"\n  #  include \"Messages.h\"\n"},
                     {"platform/Lock.h", header}, {"l10n/Messages.h", header}}
            << QStringList{"platform/Lock.cpp:2: includes l10n/Messages.h (platform may not include l10n)"};
        // Joined to widgets/reader, the name folds to pages/Home.h, which is the path reported.
        QTest::newRow("a path from the including file")
            << Files{{"widgets/reader/Row.cpp", "#include \"../../pages/Home.h\"\n"}, {"pages/Home.h", header}}
            << QStringList{"widgets/reader/Row.cpp:1: includes pages/Home.h (widgets may not include pages)"};
        // <QObject> matches the pattern but resolves to no file of the tree, the commented line
        // does not match, and main has nothing forbidden.
        QTest::newRow("system headers, comments and the main folder")
            << Files{{"platform/Store.cpp", "#include <QObject>\n// #include \"pages/Home.h\"\n"},
                     {"main/Root.cpp", "#include \"pages/Home.h\"\n"}, {"pages/Home.h", header}}
            << QStringList{};
    }
    void findsWhatPointsUp()
    {
        QFETCH(Files, files);
        QFETCH(QStringList, found);
        // A new directory for each data row, removed at the end of the scope, so no file of one
        // row is seen by the next.
        QTemporaryDir tree;
        QVERIFY(write(tree, files));
        QStringList findings;
        for (const LayerCheck::Finding &finding : LayerCheck::scan(tree.path()))
            findings.append(finding.toString());
        QCOMPARE(findings, found);
    }

    // A folder the table does not place would go unchecked.
    void aNewFolderMustBePlaced()
    {
        QTemporaryDir tree;
        // The include in gadgets/Dial.h would be reported by no scan, since gadgets has no rule;
        // services has one and stays out of the result.
        QVERIFY(write(tree, {{"services/Notes.h", "#pragma once\n"}, {"gadgets/Dial.h", "#include \"pages/Home.h\"\n"}}));
        QCOMPARE(LayerCheck::unplacedFolders(tree.path()), QStringList{"gadgets"});
    }
};

QTEST_GUILESS_MAIN(TestLayers)
#include "tst_layers.moc"
