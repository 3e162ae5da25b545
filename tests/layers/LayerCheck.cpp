/*
 * Walks a source tree, takes the first segment of a file's relative path as its layer, and reports
 * the includes whose header lies in a folder forbidden to that layer. A scan runs in two passes:
 * the first lists the files and indexes them by bare name, the second matches include lines and
 * resolves each named header with the help of that index. Files in folders without a rule are
 * skipped there and such folders are listed by a separate function, so a full check calls both
 * with the same table.
 */
#include "LayerCheck.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace LayerCheck {

// platform <- l10n, config <- models, db, utils <- services <- providers <- styles, widgets <- pages <- main
const QList<Rule> &rules()
{
    // A folder added here becomes forbidden to services and, through aboveData, to the six layers
    // below it. The rows from providers upward spell out their own lists and need their own edit.
    static const QStringList aboveServices{QStringLiteral("providers"), QStringLiteral("styles"), QStringLiteral("widgets"),
                                           QStringLiteral("pages"), QStringLiteral("main")};
    static const QStringList aboveData = QStringList{QStringLiteral("services")} + aboveServices;
    // Folders that do not name each other may include each other: models, db and utils share one
    // list without any of the three, and providers and styles leave each other out too. An empty
    // list, as for main, forbids nothing.
    static const QList<Rule> table{
        {QStringLiteral("platform"),
         QStringList{QStringLiteral("l10n"), QStringLiteral("config"), QStringLiteral("models"), QStringLiteral("db"),
                     QStringLiteral("utils")}
             + aboveData},
        {QStringLiteral("l10n"),
         QStringList{QStringLiteral("config"), QStringLiteral("models"), QStringLiteral("db"), QStringLiteral("utils")} + aboveData},
        {QStringLiteral("config"), QStringList{QStringLiteral("models"), QStringLiteral("db"), QStringLiteral("utils")} + aboveData},
        {QStringLiteral("models"), aboveData},
        {QStringLiteral("db"), aboveData},
        {QStringLiteral("utils"), aboveData},
        {QStringLiteral("services"), aboveServices},
        {QStringLiteral("providers"), {QStringLiteral("widgets"), QStringLiteral("pages"), QStringLiteral("main")}},
        {QStringLiteral("styles"), {QStringLiteral("widgets"), QStringLiteral("pages"), QStringLiteral("main")}},
        {QStringLiteral("widgets"), {QStringLiteral("pages"), QStringLiteral("main")}},
        {QStringLiteral("pages"), {QStringLiteral("main")}},
        {QStringLiteral("main"), {}},
    };
    return table;
}

QString Finding::toString() const
{
    // The last two texts go in with one arg() call, which fills both markers in a single pass, so
    // a "%4" inside the included path is not replaced by the rule.
    return QStringLiteral("%1:%2: includes %3 (%4)").arg(file).arg(line).arg(included, rule);
}

namespace {
QString layerOf(const QString &relativePath)
{
    // "widgets/reader/Row.cpp" gives "widgets". A file directly in the root has no slash and gets
    // an empty layer, as does the empty path of an unresolved header.
    const qsizetype slash = relativePath.indexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : relativePath.left(slash);
}

// The header an include names, relative to the tree; empty when it is not in the tree.
QString resolve(const QDir &tree, const QString &includingFile, const QString &named,
                const QHash<QString, QStringList> &byFileName)
{
    const QString fromRoot = QDir::cleanPath(named);
    // The first lookup that hits wins. After cleanPath() a path that leaves the tree starts with
    // "..", so a file that exists outside the tree is not taken for one of its headers.
    if (QFileInfo(tree.filePath(fromRoot)).isFile() && !fromRoot.startsWith(QStringLiteral("..")))
        return fromRoot;
    const QString beside = QDir::cleanPath(QFileInfo(includingFile).path() + QLatin1Char('/') + named);
    if (QFileInfo(tree.filePath(beside)).isFile() && !beside.startsWith(QStringLiteral("..")))
        return beside;
    // Folder parts of the name are dropped here. Two files of the same name leave the header
    // undecided, and the result is empty.
    const QStringList anywhere = byFileName.value(QFileInfo(named).fileName());
    return anywhere.size() == 1 ? anywhere.first() : QString();
}
} // namespace

QList<Finding> scan(const QString &root, const QList<Rule> &rules)
{
    const QDir tree(root);
    QStringList sources;
    QHash<QString, QStringList> byFileName;
    QDirIterator files(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = tree.relativeFilePath(files.next());
        sources.append(path);
        byFileName[QFileInfo(path).fileName()].append(path);
    }
    // QDirIterator promises no order; sorting makes the findings come out by path, then by line.
    sources.sort();

    // Only blanks may stand before the directive, so "  #  include" matches and "// #include" does
    // not. The one capture is the name between the quotes or angle brackets.
    static const QRegularExpression include(QStringLiteral(R"(^\s*(?:#\s*include\s*|Q_MOC_INCLUDE\s*\(\s*)["<]([^">]+)[">])"));
    QList<Finding> findings;
    for (const QString &path : std::as_const(sources)) {
        const QString layer = layerOf(path);
        const auto rule = std::find_if(rules.cbegin(), rules.cend(), [&layer](const Rule &r) { return r.layer == layer; });
        if (rule == rules.cend() || rule->never.isEmpty())
            continue;
        QFile file(tree.filePath(path));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QRegularExpressionMatch match = include.match(lines.at(i));
            if (!match.hasMatch())
                continue;
            const QString included = resolve(tree, path, match.captured(1), byFileName);
            const QString target = layerOf(included);
            // An unresolved header has an empty target, which none of the lists in rules()
            // contains, so system headers pass.
            if (rule->never.contains(target))
                findings.append({path, int(i + 1), included, QStringLiteral("%1 may not include %2").arg(layer, target)});
        }
    }
    return findings;
}

QStringList unplacedFolders(const QString &root, const QList<Rule> &rules)
{
    QStringList unplaced;
    for (const QString &folder : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (std::none_of(rules.cbegin(), rules.cend(), [&folder](const Rule &r) { return r.layer == folder; }))
            unplaced.append(folder);
    }
    return unplaced;
}

} // namespace LayerCheck
