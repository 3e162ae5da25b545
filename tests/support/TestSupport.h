#pragma once
// Shared helpers of the test programs.

#include "TestMain.h"

class QAbstractItemModel;
class QModelIndex;

#include <QAbstractItemModelTester>
#include <QColor>
#include <QSize>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QPointer>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace testsupport {

namespace detail {
template<typename T>
struct WaitState
{
    std::optional<T> out;
    std::exception_ptr error;
    QPointer<QEventLoop> loop;
    bool done = false;
};
struct Unit
{};

template<typename T>
QCoro::Task<> drive(QCoro::Task<T> task, std::shared_ptr<WaitState<T>> state)
{
    try {
        state->out = co_await std::move(task);
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    if (state->loop)
        state->loop->quit();
}

inline QCoro::Task<Unit> asUnit(QCoro::Task<> task)
{
    co_await std::move(task);
    co_return Unit{};
}

template<typename T>
QCoro::Task<T> resultOf(QFuture<T> future)
{
    co_return co_await future;
}
} // namespace detail

// Runs the event loop until the task ends; rethrows what it threw; throws on timeout. (QCoro's own
// waitFor hangs when a task throws.)
template<typename T>
T waitFor(QCoro::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    auto state = std::make_shared<detail::WaitState<T>>();
    QEventLoop loop;
    state->loop = &loop;
    auto driver = detail::drive(std::move(task), state);
    if (!state->done) {
        QTimer::singleShot(timeout, &loop, [&loop] { loop.exit(1); });
        if (loop.exec() == 1 && !state->done)
            throw std::runtime_error("waitFor: timeout");
    }
    if (state->error)
        std::rethrow_exception(state->error);
    return std::move(*state->out);
}

inline void waitFor(QCoro::Task<> task, std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    waitFor(detail::asUnit(std::move(task)), timeout);
}

// A hook awaited by the code under test (a data-applied hook): counts its calls.
inline QCoro::Task<> countCall(int *calls)
{
    if (calls)
        ++*calls;
    co_return;
}

// The same for a future (of a non-void type): its result, or what it failed with.
template<typename T>
T waitFor(QFuture<T> future, std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    return waitFor(detail::resultOf(std::move(future)), timeout);
}

// Points the application's folders and preference store at a fresh temporary folder for the life of
// the object; the user notices of the run start afresh with it.
class TestFolders
{
public:
    TestFolders();
    ~TestFolders();
    QString root() const { return m_dir.path(); }
    QString appSupport() const;
    QString documents() const;

private:
    QTemporaryDir m_dir;
};

// Points the built-in assets at a temporary folder for the life of the object.
class TemporaryAssets
{
public:
    TemporaryAssets();
    ~TemporaryAssets();
    QString root() const { return m_dir.path(); }
    // Writes an asset ("assets/version_manifest.json") into the folder.
    void write(const QString &relative, const QByteArray &bytes);

private:
    QTemporaryDir m_dir;
};

// Sets the process's time zone (TZ, an IANA name such as "Europe/Berlin") for the life of the object.
class TimeZoneScope
{
public:
    explicit TimeZoneScope(const QByteArray &zone);
    ~TimeZoneScope();

private:
    QByteArray m_old;
    bool m_hadOld;
};

// Collects the debug-log lines written while it lives.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    QStringList lines() const { return *m_lines; }
    bool contains(const QString &fragment) const;

private:
    std::shared_ptr<QStringList> m_lines;
};

// Sets the process's time zone (TZ, e.g. "Europe/Berlin") for the life of the object; local times
// follow it at once.
class TimeZone
{
public:
    explicit TimeZone(const QByteArray &zone);
    ~TimeZone();

private:
    QByteArray m_old;
    bool m_hadOld;
};

// This process's environment for a child whose home and XDG data and config folders lie in `home`
// (data-home, config-home), so that what it writes for the user stays there.
QProcessEnvironment environmentWithHome(const QString &home);

// The keys of the user notices posted in this run, in the order posted.
QStringList postedNoticeKeys();

// A file of tests/data.
QString testDataPath(const QString &relative);
// The folder data/ of the build (assets, app.so).
QString buildDataDir();
// The data step's release file of that name ("kjv.json", "strongs.sqlite") in the local server's
// files; empty when the build made none.
QString dataStepFile(const QString &fileName);
// Puts the data step's file in place as downloaded; false when the build made none.
bool installDataStepFile(const QString &fileName);
QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);
// The text as a hostile server or file could give it (UTF-8): an override around it, which would
// reorder it and what follows, then NUL, ESC, BEL and an empty isolate. Shown, it is the text alone.
std::string withControls(const QString &text);
// A PNG of that size in one colour.
QByteArray solidPng(QSize size, const QColor &colour);

// Whether the build used the small Amharic sample instead of the whole text (no shared data when it was
// configured); tests that walk the whole text skip then (VELTRANE_SKIP_ON_AMHARIC_SAMPLE in init()).
bool amharicTextIsSample();
#define VELTRANE_SKIP_ON_AMHARIC_SAMPLE()                                                                    \
    do {                                                                                                 \
        if (testsupport::amharicTextIsSample())                                                          \
            QSKIP("The build used the small Amharic sample (no shared data at configure time)");         \
    } while (false)

// Checks every signal and answer of a list model while it lives; a fault ends the test at once.
class ModelTester : public QAbstractItemModelTester
{
public:
    explicit ModelTester(QAbstractItemModel *model) : QAbstractItemModelTester(model, FailureReportingMode::Fatal) {}
};

// One role, named as QML names it, of every row of a list model, as text.
QStringList column(const QAbstractItemModel *model, const QByteArray &role);
// One role, named as QML names it, of one row of a list model.
QVariant value(const QModelIndex &index, const QByteArray &role);

} // namespace testsupport
