// The sniff measured from outside, on the shipped binary and on the floor programs
// (bare_sniff), under X servers of their own (run-sniff.sh): real pointer input through XTest,
// and what the screen shows read back from the screen itself. A wallpaper window under every
// program carries probe points that the driver repaints in a new colour before each look at
// the screen: a probe that still shows the new colour is live, one that keeps an old colour
// and that the covering window has drawn over (XDamage) shows the frozen picture. The moves
// are seen as the square's fill at its new place and the wallpaper back at the old one. Memory
// is the process's resident size and its peak (VmHWM, reset before each sniff) from /proc,
// read between looks, never during one. The programs of every screen size run side by side
// and take turns sniff by sniff, sizes interleaved, Lumidrop and its main floor back to back;
// each instance counts from its first sniff.
// Usage: sniff_bench INSTANCES[-MOST] SNIFFS FLAT LUMIDROP BARE_SNIFF DISPLAY...
//   INSTANCES x SNIFFS sniffs per program and display, more instances up to MOST while a
//   goal's interval holds its limit; FLAT sniffs in a row of one more Lumidrop on the last
//   display at the end
// Prints "SIZE PROGRAM METRIC median min max count" lines, each followed by "SIZE PROGRAM
// METRIC ci LO HI", the 95 % interval of the median, and for the timings every sample as
// "SIZE PROGRAM METRIC samples v1,v2,..." in the order taken; then Lumidrop's timings over each
// floor's on the same screen (and its moves at the largest screen over those at the smallest)
// as "SIZE lumidrop METRIC ratio OVER RATIO LO HI", the median of the rounds' ratios and its
// 95 % interval (instances drawn again), each followed by "SIZE lumidrop METRIC instances OVER
// R1,R2,...", every instance's own median, after "rounds N least L most M"; never fails on the
// figures.
#include "Timing.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Point {
    int x, y;
};

constexpr std::uint32_t kWallpaper = 0x204060;
// The preview square: 50 pixels a side, 10 from the pointer, on the side facing the middle.
constexpr int kGap = 10, kSide = 50;
// Moves per sniff, round the four quadrants and a pixel further each time: enough of them for
// the median of a tenth of a millisecond to hold still on a busy machine.
constexpr int kMoves = 24;

std::uint32_t probeColour(std::uint32_t k) {
    return 0x800000u | (k & 0x7FFFFFu);
}
// Below every probe colour and apart from the wallpaper's.
std::uint32_t patchColour(int i) {
    return 0x400020u | (std::uint32_t(i) << 8);
}

// One field of /proc/PID/status ("VmRSS", "VmHWM"), in bytes.
long long status(pid_t pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::atoll(line.c_str() + key.size()) * 1024;
    return 0;
}

// The peak resident size starts again from the present one.
void resetPeak(pid_t pid) {
    std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5\n";
}

long long minorFaults(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = all.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream rest(all.substr(close + 2));
    std::string field;
    // state ppid pgrp session tty_nr tpgid flags minflt
    for (int i = 0; i < 7 && rest >> field; ++i) {
    }
    long long faults = 0;
    rest >> faults;
    return faults;
}

// Size and resident part of the process's mappings of its snapshot segment, in bytes.
std::pair<long long, long long> segment(pid_t pid) {
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::string line;
    bool inside = false;
    long long size = 0, resident = 0;
    while (std::getline(smaps, line)) {
        // A mapping's header starts with a hexadecimal address range, so a dash comes before the
        // first space. Fields such as AnonHugePages also begin with a hex digit, but without the
        // dash they do not end the current mapping.
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
            line.find('-') != std::string::npos && line.find(' ') > line.find('-'))
            inside = line.find("memfd:lumidrop-snapshot") != std::string::npos;
        else if (inside && line.rfind("Size:", 0) == 0)
            size += std::atoll(line.c_str() + 5) * 1024;
        else if (inside && line.rfind("Rss:", 0) == 0)
            resident += std::atoll(line.c_str() + 4) * 1024;
    }
    // Summed over all matching mappings and turned from kB into bytes; a process without one gives
    // {0, 0}.
    return {size, resident};
}

struct Figures {
    std::vector<double> painted, paintedFaults, moves, moveFaults, removed, during, between,
        idleMiB, untouched;
    // The round each timing was taken in, for the comparisons between programs.
    std::vector<int> paintedRound, moveRound, removedRound;
    int failures = 0;
    int round = 0;
};

