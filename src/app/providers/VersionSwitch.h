#pragma once
// Changing the versions the reader shows: the second pane's version made ready, and the switch of the
// selected version that keeps the reader on the same book and chapter.

#include <QCoro/QCoroTask>
#include <QString>

class MainProvider;
class PageController;

class VersionSwitch
{
public:
    // Prepares a version for the second pane of the split view: loads its text (nothing when loaded)
    // and makes one scroll controller per chapter. Throws the failure of the load after logging it.
    static void initializeVersion(const QString &versionId, MainProvider &provider);
    // Makes the version the selected one and goes to the same book and chapter in it, found through the
    // book-name mapping across languages; else to that book's first chapter, else to the version's first
    // chapter. Never throws: on a failure the previous version stays selected, on its first chapter.
    static QCoro::Task<> handleVersionChange(QString versionId, MainProvider *provider, PageController *pageController);
};
