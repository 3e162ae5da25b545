#pragma once
// A share service that records what was shared, installed for the life of the object.

#include "platform/ShareService.h"

#include <QStringList>

namespace testsupport {

class RecordingShareService : public ShareService
{
public:
    RecordingShareService() { ShareService::setInstance(this); }
    ~RecordingShareService() override { ShareService::setInstance(nullptr); }

    void shareText(const QString &text) override { sharedTexts.append(text); }

    QStringList sharedTexts;
};

} // namespace testsupport