// One X server: the driver's connection, the wallpaper with its probes and patches.
class Screen {
public:
    explicit Screen(const std::string& display) {
        c_ = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(c_)) {
            std::fprintf(stderr, "sniff_bench: no X server on %s\n", display.c_str());
            std::exit(1);
        }
        display_ = display;
        xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        root_ = s->root;
        width_ = s->width_in_pixels;
        height_ = s->height_in_pixels;
        depth_ = s->root_depth;
        pidAtom_ = atom("_NET_WM_PID");
        std::free(xcb_damage_query_version_reply(c_, xcb_damage_query_version(c_, 1, 1), nullptr));
        damageEvent_ = xcb_get_extension_data(c_, &xcb_damage_id)->first_event + XCB_DAMAGE_NOTIFY;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        placeProbes();
        makeWallpaper();
    }
    const std::string& display() const { return display_; }
    std::string size() const { return std::to_string(width_) + "x" + std::to_string(height_); }
    int width() const { return width_; }
    int height() const { return height_; }
    double snapshot() const { return double(width_) * height_ * 4; }
    xcb_connection_t* connection() const { return c_; }
    xcb_window_t root() const { return root_; }

    // The pointer's target for move I and where the square and its middle then are.
    Point moveTarget(int i) const {
        const int px[] = {width_ / 4, 3 * width_ / 4, 3 * width_ / 4, width_ / 4};
        const int py[] = {height_ / 4, height_ / 4, 3 * height_ / 4, 3 * height_ / 4};
        return {px[i % 4] + i, py[i % 4] + i};
    }
    Point squareMiddle(Point pointer) const {
        const int x = pointer.x >= width_ / 2.0 ? pointer.x - kGap - kSide : pointer.x + kGap;
        const int y = pointer.y >= height_ / 2.0 ? pointer.y - kGap - kSide : pointer.y + kGap;
        return {x + kSide / 2, y + kSide / 2};
    }

    // Every probe repainted in a new colour, then the screen read at each probe; returns the
    // pixels and sets `live` to the probes' new colour.
    std::vector<std::uint32_t> look(std::uint32_t& live) {
        live = probeColour(++tick_);
        xcb_change_gc(c_, gc_, XCB_GC_FOREGROUND, &live);
        std::vector<xcb_rectangle_t> rects;
        for (const Point& p : probes_)
            rects.push_back({std::int16_t(p.x - 1), std::int16_t(p.y - 1), 3, 3});
        xcb_poly_fill_rectangle(c_, wallpaper_, gc_, std::uint32_t(rects.size()), rects.data());
        std::vector<std::uint32_t> pixels = read(probes_);
        drain();
        return pixels;
    }
    std::size_t probes() const { return probes_.size(); }
    // The probes' present colour.
    std::uint32_t live() const { return probeColour(tick_); }

    std::vector<std::uint32_t> read(const std::vector<Point>& points) {
        std::vector<xcb_get_image_cookie_t> cookies;
        for (const Point& p : points)
            cookies.push_back(xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, std::int16_t(p.x),
                                            std::int16_t(p.y), 1, 1, ~0u));
        std::vector<std::uint32_t> pixels;
        for (auto cookie : cookies) {
            auto* r = xcb_get_image_reply(c_, cookie, nullptr);
            std::uint32_t pixel = 0xFFFFFFFFu;
            if (r && xcb_get_image_data_length(r) >= 4)
                std::memcpy(&pixel, xcb_get_image_data(r), 4);
            std::free(r);
            pixels.push_back(pixel & 0xFFFFFFu);
        }
        return pixels;
    }

    void motion(int x, int y) {
        xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, std::int16_t(x),
                            std::int16_t(y), 0);
        xcb_flush(c_);
    }
    void button(std::uint8_t type) {
        xcb_test_fake_input(c_, type, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(c_);
    }
    void drain() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
            handle(event);
            std::free(event);
        }
    }

    // A window mapped over the screen shows, until something is drawn into it, whatever the
    // screen showed before: the live desktop of the moment of the map, not the snapshot. So a
    // probe counts as frozen only once the covering window has also been drawn over it, as
    // XDamage reports.
    void watchCover() {
        drain();
        cover_ = 0;
    }
    bool drawnOverProbes() const {
        return cover_ != 0 && std::all_of(drawn_.begin(), drawn_.end(), [](bool b) { return b; });
    }
    // A mapped top-level window of the process, larger than a cursor or a tooltip.
    xcb_window_t findWindow(pid_t pid) {
        auto* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr);
        if (tree == nullptr)
            return 0;
        xcb_window_t found = 0;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && found == 0; ++i) {
            auto* attributes = xcb_get_window_attributes_reply(
                c_, xcb_get_window_attributes(c_, children[i]), nullptr);
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (!viewable)
                continue;
            auto* property = xcb_get_property_reply(
                c_, xcb_get_property(c_, 0, children[i], pidAtom_, XCB_ATOM_CARDINAL, 0, 1),
                nullptr);
            if (property && xcb_get_property_value_length(property) == 4 &&
                *static_cast<std::uint32_t*>(xcb_get_property_value(property)) ==
                    std::uint32_t(pid))
                found = children[i];
            std::free(property);
        }
        std::free(tree);
        return found;
    }

