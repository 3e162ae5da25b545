#pragma once
// The check that the application's includes point down its layers: it reads the C++ sources of a tree
// (every .cpp and .h under its folders) and reports each include, or moc include, of a header in a
// folder that the including file's folder must never include. The folders and what each never includes
// are the rule table, listed once in LayerCheck.cpp.

#include <QList>
#include <QString>
#include <QStringList>

namespace LayerCheck {

struct Rule
{
    QString layer;      // a folder directly under the tree
    QStringList never;  // the folders its files never include
};
// The application's layers, lowest first.
const QList<Rule> &rules();

struct Finding
{
    QString file; // relative to the tree
    int line = 0;
    QString included; // as resolved, relative to the tree
    QString rule;     // "services may not include providers"

    QString toString() const;
};

// Reads the tree (src/app, or a test's own) with the given rules. An include is looked up as written
// from the tree's root, then beside the including file; a bare file name is found anywhere in the tree
// (the build lets every folder be named so).
QList<Finding> scan(const QString &root, const QList<Rule> &rules = LayerCheck::rules());
// The folders directly under the tree that the rules do not name.
QStringList unplacedFolders(const QString &root, const QList<Rule> &rules = LayerCheck::rules());

} // namespace LayerCheck
