#pragma once
// The time a thread spends on its own work, and the longest stretch of it between two turns of its
// event loop: what a window would show as a frozen frame.
//
// The figures leave out the time the thread waits for a CPU on a busy machine (which no change of the
// program mends), so that they hold on a loaded machine as on a quiet one:
// - cpu: the thread's own CPU time (its run time);
// - held: the wall time less the thread's wait for a CPU (the scheduler's run-queue time): also what
//   it spends blocked on a lock or the disk, which the CPU time does not show.

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <pthread.h>
#include <unistd.h>
#include <vector>

// The clocks of the thread that made it; read on that thread.
class ThreadTime
{
public:
    struct Sample
    {
        long long cpu = 0, wall = 0, queued = 0; // ns
    };

    ThreadTime()
    {
        pthread_getcpuclockid(pthread_self(), &m_cpuClock);
        // The scheduler's figures of this thread: run time, run-queue time and time slices (ns).
        m_schedstat = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    }
    ~ThreadTime()
    {
        if (m_schedstat >= 0)
            ::close(m_schedstat);
    }
    ThreadTime(const ThreadTime &) = delete;
    ThreadTime &operator=(const ThreadTime &) = delete;

    Sample now() const
    {
        Sample sample;
        timespec cpu{};
        clock_gettime(m_cpuClock, &cpu);
        sample.cpu = cpu.tv_sec * 1000000000LL + cpu.tv_nsec;
        sample.wall = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
        char text[96];
        const ssize_t length = m_schedstat >= 0 ? ::pread(m_schedstat, text, sizeof text - 1, 0) : -1;
        long long run = 0;
        if (length > 0) {
            text[length] = 0;
            if (std::sscanf(text, "%lld %lld", &run, &sample.queued) != 2)
                sample.queued = 0;
        }
        return sample;
    }
    static long long cpu(const Sample &from, const Sample &to) { return to.cpu - from.cpu; }
    static long long held(const Sample &from, const Sample &to)
    {
        return (to.wall - from.wall) - (to.queued - from.queued);
    }

    // The median over `calls` calls of fn of its CPU time and of its held time on this thread, ms.
    struct Cost
    {
        double cpuMs = 0, heldMs = 0;
    };
    Cost median(const std::function<void()> &fn, int calls) const
    {
        std::vector<double> cpus, helds;
        for (int i = 0; i < calls; ++i) {
            const Sample before = now();
            fn();
            const Sample after = now();
            cpus.push_back(cpu(before, after) / 1e6);
            helds.push_back(held(before, after) / 1e6);
        }
        for (std::vector<double> *times : {&cpus, &helds})
            std::nth_element(times->begin(), times->begin() + times->size() / 2, times->end());
        return {cpus[cpus.size() / 2], helds[helds.size() / 2]};
    }

private:
    clockid_t m_cpuClock{};
    int m_schedstat = -1;
};

// The longest stretch of this thread's work without a turn of its event loop while the probe lives,
// marked by a timer of the loop; read on the probe's thread.
class StallProbe
{
public:
    StallProbe()
    {
        m_last = m_clock.now();
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { mark(m_clock.now()); });
        m_timer.start();
    }

    // The longest stretch of the thread's CPU time without a turn, ms: the stall.
    double longestMs() const { return std::max(m_longestCpu, ThreadTime::cpu(m_last, m_clock.now())) / 1e6; }
    // The longest wall time without a turn less the thread's wait for a CPU meanwhile, ms.
    double longestHeldMs() const
    {
        return std::max(m_longestHeld, ThreadTime::held(m_last, m_clock.now())) / 1e6;
    }

private:
    void mark(const ThreadTime::Sample &sample)
    {
        m_longestCpu = std::max(m_longestCpu, ThreadTime::cpu(m_last, sample));
        m_longestHeld = std::max(m_longestHeld, ThreadTime::held(m_last, sample));
        m_last = sample;
    }

    ThreadTime m_clock;
    QTimer m_timer;
    ThreadTime::Sample m_last;
    long long m_longestCpu = 0;
    long long m_longestHeld = 0;
};