private:
    void handle(xcb_generic_event_t* event) {
        const std::uint8_t type = event->response_type & 0x7F;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* e = reinterpret_cast<xcb_create_notify_event_t*>(event);
            if (e->parent == root_ && e->window != wallpaper_) {
                const xcb_damage_damage_t damage = xcb_generate_id(c_);
                xcb_damage_create(c_, damage, e->window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
                xcb_flush(c_);
                windows_[e->window] = {e->x, e->y, e->width, e->height};
            }
        } else if (type == XCB_CONFIGURE_NOTIFY) {
            const auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(event);
            if (windows_.count(e->window))
                windows_[e->window] = {e->x, e->y, e->width, e->height};
        } else if (type == XCB_DESTROY_NOTIFY) {
            windows_.erase(reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window);
        } else if (type == XCB_MAP_NOTIFY) {
            const auto* e = reinterpret_cast<xcb_map_notify_event_t*>(event);
            const auto it = windows_.find(e->window);
            if (it != windows_.end() && it->second.w >= width_ && it->second.h >= height_) {
                cover_ = e->window;
                drawn_.assign(probes_.size(), false);
            }
        } else if (type == damageEvent_) {
            const auto* e = reinterpret_cast<xcb_damage_notify_event_t*>(event);
            if (e->drawable != cover_ || cover_ == 0)
                return;
            for (std::size_t i = 0; i < probes_.size(); ++i)
                if (probes_[i].x >= e->area.x && probes_[i].x < e->area.x + e->area.width &&
                    probes_[i].y >= e->area.y && probes_[i].y < e->area.y + e->area.height)
                    drawn_[i] = true;
        }
    }

    xcb_atom_t atom(const char* name) {
        auto* r = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, std::uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : 0;
        std::free(r);
        return a;
    }

    // A grid over the screen and its four corners, clear of the programs' own windows (top
    // left, up to 1100 x 270) and of the moves' squares and patches.
    void placeProbes() {
        std::vector<Point> candidates = {
            {3, 3}, {width_ - 4, 3}, {3, height_ - 4}, {width_ - 4, height_ - 4}};
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j)
                candidates.push_back({(2 * i + 1) * width_ / 10, (2 * j + 1) * height_ / 10});
        for (const Point& p : candidates) {
            bool clear = !(p.x < 1100 && p.y < 270);
            for (int i = 0; i < kMoves && clear; ++i) {
                const Point t = moveTarget(i), m = squareMiddle(t);
                clear = std::abs(p.x - t.x) > 12 && std::abs(p.y - t.y) > 12 &&
                        (std::abs(p.x - m.x) > 30 || std::abs(p.y - m.y) > 30);
            }
            if (clear)
                probes_.push_back(p);
        }
    }

    // Override-redirect and mapped first, so it lies under every program's window. A plain
    // colour, and the patches windows of their own, so that whatever uncovers it the server
    // puts it back with a few fills, the least a desktop can cost.
    void makeWallpaper() {
        wallpaper_ = xcb_generate_id(c_);
        const std::uint32_t values[] = {kWallpaper, 1};
        xcb_create_window(c_, depth_, wallpaper_, root_, 0, 0, std::uint16_t(width_),
                          std::uint16_t(height_), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT,
                          values);
        for (int i = 0; i < kMoves; ++i) {
            const Point t = moveTarget(i);
            const xcb_window_t patch = xcb_generate_id(c_);
            const std::uint32_t colour = patchColour(i);
            xcb_create_window(c_, depth_, patch, wallpaper_, std::int16_t(t.x - 1),
                              std::int16_t(t.y - 1), 3, 3, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                              XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, &colour);
            xcb_map_window(c_, patch);
        }
        gc_ = xcb_generate_id(c_);
        xcb_create_gc(c_, gc_, wallpaper_, 0, nullptr);
        xcb_map_window(c_, wallpaper_);
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }

    std::string display_;
    xcb_connection_t* c_;
    xcb_window_t root_;
    int width_, height_;
    std::uint8_t depth_;
    xcb_atom_t pidAtom_;
    xcb_window_t wallpaper_ = 0;
    std::uint8_t damageEvent_ = 0;
    struct Box {
        int x, y, w, h;
    };
    std::map<xcb_window_t, Box> windows_;
    xcb_window_t cover_ = 0;
    std::vector<bool> drawn_;
    xcb_gcontext_t gc_ = 0;
    std::uint32_t tick_ = 0;
    std::vector<Point> probes_;
};

