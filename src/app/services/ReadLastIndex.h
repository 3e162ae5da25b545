#pragma once
// The last saved chapter index (preference "index"), for when the saved book and chapter cannot be
// found.

#include <QtGlobal>
#include <optional>

class ReadLastIndex
{
public:
    static std::optional<qint64> execute();
};
