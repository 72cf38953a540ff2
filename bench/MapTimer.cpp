// SPDX-License-Identifier: GPL-3.0-or-later
// Times a program from exec to the mapping of its first top-level window on the X display.
//
// Usage: map_timer PROGRAM [ARGUMENT...]
// Prints "WALL_US CPU_US PEAK_KB": microseconds from exec to the MapNotify of the first window mapped on
// the root window (no window manager may run on the display), the CPU time all the program's threads
// had spent by then (from /proc/PID/task/*/schedstat), and the program's peak resident memory 300 ms
// after the map. The program is then ended with SIGTERM. Exit status 1 when nothing was mapped in 20 s.
#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Nanoseconds the process's threads have run so far.
long long CpuNanoseconds(pid_t pid) {
    const std::string folder = "/proc/" + std::to_string(pid) + "/task";
    long long total = 0;
    if (DIR* tasks = opendir(folder.c_str())) {
        while (const dirent* task = readdir(tasks)) {
            if (task->d_name[0] == '.')
                continue;
            std::ifstream stat(folder + "/" + task->d_name + "/schedstat");
            long long ran = 0;
            if (stat >> ran)
                total += ran;
        }
        closedir(tasks);
    }
    return total;
}

long PeakKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: map_timer PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    // The display may still be starting (or briefly refusing clients): a few tries before giving up.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    for (int attempt = 0; attempt < 50 && xcb_connection_has_error(connection); ++attempt) {
        xcb_disconnect(connection);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        connection = xcb_connect(nullptr, nullptr);
    }
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "map_timer: cannot open the display\n");
        return 2;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_void_cookie_t selected =
        xcb_change_window_attributes_checked(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    if (xcb_generic_error_t* error = xcb_request_check(connection, selected)) {
        std::free(error);
        std::fprintf(stderr, "map_timer: cannot watch the root window\n");
        return 2;
    }

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        close(xcb_get_file_descriptor(connection));
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    if (pid < 0)
        return 2;

    bool mapped = false;
    long long wallUs = 0, cpuNs = 0;
    pollfd watch{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (!mapped && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY && !mapped) {
                mapped = true;
                wallUs = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
                             .count();
                cpuNs = CpuNanoseconds(pid);
            }
            std::free(event);
        }
        if (!mapped && poll(&watch, 1, 100) < 0 && errno != EINTR)
            break;
    }
    long peak = 0;
    if (mapped) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        peak = PeakKilobytes(pid);
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    xcb_disconnect(connection);
    if (!mapped) {
        std::fprintf(stderr, "map_timer: no window was mapped\n");
        return 1;
    }
    std::printf("%lld %lld %ld\n", wallUs, cpuNs / 1000, peak);
    return 0;
}
