#pragma once
// A file picker that records the requests it gets and answers each with the next of `answers` (or as
// cancelled when none is left), installed for the life of the object.

#include "platform/FilePicker.h"

#include <QList>

namespace testsupport {

class RecordingFilePicker : public FilePicker
{
public:
    RecordingFilePicker() { FilePicker::setInstance(this); }
    ~RecordingFilePicker() override { FilePicker::setInstance(nullptr); }

    QCoro::Task<Result> pick(Request request) override
    {
        requests.append(request);
        co_return answers.isEmpty() ? Result{Result::Cancelled, {}} : answers.takeFirst();
    }

    QList<Request> requests;
    QList<Result> answers;
};

} // namespace testsupport
