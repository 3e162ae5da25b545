#pragma once
// The check that every text a person reads comes from the interface-string table: it reads the QML and
// C++ sources of a tree and reports
// - literals a person would read that are not looked up (a text property or text call given a literal,
//   or a literal that reads as a sentence or title outside the places that hold no interface text),
// - keys looked up that the table lacks,
// - and which of the table's keys the sources name at all.
// The places it reads and the places it leaves alone are listed once, in InterfaceTextCheck.cpp.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace InterfaceTextCheck {

struct Finding
{
    QString file; // relative to the tree
    int line = 0;
    QString literal;
    QString why;

    QString toString() const;
};

struct Report
{
    QList<Finding> literals;    // texts outside the table
    QList<Finding> missingKeys; // keys looked up that the table lacks
    QSet<QString> namedKeys;    // the table's keys the sources name
};

// Reads every .qml, .cpp and .h file under root/src/app; paths are reported relative to root.
Report scan(const QString &root, const QSet<QString> &tableKeys);
// The same for one file's text; `path` ends in .qml for QML, else C++.
Report scanSource(const QString &path, const QString &source, const QSet<QString> &tableKeys);

// Whether a literal reads as a sentence or a title a person would read.
bool readsAsText(const QString &literal);

} // namespace InterfaceTextCheck