void pause(Screen& screen, double ms) {
    const double deadline = bench::nowMs() + ms;
    pollfd fd{xcb_get_file_descriptor(screen.connection()), POLLIN, 0};
    while (bench::nowMs() < deadline) {
        screen.drain();
        poll(&fd, 1, std::max(1, int(deadline - bench::nowMs())));
    }
    screen.drain();
}

struct Program {
    std::string name;
    std::vector<std::string> argv;
    bool lumidrop = false;
    int x = 0, y = 0;
    Screen* screen = nullptr;
    pid_t pid = 0;
    std::string cwd;
    int buttonX = 0, buttonY = 0;
    long long idle = 0;
    Figures* figures = nullptr;
};

Program makeProgram(std::string name, std::vector<std::string> argv, bool lumidrop, int x, int y,
                    Screen& screen) {
    Program p;
    p.name = std::move(name);
    p.argv = std::move(argv);
    p.lumidrop = lumidrop;
    p.x = x;
    p.y = y;
    p.screen = &screen;
    return p;
}

void start(Program& p) {
    char pattern[] = "/tmp/sniff_bench.XXXXXX";
    p.cwd = mkdtemp(pattern);
    if (p.lumidrop) {
        std::ofstream cfg(p.cwd + "/lumidrop.cfg", std::ios::binary);
        cfg << "<?xml version=\"1.0\"?>\r\n<CONFIG>\r\n  <root Color=\"#000000\" WinPosX=\"" << p.x
            << "\" WinPosY=\"" << p.y << "\"/>\r\n</CONFIG>\r\n";
    }
    p.pid = fork();
    if (p.pid == 0) {
        if (chdir(p.cwd.c_str()) != 0)
            _exit(127);
        if (FILE* sink = std::fopen("/dev/null", "w")) {
            dup2(fileno(sink), STDOUT_FILENO);
            dup2(fileno(sink), STDERR_FILENO);
        }
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("DISPLAY", p.screen->display().c_str(), 1);
        std::vector<char*> args;
        for (auto& a : p.argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    xcb_window_t window = 0;
    const double deadline = bench::nowMs() + 20000;
    while (window == 0 && bench::nowMs() < deadline) {
        pause(*p.screen, 20);
        window = p.screen->findWindow(p.pid);
    }
    if (window == 0) {
        std::fprintf(stderr, "sniff_bench: %s showed no window\n", p.name.c_str());
        std::exit(1);
    }
    xcb_connection_t* c = p.screen->connection();
    auto* t = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, p.screen->root(), 0, 0), nullptr);
    p.buttonX = t->dst_x + (p.lumidrop ? 300 : 100);
    p.buttonY = t->dst_y + (p.lumidrop ? 25 : 30);
    std::free(t);
}

void settle(Program& p) {
    pause(*p.screen, 400);
    p.idle = status(p.pid, "VmRSS");
}

void stop(Program& p) {
    kill(p.pid, SIGTERM);
    waitpid(p.pid, nullptr, 0);
    std::filesystem::remove_all(p.cwd);
}

// Looks at the screen until the probes have kept one set of old colours for 40 ms: the frozen
// picture. Returns the milliseconds from `since` to the first look from which every probe
// showed its last colour, or -1 when the screen stays live for `limit` ms.
double untilFrozen(Screen& s, double since, double limit) {
    const std::uint32_t before = s.live();
    std::vector<std::vector<std::uint32_t>> looks;
    std::vector<double> times;
    std::vector<std::uint32_t> lives;
    std::vector<bool> drawn;
    std::size_t stableFrom = 0;
    for (;;) {
        std::uint32_t live = 0;
        std::vector<std::uint32_t> pixels = s.look(live);
        const double now = bench::nowMs();
        // The picture must show the probes as they were at some moment since the release: a
        // window's background or a half-drawn picture is not the snapshot.
        const bool frozen = s.drawnOverProbes() &&
                            std::all_of(pixels.begin(), pixels.end(),
                                        [&](std::uint32_t v) { return v >= before && v < live; });
        if (!frozen)
            stableFrom = looks.size() + 1;
        else if (looks.size() > stableFrom && pixels != looks.back())
            stableFrom = looks.size();
        looks.push_back(std::move(pixels));
        times.push_back(now);
        lives.push_back(live);
        drawn.push_back(s.drawnOverProbes());
        if (frozen && looks.size() >= stableFrom + 5 && now - times[stableFrom] >= 40)
            break;
        if (now - since > limit)
            return -1;
    }
    // Probes can come right one by one (a picture painted in parts): the last one counts. A
    // look counts for a probe when it showed the probe's last colour while that was not live.
    const std::vector<std::uint32_t>& last = looks.back();
    std::size_t from = 0;
    for (std::size_t i = 0; i < last.size(); ++i) {
        std::size_t k = stableFrom;
        while (k > 0 && drawn[k - 1] && looks[k - 1][i] == last[i] && lives[k - 1] != last[i])
            --k;
        from = std::max(from, k);
    }
    return times[from] - since;
}

