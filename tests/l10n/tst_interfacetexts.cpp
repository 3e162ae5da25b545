// Every text a person reads comes from the interface-string table: the application's and the
// executable's QML and C++ hold no text of their own and look up no key the table lacks; the keys they
// never name are the reviewed ones. The check itself is tested on a small tree of its own and on
// one-line sources.

#include "InterfaceTextCheck.h"
#include "TestSupport.h"
#include "l10n/AppMessages.h"

#include <QDir>
#include <QtTest/QtTest>

namespace {
// The English table alone gives the key set, since tst_appmessages.cpp checks that the Amharic
// table has the same keys.
QSet<QString> tableKeys()
{
    // Held in a named variable because both iterators of the next line must come from one map that
    // is still alive when the set is built from them.
    const auto english = AppMessages::keys().value(QStringLiteral("en"));
    return {english.keyBegin(), english.keyEnd()};
}

// Joins the findings one per line for a failure message; an empty list gives an empty string.
QString lines(const QList<InterfaceTextCheck::Finding> &findings)
{
    QStringList out;
    for (const auto &finding : findings)
        out.append(finding.toString());
    return out.join(QLatin1Char('\n'));
}

// Copies a folder with its subfolders.
void copyTree(const QString &from, const QString &to)
{
    // QDir::Files yields files only, so folders are created as their files turn up and an empty
    // folder is not copied.
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        // The path below `from` is kept: from/src/host/SampleHost.cpp becomes
        // to/src/host/SampleHost.cpp, so the scan reports the same relative path for the copy as
        // for the fixture.
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        // QFile::copy creates no folders, so the target's folder has to exist before the copy.
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(source, target);
    }
}
} // namespace

class TestInterfaceTexts : public QObject
{
    Q_OBJECT
private slots:
    void theApplicationHoldsNoTextOfItsOwn()
    {
        // An unset variable gives an empty root, and the check below then looks for /src/app and
        // stops the test there. Without that check, a wrong root could pass for a tree that holds
        // no texts.
        const QString root = qEnvironmentVariable("VELTRANE_SOURCE_DIR");
        QVERIFY2(QFileInfo(root + QStringLiteral("/src/app")).isDir(), qPrintable(root));
        const auto report = InterfaceTextCheck::scan(root, tableKeys());
        QVERIFY2(report.literals.isEmpty(), qPrintable(QStringLiteral("Texts outside the table (look them up in "
                                                                      "src/app/l10n):\n")
                                                        + lines(report.literals)));
        QVERIFY2(report.missingKeys.isEmpty(),
                 qPrintable(QStringLiteral("Keys missing from the table:\n") + lines(report.missingKeys)));
        // The keys no source names are the reviewed ones, kept for the screens still to come.
        QSet<QString> reviewed;
        // The list holds one key a line. Blank lines are skipped, and so are lines with # in the
        // very first column; the test for # looks at the untrimmed line. Trimming also drops the
        // carriage return of a file saved with Windows line ends.
        for (const QByteArray &line : testsupport::readFile(testsupport::testDataPath(QStringLiteral("l10n/unused-keys.txt"))).split('\n'))
            if (!line.trimmed().isEmpty() && !line.startsWith('#'))
                reviewed.insert(QString::fromUtf8(line.trimmed()));
        QStringList unlisted;
        for (const AppMessages::Row &row : AppMessages::rows()) {
            const QString key = QString::fromUtf8(row.key);
            // The order of the two tests matters. A key the sources name stops at the first test
            // and so stays in `reviewed` if it is listed there; a key they don't name is taken out
            // of `reviewed`, and remove() returns false when it was not listed, which makes it
            // unlisted. What is left in `reviewed` after the loop is therefore a listed key that
            // is either named by now or no longer in the table.
            if (!report.namedKeys.contains(key) && !reviewed.remove(key))
                unlisted.append(key);
        }
        QVERIFY2(unlisted.isEmpty(), qPrintable(QStringLiteral("Keys of the table named nowhere (name them, remove them, or list "
                                                               "them in tests/data/l10n/unused-keys.txt):\n")
                                                + unlisted.join(u'\n')));
        QStringList named(reviewed.begin(), reviewed.end());
        // A QSet has no fixed order; sorting keeps the message the same from run to run.
        named.sort();
        QVERIFY2(named.isEmpty(), qPrintable(QStringLiteral("Keys listed as named nowhere that are named now or gone (take them "
                                                            "out of tests/data/l10n/unused-keys.txt):\n")
                                             + named.join(u'\n')));
    }

