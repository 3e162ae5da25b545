#pragma once
// A clipboard that records the texts put on it, installed for the life of the object.

#include "platform/Clipboard.h"

#include <QStringList>

namespace testsupport {

class RecordingClipboard : public Clipboard
{
public:
    RecordingClipboard() { Clipboard::setInstance(this); }
    ~RecordingClipboard() override { Clipboard::setInstance(nullptr); }
    bool setText(const QString &text) override
    {
        texts << text;
        return true;
    }
    QStringList texts;
};

} // namespace testsupport
