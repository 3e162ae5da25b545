// startup_watch: starts a program on the X display and watches it from outside, as a person would see
// it. Used by bench/startup (run by hand, not by ctest).
//
//   startup_watch [--watch MS] [--tail MS] [--top ROWS] [--shot FILE.ppm] [--smaps FILE] [--store FILE]
//                 -- PROGRAM [ARGS...]
//
// It records when the program's first top-level window is mapped (a MapNotify on the root window),
// then grabs the window's pixels every few milliseconds for MS milliseconds after the map (default
// 6000) and notes each time they change. The settled frame is what the window shows at the end;
// "settled" is the moment from which the window shows only frames seen in the last --tail
// milliseconds (default 1500), so a blinking cursor does not keep it from settling; --top compares
// only the window's upper ROWS rows (below them a passing notice may show). Resident memory
// (VmRSS) is read at the map, at the settled moment and at the end, with the most it ever was (VmHWM);
// --smaps keeps the program's memory map (/proc/PID/smaps) as it stands at the end; --store names a
// database whose size on disk (with its write-ahead log and index) and pages are read there too. The
// program is then ended (SIGTERM).
//
// Prints one line: mapped_ms=… settled_ms=… rss_mapped_kib=… rss_settled_kib=… rss_end_kib=…
// rss_peak_kib=… frames=… (store_kib=… store_disk_kib=…); settled_ms is -1 when the window had not settled before the tail (the run
// is then left out of the figures).

#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A figure of /proc/PID/status in KiB: VmRSS (resident now) or VmHWM (the most resident so far).
long residentKib(pid_t pid, const std::string &field = "VmRSS:")
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::strtol(line.c_str() + field.size(), nullptr, 10);
    return -1;
}

std::uint64_t fnv1a(const std::uint8_t *data, std::size_t size)
{
    std::uint64_t hash = 1469598103934665603ull;
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= data[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

struct Frame
{
    double ms;
    std::uint64_t hash;
    long rssKib;
};

void writePpm(const std::string &path, const std::vector<std::uint8_t> &pixels, int width, int height)
{
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    for (int i = 0; i < width * height; ++i) {
        const std::uint8_t *p = &pixels[std::size_t(i) * 4]; // BGRX
        const std::uint8_t rgb[3] = {p[2], p[1], p[0]};
        std::fwrite(rgb, 1, 3, file);
    }
    std::fclose(file);
}
} // namespace

int main(int argc, char **argv)
{
    double watchMs = 6000, tailMs = 1500;
    int topRows = 0; // 0: all
    std::string shot, smaps, store;
    int first = 1;
    for (; first < argc; ++first) {
        const std::string arg = argv[first];
        if (arg == "--") {
            ++first;
            break;
        }
        if (first + 1 >= argc) {
            std::fprintf(stderr, "startup_watch: %s needs a value\n", arg.c_str());
            return 2;
        }
        if (arg == "--watch")
            watchMs = std::atof(argv[++first]);
        else if (arg == "--tail")
            tailMs = std::atof(argv[++first]);
        else if (arg == "--top")
            topRows = std::atoi(argv[++first]);
        else if (arg == "--shot")
            shot = argv[++first];
        else if (arg == "--smaps")
            smaps = argv[++first];
        else if (arg == "--store")
            store = argv[++first];
        else {
            std::fprintf(stderr, "startup_watch: unknown option %s\n", arg.c_str());
            return 2;
        }
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: startup_watch [--watch MS] [--tail MS] [--top ROWS] [--shot FILE] [--smaps FILE] [--store FILE] -- PROGRAM "
                             "[ARGS...]\n");
        return 2;
    }

    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "startup_watch: cannot open the display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[first], argv + first);
        std::fprintf(stderr, "startup_watch: cannot start %s: %s\n", argv[first], std::strerror(errno));
        _exit(127);
    }

    xcb_window_t window = 0;
    double mappedMs = -1;
    long mappedRss = -1;
    std::vector<Frame> frames;
    std::vector<std::uint8_t> lastPixels;
    int width = 0, height = 0;
    bool exited = false;
    while (!exited) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            exited = true;
            break;
        }
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && !window) {
                auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                if (!map->override_redirect && map->event == root) {
                    mappedMs = millisecondsSince(start);
                    window = map->window;
                    mappedRss = residentKib(child);
                }
            }
            std::free(event);
        }
        if (!window) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        if (millisecondsSince(start) - mappedMs > watchMs)
            break;
        if (xcb_get_geometry_reply_t *geometry =
                xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr)) {
            width = geometry->width;
            height = geometry->height;
            std::free(geometry);
        }
        xcb_get_image_reply_t *image = xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, std::uint16_t(width),
                          std::uint16_t(height), ~0u),
            nullptr);
        const double now = millisecondsSince(start);
        if (image) {
            const std::uint8_t *data = xcb_get_image_data(image);
            const int length = xcb_get_image_data_length(image);
            const std::size_t compared = topRows > 0 && topRows < height && height > 0
                ? std::size_t(length) / std::size_t(height) * std::size_t(topRows) : std::size_t(length);
            const std::uint64_t hash = fnv1a(data, compared);
            if (frames.empty() || frames.back().hash != hash) {
                frames.push_back({now, hash, residentKib(child)});
                lastPixels.assign(data, data + length);
            }
            std::free(image);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(8));
    }
    const double endMs = millisecondsSince(start);
    const long endRss = residentKib(child);
    const long peakRss = residentKib(child, "VmHWM:");
    // The database's pages are its main file (the log's pages are copies on their way there).
    const auto sizeKib = [](const std::string &path) {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        return in ? long(in.tellg() / 1024) : 0L;
    };
    const long storeKib = store.empty() ? 0 : sizeKib(store);
    const long storeDiskKib = store.empty() ? 0 : storeKib + sizeKib(store + "-wal") + sizeKib(store + "-shm");
    if (!smaps.empty() && !exited) {
        std::ifstream in("/proc/" + std::to_string(child) + "/smaps");
        std::ofstream(smaps) << in.rdbuf();
    }
    if (!exited) {
        kill(child, SIGTERM);
        for (int i = 0; i < 300 && waitpid(child, nullptr, WNOHANG) != child; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    xcb_disconnect(connection);
    if (!window) {
        std::fprintf(stderr, "startup_watch: the program ended before it mapped a window\n");
        return 1;
    }

    // The frames of the tail, then the first frame from which only those are shown.
    std::set<std::uint64_t> tail;
    for (const Frame &frame : frames)
        if (frame.ms >= endMs - tailMs)
            tail.insert(frame.hash);
    if (!frames.empty())
        tail.insert(frames.back().hash);
    std::size_t settled = frames.size();
    while (settled > 0 && tail.count(frames[settled - 1].hash))
        --settled;
    // Frames that change to the end (an animation that never stops) leave it unsettled.
    const Frame *settledFrame =
        settled < frames.size() && frames[settled].ms < endMs - tailMs ? &frames[settled] : nullptr;
    if (!shot.empty() && !lastPixels.empty())
        writePpm(shot, lastPixels, width, height);
    std::printf("mapped_ms=%.1f settled_ms=%.1f rss_mapped_kib=%ld rss_settled_kib=%ld rss_end_kib=%ld "
                "rss_peak_kib=%ld frames=%zu exited=%d store_kib=%ld store_disk_kib=%ld\n",
                mappedMs, settledFrame ? settledFrame->ms : -1.0, mappedRss, settledFrame ? settledFrame->rssKib : -1,
                endRss, peakRss, frames.size(), exited ? 1 : 0, storeKib, storeDiskKib);
    return 0;
}