// Looks until every probe is live again; the milliseconds from `since`, or -1.
double untilLive(Screen& s, double since, double limit) {
    for (;;) {
        std::uint32_t live = 0;
        const std::vector<std::uint32_t> pixels = s.look(live);
        const double now = bench::nowMs();
        if (std::all_of(pixels.begin(), pixels.end(), [&](std::uint32_t v) { return v == live; }))
            return now - since;
        if (now - since > limit)
            return -1;
    }
}

// One sniff: press and release on the program's button, the moves when asked, then a click on
// the pick window. Adds its figures.
void sniff(Program& p, int moves) {
    Screen& s = *p.screen;
    Figures& f = *p.figures;
    s.motion(p.buttonX, p.buttonY);
    pause(s, 25);
    resetPeak(p.pid);
    s.button(XCB_BUTTON_PRESS);
    pause(s, 25);
    s.watchCover();
    const long long faultsAtRelease = minorFaults(p.pid);
    const double start = bench::nowMs();
    s.button(XCB_BUTTON_RELEASE);
    const double painted = untilFrozen(s, start, 10000);
    if (painted < 0) {
        ++f.failures;
        std::fprintf(stderr, "sniff_bench: %s %s: the screen never froze\n", s.size().c_str(),
                     p.name.c_str());
        // A pick window that came up late would cover the next program's button.
        s.button(XCB_BUTTON_PRESS);
        pause(s, 20);
        s.button(XCB_BUTTON_RELEASE);
        untilLive(s, bench::nowMs(), 10000);
        pause(s, 500);
        return;
    }
    f.painted.push_back(painted);
    f.paintedRound.push_back(f.round);
    f.paintedFaults.push_back(double(minorFaults(p.pid) - faultsAtRelease));
    pause(s, 25);
    Point old{-1, -1};
    const long long faultsBefore = minorFaults(p.pid);
    int done = 0;
    for (int i = 0; i < moves; ++i) {
        const Point target = s.moveTarget(i), middle = s.squareMiddle(target);
        std::vector<Point> points = {middle};
        if (old.x >= 0)
            points.push_back(old);
        const double t = bench::nowMs();
        s.motion(target.x, target.y);
        bool shown = false;
        std::vector<std::uint32_t> pixels;
        while (!shown && bench::nowMs() - t < 2000) {
            pixels = s.read(points);
            shown = pixels[0] == patchColour(i) && (old.x < 0 || pixels[1] == kWallpaper);
        }
        if (!shown) {
            ++f.failures;
            std::fprintf(stderr,
                         "sniff_bench: %s %s: move %d showed no square (%06x at %d,%d for "
                         "%06x; %06x at the old one)\n",
                         s.size().c_str(), p.name.c_str(), i, pixels[0], middle.x, middle.y,
                         patchColour(i), old.x < 0 ? 0 : pixels[1]);
            break;
        }
        f.moves.push_back(bench::nowMs() - t);
        f.moveRound.push_back(f.round);
        ++done;
        old = middle;
    }
    if (done > 0)
        f.moveFaults.push_back(double(minorFaults(p.pid) - faultsBefore) / done);
    if (p.lumidrop) {
        // Shared memory the server wrote and the process never touched is not in its resident
        // size; counted apart so that the figures can be read with it.
        const auto [segmentSize, segmentResident] = segment(p.pid);
        f.untouched.push_back(double(segmentSize - segmentResident) / s.snapshot());
    }
    s.button(XCB_BUTTON_PRESS);
    pause(s, 20);
    const double release = bench::nowMs();
    s.button(XCB_BUTTON_RELEASE);
    const double removed = untilLive(s, release, 10000);
    if (removed < 0) {
        ++f.failures;
        std::fprintf(stderr, "sniff_bench: %s %s: the screen stayed frozen\n", s.size().c_str(),
                     p.name.c_str());
    } else {
        f.removed.push_back(removed);
        f.removedRound.push_back(f.round);
    }
    pause(s, 40);
    f.during.push_back(double(status(p.pid, "VmHWM") - p.idle) / s.snapshot());
    f.between.push_back(double(status(p.pid, "VmRSS") - p.idle) / s.snapshot());
}

