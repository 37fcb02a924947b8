// Start-up time under X: from exec to the first top-level window mapped and painted (its area
// no longer one flat colour), median of repeated runs, for each program named on the command
// line. Usage: startup_bench RUNS PROGRAM...   (DISPLAY must name a server with no other clients)
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Compares every third pixel in both directions with the corner pixel and stops at the first
// difference. False also covers a window that is not viewable or an image that could not be
// fetched, so oneRun can simply ask again.
bool painted(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 ||
        attributes.map_state != IsViewable)
        return false;
    // XGetImage raises a BadMatch error on a window that is not viewable, hence the map state
    // check first.
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    const unsigned long first = XGetPixel(image, 0, 0);
    bool flat = true;
    for (int y = 0; y < attributes.height && flat; y += 3)
        for (int x = 0; x < attributes.width && flat; x += 3)
            flat = XGetPixel(image, x, y) == first;
    XDestroyImage(image);
    return !flat;
}

// Returns milliseconds from just before the fork to the first poll that finds the window painted,
// or -1 when 20 seconds pass without one. Each call starts and ends with an emptied event queue,
// so runs do not see each other's windows.
double oneRun(Display* display, const char* program) {
    const Window root = DefaultRootWindow(display);
    // Root must report its children's MapNotify events before the fork, or a fast program could
    // map its window unseen.
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, True);
    const auto start = Clock::now();
    const pid_t child = fork();
    // The child leaves through _exit when exec fails, so stdio buffers and exit handlers inherited
    // from the parent are not run twice.
    if (child == 0) {
        if (FILE* sink = std::fopen("/dev/null", "w")) {
            dup2(fileno(sink), STDOUT_FILENO);
            dup2(fileno(sink), STDERR_FILENO);
        }
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    Window mapped = 0;
    double elapsed = -1;
    while (Clock::now() - start < std::chrono::seconds(20)) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            // Only the first window that passes is kept, and both sides must exceed 50 pixels:
            // 200x40 is passed over, 51x51 counts.
            if (event.type == MapNotify && event.xmap.event == root && mapped == 0) {
                XWindowAttributes attributes{};
                XGetWindowAttributes(display, event.xmap.window, &attributes);
                if (attributes.width > 50 && attributes.height > 50)
                    mapped = event.xmap.window;
            }
        }
        if (mapped != 0 && painted(display, mapped)) {
            elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
        usleep(500);
    }
    // Waiting after the kill reaps the child, so it no longer runs when the next measurement
    // starts.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    XSelectInput(display, root, NoEventMask);
    XSync(display, True);
    return elapsed;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: startup_bench RUNS PROGRAM...\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "startup_bench: no display\n");
        return 1;
    }
    // atoi gives 0 for text that is no number, which becomes one run.
    const int runs = std::max(1, std::atoi(argv[1]));
    std::vector<double> medians;
    std::vector<std::string> names;
    // Runs alternate between the programs, so that a busy moment of the machine falls on all.
    const int programs = argc - 2;
    std::vector<std::vector<double>> times(static_cast<std::size_t>(programs));
    for (int p = 0; p < programs; ++p)
        oneRun(display, argv[p + 2]); // warm the file cache
    for (int r = 0; r < runs; ++r)
        for (int p = 0; p < programs; ++p)
            times[static_cast<std::size_t>(p)].push_back(oneRun(display, argv[p + 2]));
    for (int p = 0; p < programs; ++p) {
        auto& t = times[static_cast<std::size_t>(p)];
        std::sort(t.begin(), t.end());
        // With an even count this takes the upper middle value: of 4 sorted runs, index 2, the
        // third smallest.
        medians.push_back(t[t.size() / 2]);
        std::string name = argv[p + 2];
        // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, keeping the whole
        // name.
        name = name.substr(name.find_last_of('/') + 1);
        names.push_back(name);
        std::printf("%-24s median %8.1f ms  (min %.1f, max %.1f, %d runs)\n", name.c_str(),
                    medians.back(), t.front(), t.back(), runs);
    }
    // Only the first two programs are compared; medians of 120 and 150 ms print 0.800.
    if (medians.size() >= 2)
        std::printf("ratio %s / %s: %.3f\n", names[0].c_str(), names[1].c_str(),
                    medians[0] / medians[1]);
    XCloseDisplay(display);
    return 0;
}
