#pragma once
// A save-file dialog that answers as told (a path it writes to, cancel, not implemented, or a failure)
// and records what it was asked to save, installed for the life of the object.

#include "platform/AppError.h"
#include "platform/SaveFileDialog.h"

#include <QList>
#include <QStringList>

namespace testsupport {

class RecordingSaveFileDialog : public SaveFileDialog
{
public:
    enum class Answer { Path, Cancel, NotImplemented, Fail };

    RecordingSaveFileDialog() { SaveFileDialog::setInstance(this); }
    ~RecordingSaveFileDialog() override { SaveFileDialog::setInstance(nullptr); }

    QCoro::Task<SaveFileResult> save(QQuickItem *, QString suggestedName, QByteArray bytes) override
    {
        suggestedNames << suggestedName;
        savedBytes << bytes;
        switch (answer) {
        case Answer::Path:
            writeFile(path, bytes);
            co_return SaveFileResult{SaveFileResult::Outcome::Saved, path};
        case Answer::Cancel:
            co_return SaveFileResult{SaveFileResult::Outcome::Cancelled, {}};
        case Answer::NotImplemented:
            co_return SaveFileResult{SaveFileResult::Outcome::NotImplemented, {}};
        case Answer::Fail:
            break;
        }
        throw AppError(QStringLiteral("The dialog failed"));
    }

    Answer answer = Answer::Path;
    QString path; // where a Path answer writes
    QStringList suggestedNames;
    QList<QByteArray> savedBytes;
};

} // namespace testsupport