void print(const std::string& head, const char* metric, std::vector<double> v,
           bool samples = false) {
    if (v.empty()) {
        std::printf("%s %s n/a n/a n/a 0\n", head.c_str(), metric);
        return;
    }
    if (samples) {
        std::printf("%s %s samples ", head.c_str(), metric);
        for (std::size_t i = 0; i < v.size(); ++i)
            std::printf("%s%.4f", i ? "," : "", v[i]);
        std::printf("\n");
    }
    std::sort(v.begin(), v.end());
    std::printf("%s %s %.3f %.3f %.3f %zu\n", head.c_str(), metric, bench::median(v), v.front(),
                v.back(), v.size());
    // Where the median lies with 95 % confidence, whatever the distribution: the order
    // statistics n/2 -+ 0.98 sqrt(n) (the binomial's normal approximation).
    const double n = double(v.size()), half = 0.98 * std::sqrt(n);
    const auto lo = std::size_t(std::clamp(std::floor(n / 2 - half), 1.0, n)) - 1;
    const auto hi = std::size_t(std::clamp(std::ceil(n / 2 + half), 1.0, n)) - 1;
    std::printf("%s %s ci %.3f %.3f\n", head.c_str(), metric, v[lo], v[hi]);
}

// Timings tagged with the round they were taken in.
struct Tagged {
    const std::vector<double>* values;
    const std::vector<int>* rounds;
};

// Lumidrop's timings over a floor's: per round, the median of the one's over the median of the
// other's (a round that either missed is left out), and the median of those ratios with its
// 95 % interval. The two programs sniff one right after the other in each round, so whatever
// load the machine is under at that moment weighs on both and cancels in the round's ratio; a
// burst that hits only one of them makes that round an outlier, which the median shrugs off.
// Rounds of one instance are not apart: a process that starts slow stays slow, so the interval
// comes from drawing whole instances again, each with all of its rounds (a bootstrap over
// instances, 4000 draws, a fixed seed so that the same samples always give the same interval).
struct Ratio {
    double ratio = std::nan(""), lo = std::nan(""), hi = std::nan("");
    std::size_t rounds = 0;
    // The median of each instance's round ratios, in the order run.
    std::vector<double> instances;
};

Ratio pairedRatio(Tagged a, Tagged b, int rounds, int sniffs) {
    std::vector<std::vector<double>> ra(static_cast<std::size_t>(rounds)),
        rb(static_cast<std::size_t>(rounds));
    for (std::size_t i = 0; i < a.values->size(); ++i)
        ra[std::size_t((*a.rounds)[i])].push_back((*a.values)[i]);
    for (std::size_t i = 0; i < b.values->size(); ++i)
        rb[std::size_t((*b.rounds)[i])].push_back((*b.values)[i]);
    std::vector<std::vector<double>> byInstance(std::size_t((rounds + sniffs - 1) / sniffs));
    std::vector<double> logs;
    for (std::size_t r = 0; r < ra.size(); ++r)
        if (!ra[r].empty() && !rb[r].empty()) {
            logs.push_back(std::log(bench::median(ra[r]) / bench::median(rb[r])));
            byInstance[r / std::size_t(sniffs)].push_back(logs.back());
        }
    byInstance.erase(std::remove_if(byInstance.begin(), byInstance.end(),
                                    [](const std::vector<double>& v) { return v.empty(); }),
                     byInstance.end());
    Ratio result;
    result.rounds = logs.size();
    if (logs.empty())
        return result;
    result.ratio = std::exp(bench::median(logs));
    for (const auto& v : byInstance)
        result.instances.push_back(std::exp(bench::median(v)));
    std::mt19937 random(20270102u);
    std::uniform_int_distribution<std::size_t> pick(0, byInstance.size() - 1);
    std::vector<double> medians, drawn;
    for (int k = 0; k < 4000; ++k) {
        drawn.clear();
        for (std::size_t j = 0; j < byInstance.size(); ++j) {
            const std::vector<double>& v = byInstance[pick(random)];
            drawn.insert(drawn.end(), v.begin(), v.end());
        }
        medians.push_back(bench::median(drawn));
    }
    std::sort(medians.begin(), medians.end());
    result.lo = std::exp(medians[std::size_t(0.025 * double(medians.size() - 1))]);
    result.hi = std::exp(medians[std::size_t(std::ceil(0.975 * double(medians.size() - 1)))]);
    return result;
}

