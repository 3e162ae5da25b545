#pragma once
// Sharing selected verses through the platform's share service.

#include "models/Verse.h"

#include <QList>
#include <QString>

class ShareUtil
{
public:
    // Shares the text when the verse list is not empty; does nothing otherwise.
    static void shareVerses(const QString &text, const QList<Verse> &verses);
};
