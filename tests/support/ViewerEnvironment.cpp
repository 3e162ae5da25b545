// Linked into every viewer program (veltrane_add_viewer): before main runs, each VELTRANE_ variable CTest
// gives the tests is set to this build's value unless the caller set it, so a viewer started by hand from
// the checkout reads the build's data step output. A data folder without the built-in Amharic text (the
// raw shared data, or a build whose data step has not run) stops the viewer with a message saying what
// it needs, instead of showing empty verses.

#include "services/ProtectedBibleAsset.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

struct ViewerVariable
{
    const char *name;
    const char *value;
};

constexpr ViewerVariable buildEnvironment[] = {
#include "ViewerEnvironmentRows.inc"
};

bool useBuildEnvironment()
{
    for (const ViewerVariable &variable : buildEnvironment) {
        if (!qEnvironmentVariableIsSet(variable.name))
            qputenv(variable.name, variable.value);
    }
    const QString dataDir = qEnvironmentVariable("VELTRANE_DATA_DIR");
    const QString asset = ProtectedBibleAsset::assetName();
    if (!QFileInfo::exists(QDir(dataDir).filePath(asset))) {
        std::fprintf(stderr,
                     "%s is missing.\nVELTRANE_DATA_DIR names the data folder of a build (build/data), where the "
                     "data step writes the built-in text from the shared data; the shared data itself "
                     "(amh.json.gz) is read by the data step only. Unset it to use the folder of the build "
                     "this viewer belongs to (cmake --build build writes it).\n",
                     qPrintable(QDir::toNativeSeparators(QDir(dataDir).filePath(asset))));
        std::exit(2);
    }
    return true;
}

const bool viewerEnvironmentReady = useBuildEnvironment();

} // namespace
