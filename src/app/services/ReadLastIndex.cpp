/*
 * Passes the stored number on without checking it against any chapter list.
 */
#include "services/ReadLastIndex.h"

#include "platform/PreferenceStore.h"

std::optional<qint64> ReadLastIndex::execute()
{
    return PreferenceStore::instance().getInt(QStringLiteral("index"));
}
