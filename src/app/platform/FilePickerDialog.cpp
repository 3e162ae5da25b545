/*
 * Turns each open() into one picker request and its answer into one signal, with m_pending
 * counting the requests still unanswered.
 */
#include "platform/FilePickerDialog.h"

void FilePickerDialog::open()
{
    // Two overlapping calls count 1, 2, then 1, 0 as answers come, so busyChanged fires only at
    // the first 1 and at 0.
    if (++m_pending == 1)
        emit busyChanged();
    awaitAnswer(this, {m_mode, m_title, m_nameFilters, m_suggestedName, m_folder}); // answers later
}

QCoro::Task<> FilePickerDialog::awaitAnswer(QPointer<FilePickerDialog> dialog, FilePicker::Request request)
{
    const FilePicker::Result result = co_await FilePicker::instance().pick(std::move(request));
    // Null if the view went away during the wait.
    if (dialog)
        dialog->finish(result);
}

void FilePickerDialog::finish(const FilePicker::Result &result)
{
    if (--m_pending == 0)
        emit busyChanged();
    switch (result.outcome) {
    case FilePicker::Result::Picked:
        emit picked(result.paths);
        return;
    case FilePicker::Result::Cancelled:
        emit cancelled();
        return;
    case FilePicker::Result::Unavailable:
        emit unavailable();
        return;
    }
}
