#pragma once
// A share service that records what was shared, installed for the life of the object.

#include "platform/ShareService.h"

#include <QFile>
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

    // Records the files with their content at the time of the share (a file on disk is read then),
    // unless refuseFiles says the share fails.
    bool shareFiles(const QList<SharedFile> &files, const QString &text) override
    {
        if (refuseFiles)
            return false;
        QList<SharedFile> taken = files;
        for (SharedFile &file : taken) {
            QFile source(file.path);
            if (!file.path.isEmpty() && source.open(QIODevice::ReadOnly))
                file.bytes = source.readAll();
        }
        sharedFiles.append(taken);
        filesTexts.append(text);
        return true;
    }

    QStringList sharedTexts;
    QStringList sharedSubjects;
    QList<QList<SharedFile>> sharedFiles; // one list per shareFiles call
    QStringList filesTexts;               // the text of each shareFiles call
    bool refuseFiles = false;
};

} // namespace testsupport
