#pragma once
// A URL launcher that records the addresses it was asked to open, installed for the life of the
// object. `onOpen` (optional) runs for each address, as the browser would, e.g. to visit it.

#include "platform/UrlLauncher.h"

#include <QList>
#include <functional>

namespace testsupport {

class RecordingUrlLauncher : public UrlLauncher
{
public:
    RecordingUrlLauncher() { UrlLauncher::setInstance(this); }
    ~RecordingUrlLauncher() override { UrlLauncher::setInstance(nullptr); }

    bool openUrl(const QUrl &url) override
    {
        openedUrls.append(url);
        if (onOpen)
            onOpen(url);
        return succeeds;
    }

    QList<QUrl> openedUrls;
    bool succeeds = true;
    std::function<void(const QUrl &)> onOpen;
};

} // namespace testsupport
