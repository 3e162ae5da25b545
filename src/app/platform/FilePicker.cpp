/*
 * Selects the picker in use and runs the desktop one as a first-in, first-out queue. pick()
 * appends a request with its promise and waits on the future; showNext() hands the front request
 * to a port, and that port's answer() or detach() fulfils the promise. While m_showingOn is set,
 * the front request is the one on screen, so it must be cleared before another can be shown.
 */
#include "platform/FilePicker.h"

#include "platform/FilePickerPort.h"

#include <QCoro/QCoroFuture>
#include <QPointer>
#include <algorithm>

namespace {
QPointer<FilePicker> &installedPicker()
{
    // A QPointer turns null when the installed picker is destroyed, so instance() then falls back
    // to the desktop one.
    static QPointer<FilePicker> picker;
    return picker;
}
} // namespace

FilePicker &FilePicker::instance()
{
    if (FilePicker *picker = installedPicker().data())
        return *picker;
    return DesktopFilePicker::shared();
}

void FilePicker::setInstance(FilePicker *picker)
{
    installedPicker() = picker;
}

QCoro::Task<FilePicker::Result> FilePicker::openFile(QString title, QStringList nameFilters)
{
    return pick({OpenFile, std::move(title), std::move(nameFilters), {}, {}});
}

QCoro::Task<FilePicker::Result> FilePicker::openFiles(QString title, QStringList nameFilters)
{
    return pick({OpenFiles, std::move(title), std::move(nameFilters), {}, {}});
}

QCoro::Task<FilePicker::Result> FilePicker::saveFile(QString title, QString suggestedName, QStringList nameFilters,
                                                     QString folder)
{
    return pick({SaveFile, std::move(title), std::move(nameFilters), std::move(suggestedName), std::move(folder)});
}

DesktopFilePicker::~DesktopFilePicker()
{
    while (!m_waiting.empty())
        finishFirst({Result::Unavailable, {}});
}

DesktopFilePicker &DesktopFilePicker::shared()
{
    static DesktopFilePicker picker;
    return picker;
}

QCoro::Task<FilePicker::Result> DesktopFilePicker::pick(Request request)
{
    if (m_ports.empty())
        co_return Result{Result::Unavailable, {}};
    m_waiting.push_back({std::move(request), QPromise<Result>()});
    m_waiting.back().promise.start();
    // Taken before showNext(), which may end the request at once and remove its entry from the
    // queue.
    QFuture<Result> answer = m_waiting.back().promise.future();
    showNext();
    // The answer arrives through the future, so nothing of this object is used after the wait.
    co_return co_await answer;
}

void DesktopFilePicker::attach(FilePickerPort *port)
{
    if (std::find(m_ports.begin(), m_ports.end(), port) == m_ports.end())
        m_ports.push_back(port);
}

void DesktopFilePicker::detach(FilePickerPort *port)
{
    // Removed first, so that showNext() below cannot choose the leaving port again.
    std::erase(m_ports, port);
    if (port != m_showingOn)
        return;
    m_showingOn = nullptr;
    finishFirst({Result::Cancelled, {}});
    showNext();
}

void DesktopFilePicker::answer(FilePickerPort *port, Result result)
{
    // Only the showing port may answer, and once: the first answer clears m_showingOn, so a
    // repeated one is dropped.
    if (port != m_showingOn || m_waiting.empty())
        return;
    m_showingOn = nullptr;
    finishFirst(std::move(result));
    // The next dialog opens after the closing one has finished its handlers.
    QMetaObject::invokeMethod(this, &DesktopFilePicker::showNext, Qt::QueuedConnection);
}

void DesktopFilePicker::showNext()
{
    // A pick() may show the next request before the call queued by answer() runs; that call then
    // stops here.
    if (m_showingOn || m_waiting.empty())
        return;
    if (m_ports.empty()) {
        while (!m_waiting.empty())
            finishFirst({Result::Unavailable, {}});
        return;
    }
    // The last attached port wins: with A then B attached, B shows, and A takes over once B
    // detaches.
    m_showingOn = m_ports.back();
    m_showingOn->show(m_waiting.front().request);
}

void DesktopFilePicker::finishFirst(Result result)
{
    // Needs a non-empty queue. The entry leaves the queue before its promise is finished.
    Waiting first = std::move(m_waiting.front());
    m_waiting.pop_front();
    first.promise.addResult(std::move(result));
    first.promise.finish();
}
