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

    void shareText(const QString &text, const QString &subject = QString()) override
    {
        sharedTexts.append(text);
        sharedSubjects.append(subject);
    }

    QStringList sharedTexts;
    QStringList sharedSubjects;
};

} // namespace testsupport
