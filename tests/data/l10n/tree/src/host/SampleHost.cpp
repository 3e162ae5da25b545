// The executable of the check's fixture tree: its log lines are not texts.

#include "platform/DebugLog.h"

void startSample(bool loaded)
{
    if (!loaded)
        debugLog(QStringLiteral("The sample library could not be loaded."));
}