// Also "SIZE lumidrop METRIC instances OVER R1,R2,...": each instance's median round ratio.
void printRatio(const std::string& head, const char* metric, const std::string& over, Tagged a,
                Tagged b, int rounds, int sniffs) {
    const Ratio q = pairedRatio(a, b, rounds, sniffs);
    if (q.rounds == 0) {
        std::printf("%s %s ratio %s n/a n/a n/a\n", head.c_str(), metric, over.c_str());
        return;
    }
    std::printf("%s %s ratio %s %.4f %.4f %.4f\n", head.c_str(), metric, over.c_str(), q.ratio,
                q.lo, q.hi);
    std::printf("%s %s instances %s ", head.c_str(), metric, over.c_str());
    for (std::size_t i = 0; i < q.instances.size(); ++i)
        std::printf("%s%.3f", i ? "," : "", q.instances[i]);
    std::printf("\n");
}

// A ratio with a goal (the largest ratio that meets it): the rows bench/run-all.sh judges.
struct Goal {
    const Figures* a;
    const Figures* b;
    bool removal;
    double limit;
};

// Whether the interval of some goal's ratio still holds its limit, so that more rounds could
// yet tell which side of it the ratio lies.
bool undecided(const std::vector<Goal>& goals, int rounds, int sniffs) {
    return std::any_of(goals.begin(), goals.end(), [&](const Goal& g) {
        const Ratio q = g.removal
                            ? pairedRatio({&g.a->removed, &g.a->removedRound},
                                          {&g.b->removed, &g.b->removedRound}, rounds, sniffs)
                            : pairedRatio({&g.a->painted, &g.a->paintedRound},
                                          {&g.b->painted, &g.b->paintedRound}, rounds, sniffs);
        return q.rounds > 0 && q.lo <= g.limit && q.hi > g.limit;
    });
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 7) {
        std::fprintf(stderr, "usage: sniff_bench INSTANCES[-MOST] SNIFFS FLAT LUMIDROP BARE_SNIFF "
                             "DISPLAY...\n");
        return 2;
    }
    const int instances = std::max(1, std::atoi(argv[1]));
    const char* dash = std::strchr(argv[1], '-');
    const int most = dash ? std::max(instances, std::atoi(dash + 1)) : instances;
    const int sniffs = std::max(1, std::atoi(argv[2]));
    const int flat = std::atoi(argv[3]);
    const std::string lumidrop = argv[4], bare = argv[5];
    std::vector<std::unique_ptr<Screen>> screens;
    for (int i = 6; i < argc; ++i)
        screens.push_back(std::make_unique<Screen>(argv[i]));
    std::vector<Program> programs;
    for (auto& s : screens) {
        programs.push_back(makeProgram("lumidrop", {lumidrop}, true, 20, 20, *s));
        programs.push_back(
            makeProgram("bare_grab_new", {bare, "grab-new", "420", "20"}, false, 420, 20, *s));
        programs.push_back(
            makeProgram("bare_shm_new", {bare, "shm-new", "640", "20"}, false, 640, 20, *s));
        programs.push_back(
            makeProgram("bare_shm_same", {bare, "shm-same", "860", "20"}, false, 860, 20, *s));
    }
    std::map<std::string, Figures> figures;
    for (auto& p : programs)
        p.figures = &figures[p.screen->size() + " " + p.name];
    // Per screen: Lumidrop with bare_shm_new, then bare_grab_new, then bare_shm_same.
    std::vector<std::vector<Program*>> slots;
    for (std::size_t k = 0; k + 3 < programs.size(); k += 4) {
        slots.push_back({&programs[k], &programs[k + 2]});
        slots.push_back({&programs[k + 1]});
        slots.push_back({&programs[k + 3]});
    }
    // The goals bench/run-all.sh judges by these ratios' intervals: Lumidrop at most 1.2 times
    // bare_shm_new's release to painted on every screen and its removal on the largest, 1.5
    // times bare_shm_same's painted.
    std::vector<Goal> goals;
    for (std::size_t k = 0; k + 3 < programs.size(); k += 4) {
        const bool largest = k + 4 == programs.size();
        goals.push_back({programs[k].figures, programs[k + 2].figures, false, 1.2});
        goals.push_back({programs[k].figures, programs[k + 3].figures, false, 1.5});
        if (largest)
            goals.push_back({programs[k].figures, programs[k + 2].figures, true, 1.2});
    }
    // INSTANCES instances at least; then one more at a time, up to MOST, while a goal's interval
    // still holds its limit.
    int done = 0;
    for (int i = 0; i < most && (i < instances || undecided(goals, i * sniffs, sniffs));
         ++i, ++done) {
        for (auto& p : programs)
            start(p);
        for (auto& p : programs) {
            settle(p);
            p.figures->idleMiB.push_back(double(p.idle) / (1 << 20));
        }
        // Turn by turn, the first slot of each round moving on by one. Lumidrop and the floor
        // its goals are set against share a slot, one right after the other, first one then the
        // other from round to round, so that the two sniffs compared meet the same load.
        for (int s = 0; s < sniffs; ++s) {
            const int round = i * sniffs + s;
            for (std::size_t k = 0; k < slots.size(); ++k) {
                std::vector<Program*> slot = slots[(k + std::size_t(s)) % slots.size()];
                if (round % 2 == 1)
                    std::reverse(slot.begin(), slot.end());
                for (Program* p : slot) {
                    p->figures->round = round;
                    sniff(*p, p->lumidrop ? kMoves : 0);
                }
            }
        }
        for (auto& p : programs)
            stop(p);
    }
    for (const auto& s : screens)
        std::printf("%s sniff_bench screen=%s instances=%d sniffs=%d probes=%zu\n",
                    s->size().c_str(), s->size().c_str(), done, sniffs, s->probes());
    for (const auto& p : programs) {
        const Figures& f = *p.figures;
        const std::string head = p.screen->size() + " " + p.name;
        print(head, "painted_ms", f.painted, true);
        print(head, "painted_minor_faults", f.paintedFaults, true);
        if (p.lumidrop) {
            print(head, "move_ms", f.moves, true);
            print(head, "move_minor_faults", f.moveFaults);
        }
        print(head, "removed_ms", f.removed, true);
        print(head, "idle_mib", f.idleMiB);
        print(head, "during_snapshots", f.during);
        if (p.lumidrop)
            print(head, "untouched_segment_snapshots", f.untouched);
        print(head, "between_snapshots", f.between);
        std::printf("%s failures %d\n", head.c_str(), f.failures);
    }
    // Lumidrop against each floor on the same screen, and its moves at the largest screen
    // against those at the smallest.
    const int rounds = done * sniffs;
    std::printf("rounds %d least %d most %d\n", rounds, instances * sniffs, most * sniffs);
    for (const auto& s : screens) {
        const std::string size = s->size();
        const Figures& l = figures[size + " lumidrop"];
        for (const char* floor : {"bare_shm_new", "bare_shm_same", "bare_grab_new"}) {
            const Figures& b = figures[size + " " + floor];
            printRatio(size + " lumidrop", "painted_ms", floor, {&l.painted, &l.paintedRound},
                       {&b.painted, &b.paintedRound}, rounds, sniffs);
            printRatio(size + " lumidrop", "removed_ms", floor, {&l.removed, &l.removedRound},
                       {&b.removed, &b.removedRound}, rounds, sniffs);
        }
    }
    if (screens.size() > 1) {
        const std::string big = screens.back()->size(), small = screens.front()->size();
        const Figures& a = figures[big + " lumidrop"];
        const Figures& b = figures[small + " lumidrop"];
        printRatio(big + " lumidrop", "move_ms", small + "_lumidrop", {&a.moves, &a.moveRound},
                   {&b.moves, &b.moveRound}, rounds, sniffs);
    }
    if (flat > 0) {
        Screen& s = *screens.back();
        const std::string head = s.size() + " lumidrop_flat";
        Program p = makeProgram("lumidrop_flat", {lumidrop}, true, 20, 20, s);
        Figures f;
        p.figures = &f;
        start(p);
        settle(p);
        for (int k = 0; k < flat; ++k)
            sniff(p, 0);
        stop(p);
        const std::size_t n = f.between.size();
        if (n > 0) {
            const std::size_t tenth = std::max<std::size_t>(1, n / 10);
            const std::vector<double> first(f.between.begin(), f.between.begin() + long(tenth));
            const std::vector<double> last(f.between.end() - long(tenth), f.between.end());
            std::printf("%s between_first_tenth %.3f\n%s between_last_tenth %.3f\n%s between_max "
                        "%.3f\n%s sniffs %zu\n",
                        head.c_str(), bench::median(first), head.c_str(), bench::median(last),
                        head.c_str(), *std::max_element(f.between.begin(), f.between.end()),
                        head.c_str(), n);
        }
        std::printf("%s failures %d\n", head.c_str(), f.failures);
    }
    return 0;
}