    // The fixture tree passes; a literal planted in it, in the application or in the executable, is
    // found where it stands.
    void theCheckFindsAPlantedText_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        // Neither replacement contains a line break, so the expected line is also the line of the
        // replaced text in the fixture.
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("literal");
        QTest::newRow("view") << "src/app/pages/sample/SamplePage.qml" << QByteArray("text: AppMessages.t(\"nav_today\")")
                              << QByteArray("text: \"Daily\"") << 15 << "Daily";
        // Only the called function changes here: the same sentence is left alone as an argument of
        // debugLog and reported as an argument of showFailure. The file lies in src/host, so the
        // row also needs the scan to read beyond src/app.
        QTest::newRow("executable") << "src/host/SampleHost.cpp" << QByteArray("debugLog(") << QByteArray("showFailure(") << 8
                                    << "The sample library could not be loaded.";
    }
    void theCheckFindsAPlantedText()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(int, line);
        QFETCH(QString, literal);
        const QString fixture = testsupport::testDataPath(QStringLiteral("l10n/tree"));
        // The untouched fixture must give no findings, or the single finding expected further down
        // could not be put down to the planted text.
        const auto clean = InterfaceTextCheck::scan(fixture, tableKeys());
        QVERIFY2(clean.literals.isEmpty(), qPrintable(lines(clean.literals)));
        QVERIFY2(clean.missingKeys.isEmpty(), qPrintable(lines(clean.missingKeys)));
        // A scan that read nothing would also report no findings; a key known to be named in the
        // fixture shows that its files were read.
        QVERIFY(clean.namedKeys.contains(QStringLiteral("nav_library")));

        // The text is planted in a temporary copy, removed at the end of each row, so the fixture
        // stays as it is for the next row.
        QTemporaryDir tree;
        copyTree(fixture, tree.path());
        const QString path = tree.path() + u'/' + file;
        QByteArray source = testsupport::readFile(path);
        // If the fixture no longer holds the text to replace, replace() would change nothing; the
        // test stops here instead of failing later as if the check had missed a planted text.
        QVERIFY(source.contains(from));
        source.replace(from, to);
        testsupport::writeFile(path, source);
        const auto planted = InterfaceTextCheck::scan(tree.path(), tableKeys());
        // QCOMPARE leaves the function on a mismatch, so first() below is never called on an empty
        // list.
        QCOMPARE(planted.literals.size(), 1);
        QCOMPARE(planted.literals.first().file, file);
        QCOMPARE(planted.literals.first().line, line);
        QCOMPARE(planted.literals.first().literal, literal);
    }

    void theRules_data()
    {
        // The file is only a name: its ending selects the QML or the C++ rules, and the source
        // comes from the next column.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("found"); // the literal reported, "" for none
        QTest::addColumn<QString>("missingKey");

        // Texts outside the table.
        QTest::newRow("text property") << "A.qml" << "Label { text: \"Save\" }" << "Save" << "";
        QTest::newRow("tooltip in a ternary") << "A.qml" << "Button {\n  ToolTip.text: on\n    ? AppMessages.t(\"nav_today\")\n    : \"Hide\"\n}"
                                               << "Hide" << "";
        // The literal is expected exactly as written, with its leading space.
        QTest::newRow("glued sentence") << "A.qml" << "Label { text: count + \" verses copied\" }" << " verses copied" << "";
        QTest::newRow("object literal label") << "A.qml" << "Item { property var rows: [{ id: \"missed\", label: \"Missed\" }] }"
                                              << "Missed" << "";
        QTest::newRow("sentence in a custom property") << "A.qml" << "Item { property string empty: \"Nothing here yet.\" }"
                                                       << "Nothing here yet." << "";
        QTest::newRow("sentence handed to a function") << "A.qml" << "Item { function f() { MessageHost.showSnackBar(\"Saved \" + n, 3000) } }"
                                                       << "Saved " << "";
        QTest::newRow("C++ message") << "A.cpp" << "void f() { MessageHost::instance().showSnackBar(QStringLiteral(\"Copied\"), 3000); }"
                                     << "Copied" << "";
        QTest::newRow("C++ language ternary") << "A.cpp" << "QString f(bool am) { return am ? QStringLiteral(\"ታሪክ\") : h(); }"
                                              << "ታሪክ" << "";
        QTest::newRow("C++ returned sentence") << "A.cpp" << "QString f() { return QStringLiteral(\"Could not open your browser.\"); }"
                                               << "Could not open your browser." << "";
        QTest::newRow("thrown sentence") << "A.cpp" << "void f() { throw AppError(QStringLiteral(\"The reading plans are gone\")); }"
                                         << "The reading plans are gone" << "";
        // The counterpart of "C++ log of a category" below: both call a function named error with
        // a sentence, and only the one on AppFeedback is reported.
        QTest::newRow("feedback named like a log") << "A.cpp" << "void f() { AppFeedback::error(QStringLiteral(\"Could not save.\")); }"
                                                   << "Could not save." << "";
        // Compare "word of a code name" below: a single capitalised word is reported in a property
        // called emptyLabel but not in one called mode.
        QTest::newRow("word in a declared property") << "A.qml" << "Item { property string emptyLabel: \"Nothing\" }" << "Nothing" << "";
        QTest::newRow("word in an array") << "A.qml" << "Item { function labels() { return [AppMessages.t(\"nav_today\"), \"Evening\"] } }"
                                          << "Evening" << "";
        QTest::newRow("word of a list element") << "A.qml" << "ListModel { ListElement { period: \"Evening\" } }" << "Evening" << "";
        // Keys looked up.
        QTest::newRow("missing key in QML") << "A.qml" << "Label { text: AppMessages.t(\"no_such_key\") }" << "" << "no_such_key";
        QTest::newRow("missing key by a view's lookup") << "A.qml" << "Label { text: page.tr(\"no_such_key\", { n: 1 }) }" << ""
                                                        << "no_such_key";
        QTest::newRow("missing key of a stand-in") << "A.qml" << "Item { function f() { notAvailable(\"no_such_key\") } }" << ""
                                                   << "no_such_key";
        // nav_today itself is in the table. countText also needs the singular form, the key with
        // _one added, and that is the key reported.
        QTest::newRow("missing plural form") << "A.cpp" << "QString f(int n) { return AppMessages::instance().countText(QStringLiteral(\"nav_today\"), n); }"
                                             << "" << "nav_today_one";
        QTest::newRow("missing key in C++") << "A.cpp" << "QString f() { return AppMessages::instance().text(QStringLiteral(\"no_such_key\")); }"
                                            << "" << "no_such_key";
        // The first argument of UserError is checked as a key, while the second, a full sentence,
        // is expected not to be reported as a text.
        QTest::newRow("missing key of a failure") << "A.cpp"
                                                  << "void f() { throw UserError(QStringLiteral(\"no_such_key\"), QStringLiteral(\"The cause, for the log.\")); }"
                                                  << "" << "no_such_key";
        // The language codes in the first argument must not be taken for keys; the key is the
        // second argument.
        QTest::newRow("key of another language") << "A.qml" << "Label { text: AppMessages.lookup(isAm ? \"am\" : \"en\", \"nav_today\") }"
                                                 << "" << "";
        // Not texts.
        QTest::newRow("object name and icon") << "A.qml" << "Button { objectName: \"Save Button\"; iconName: \"menu_book\" }" << "" << "";
        QTest::newRow("font family") << "A.qml" << "Label { font.family: \"Noto Sans\" }" << "" << "";
        // "Verse Row" has the shape of a title but is only compared with, and the empty string has
        // nothing to read, so neither is reported.
        QTest::newRow("compared") << "A.qml" << "Label { text: kind === \"Verse Row\" ? AppMessages.t(\"nav_today\") : \"\" }" << "" << "";
        QTest::newRow("QML log line") << "A.qml" << "Item { Component.onCompleted: console.log(\"Page shown now\") }" << "" << "";
        QTest::newRow("C++ log line") << "A.cpp" << "void f() { debugLog(QStringLiteral(\"Search failed: \") + e); }" << "" << "";
        QTest::newRow("cause of a failure") << "A.cpp"
                                            << "void f() { throw UserError(QStringLiteral(\"nav_today\"), QStringLiteral(\"The cause, for the log.\")); }"
                                            << "" << "";
        QTest::newRow("C++ log of a category") << "A.cpp" << "void f() { log().error(QStringLiteral(\"Could not save the file.\")); }" << "" << "";
        QTest::newRow("word of a code name") << "A.qml" << "Item { property string mode: \"Compact\" }" << "" << "";
        QTest::newRow("C++ stream log") << "A.cpp" << "void f() { qWarning() << \"Could not save the file.\"; }" << "" << "";
        QTest::newRow("SQL") << "A.cpp" << "void f() { run(QStringLiteral(\"SELECT text FROM verses WHERE id = ?\")); }" << "" << "";
        // Amharic words are reported when a function returns them, as in "C++ language ternary",
        // but not when they fill a data list such as this one.
        QTest::newRow("data variable") << "A.cpp" << "const QStringList headingWords{\"መዝሙር\", \"ጸሎት\"};" << "" << "";
        QTest::newRow("single word name") << "A.cpp" << "QString f() { return QStringLiteral(\"NavigationService\"); }" << "" << "";
        QTest::newRow("comment") << "A.cpp" << "// Shows \"Add note\" or \"Edit note\".\nint x;" << "" << "";
    }

    void theRules()
    {
        QFETCH(QString, file);
        QFETCH(QString, source);
        QFETCH(QString, found);
        QFETCH(QString, missingKey);
        const auto report = InterfaceTextCheck::scanSource(file, source, tableKeys());
        // A row expects exactly one literal or none, so a second, unexpected finding fails it as
        // well.
        QCOMPARE(report.literals.size(), found.isEmpty() ? 0 : 1);
        if (!found.isEmpty())
            QCOMPARE(report.literals.first().literal, found);
        // For missing keys the row compares whether there are any, then the first one; their
        // number is not compared.
        QCOMPARE(report.missingKeys.isEmpty(), missingKey.isEmpty());
        if (!missingKey.isEmpty())
            QCOMPARE(report.missingKeys.first().literal, missingKey);
    }
};

VELTRANE_TEST_MAIN(TestInterfaceTexts)
#include "tst_interfacetexts.moc"
