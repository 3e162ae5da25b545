/*
 * Passes the text on as given; the verse list only decides whether to share.
 */
#include "utils/ShareUtil.h"

#include "platform/ShareService.h"

void ShareUtil::shareVerses(const QString &text, const QList<Verse> &verses)
{
    if (verses.isEmpty())
        return;
    ShareService::instance().shareText(text);
}
