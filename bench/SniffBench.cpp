// The sniff measured from outside, on the shipped binary and on the floor programs
// (bare_sniff), under an X server of its own (run-sniff.sh): real pointer input through XTest,
// paint seen through XDamage on the new window, memory read from /proc. The programs run side
// by side and take turns sniff by sniff; each instance counts from its first sniff on.
// Usage: sniff_bench INSTANCES SNIFFS FLAT LUMIDROP BARE_SNIFF
//   INSTANCES x SNIFFS sniffs per program; FLAT sniffs in a row of one more Lumidrop at the end
// Prints "PROGRAM METRIC median min max count" lines; never fails on the figures.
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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives several programs with faked pointer input and times what reaches the screen. Bench owns
// the X connection; for each program Start, settle, Sniff and Stop must run in that order. All
// waiting goes through Pump, which passes X events to Handle and samples memory, while Handle
// fills the shared state (the pick window, its coverage, whether it is gone) that the conditions
// given to Pump read. main takes the programs in turn, gathers their figures by name over all
// instances and prints them at the end.
struct Rect {
    int x, y, w, h;
};

// Which pixels of a window have been damaged since the last Reset: merged runs per row.
class Coverage {
public:
    // Has to run before Add: width_ starts at 0 and there are no rows, so until then all damage is
    // clipped away. A negative height gives no rows.
    void Reset(int width, int height) {
        rows_.assign(static_cast<std::size_t>(std::max(height, 0)), {});
        width_ = width;
    }
    // Keeps each row's runs sorted and disjoint, with the end exclusive, so that covered can add
    // up their lengths without counting a pixel twice. Parts outside the window are clipped.
    void Add(Rect r) {
        const int x0 = std::max(r.x, 0), x1 = std::min(r.x + r.w, width_);
        if (x0 >= x1)
            return;
        for (int y = std::max(r.y, 0); y < std::min<int>(r.y + r.h, int(rows_.size())); ++y) {
            auto& runs = rows_[std::size_t(y)];
            runs.push_back({x0, x1});
            std::sort(runs.begin(), runs.end());
            std::vector<std::pair<int, int>> merged;
            // Adding {8, 20} to {0, 10} and {20, 30} leaves the one run {0, 30}: 8 lies inside the
            // first run, and 20 touches the end of the result.
            for (const auto& run : runs)
                if (!merged.empty() && run.first <= merged.back().second)
                    merged.back().second = std::max(merged.back().second, run.second);
                else
                    merged.push_back(run);
            runs.swap(merged);
        }
    }
    // Counts the damaged pixels of r; runs beside it give a negative width, which the max turns
    // into 0. An empty rectangle covers 0, which Sniff relies on for its first move.
    long long covered(Rect r) const {
        long long area = 0;
        for (int y = std::max(r.y, 0); y < std::min<int>(r.y + r.h, int(rows_.size())); ++y)
            for (const auto& run : rows_[std::size_t(y)])
                area += std::max(0, std::min(run.second, r.x + r.w) - std::max(run.first, r.x));
        return area;
    }

private:
    std::vector<std::vector<std::pair<int, int>>> rows_;
    int width_ = 0;
};

// statm counts in pages and its second field is the resident part. If the file cannot be read, the
// result is 0.
long long rss(pid_t pid) {
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    long long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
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

// makeProgram sets the fields up to y, Start and settle the rest. x and y reach Lumidrop through
// its configuration file, whereas the bare programs get their position in argv, so both places
// must be changed together.
struct Program {
    std::string name;
    std::vector<std::string> argv;
    bool lumidrop = false;
    int x = 0, y = 0;
    pid_t pid = 0;
    std::string cwd;
    xcb_window_t window = 0;
    int buttonX = 0, buttonY = 0;
    long long idle = 0;
};

Program makeProgram(std::string name, std::vector<std::string> argv, bool lumidrop, int x, int y) {
    Program p;
    p.name = std::move(name);
    p.argv = std::move(argv);
    p.lumidrop = lumidrop;
    p.x = x;
    p.y = y;
    return p;
}

// Samples from all instances of one program. Memory is in snapshots above idle, except idleMiB and
// untouched. A failed sniff leaves some lists shorter than others, so they cannot be paired by
// index.
struct Figures {
    std::vector<double> painted, moves, removed, during, between, idleMiB, untouched;
    int failures = 0;
};

class Bench {
public:
    Bench() {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_)) {
            std::fprintf(stderr, "sniff_bench: no X server\n");
            std::exit(1);
        }
        xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        root_ = s->root;
        width_ = s->width_in_pixels;
        height_ = s->height_in_pixels;
        // The Damage extension requires the version exchange before its other requests.
        std::free(xcb_damage_query_version_reply(c_, xcb_damage_query_version(c_, 1, 1), nullptr));
        // The server assigns extension event numbers at run time, so Handle compares with this sum
        // and not with a constant.
        damageEvent_ = xcb_get_extension_data(c_, &xcb_damage_id)->first_event + XCB_DAMAGE_NOTIFY;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        // Selected before any program starts, as Handle learns of new top-level windows only
        // through these events.
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        pidAtom_ = Atom("_NET_WM_PID");
        Sync();
    }
    int width() const { return width_; }
    int height() const { return height_; }
    // Bytes of one full-screen image at 4 per pixel, for 1920x1080 8294400; a double, so that
    // dividing by it keeps the fraction.
    double Snapshot() const { return double(width_) * height_ * 4; }

    void Start(Program& p) {
        char pattern[] = "/tmp/sniff_bench.XXXXXX";
        p.cwd = mkdtemp(pattern);
        if (p.lumidrop) {
            // The stream closes at the end of this block, before the fork, so the child finds a
            // complete file.
            std::ofstream cfg(p.cwd + "/lumidrop.cfg", std::ios::binary);
            cfg << "<?xml version=\"1.0\"?>\r\n<CONFIG>\r\n  <root Color=\"#000000\" WinPosX=\""
                << p.x << "\" WinPosY=\"" << p.y << "\"/>\r\n</CONFIG>\r\n";
        }
        p.pid = fork();
        // The child leaves through _exit, which skips the exit handlers and the stdio buffers it
        // shares as copies with the parent.
        if (p.pid == 0) {
            if (chdir(p.cwd.c_str()) != 0)
                _exit(127);
            if (FILE* sink = std::fopen("/dev/null", "w")) {
                dup2(fileno(sink), STDOUT_FILENO);
                dup2(fileno(sink), STDERR_FILENO);
            }
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            std::vector<char*> args;
            for (auto& a : p.argv)
                args.push_back(a.data());
            args.push_back(nullptr);
            // The path is not looked up in PATH and is resolved after the chdir, so a relative one
            // would be taken from the scratch folder.
            execv(args[0], args.data());
            _exit(127);
        }
        p.window = 0;
        const double deadline = bench::nowMs() + 20000;
        while (p.window == 0 && bench::nowMs() < deadline) {
            // A condition that is never true makes this a plain wait of 20 ms that still handles
            // events, so windows created during start-up get their damage objects.
            Pump(20, [] { return false; });
            p.window = findWindow(p.pid);
        }
        if (p.window == 0) {
            std::fprintf(stderr, "sniff_bench: %s showed no window\n", p.name.c_str());
            std::exit(1);
        }
        const auto* t = xcb_translate_coordinates_reply(
            c_, xcb_translate_coordinates(c_, p.window, root_, 0, 0), nullptr);
        // Measured from where the window really is, not from where it was asked to be. The button
        // of bare_sniff fills its 200x60 window, so 100, 30 is the centre.
        p.buttonX = t->dst_x + (p.lumidrop ? 300 : 100);
        p.buttonY = t->dst_y + (p.lumidrop ? 25 : 30);
        std::free(const_cast<xcb_translate_coordinates_reply_t*>(t));
    }

    // Gives start-up work 400 ms to finish, then takes the resident size that later memory figures
    // are measured against.
    void settle(Program& p) {
        Pump(400, [] { return false; });
        p.idle = rss(p.pid);
    }

    void Stop(Program& p) {
        kill(p.pid, SIGTERM);
        // Waiting for the exit reaps the process and keeps it from writing to its folder while
        // that is being removed.
        waitpid(p.pid, nullptr, 0);
        std::filesystem::remove_all(p.cwd);
    }

    // One sniff: press and release on the program's button, moves when asked, then a click on
    // the pick window. Adds its figures.
    void Sniff(Program& p, Figures& f, int moves) {
        // The pointer is in place and the press delivered before the clock starts, so only the
        // release and what follows it are timed.
        Motion(p.buttonX, p.buttonY);
        Pump(25, [] { return false; });
        Fake(XCB_BUTTON_PRESS, 1);
        Pump(25, [] { return false; });
        // Reset before the release: once current_ is set, Handle takes the first large window that
        // is mapped, but only while pick_ is 0.
        current_ = p.pid;
        peak_ = 0;
        pick_ = 0;
        mapped_ = unmapped_ = false;
        const double start = bench::nowMs();
        Fake(XCB_BUTTON_RELEASE, 1);
        // Nine tenths of the screen must be damaged, at 1920x1080 1866240 of 2073600 pixels. pick_
        // is tested first because coverage_ holds the previous sniff's rows until the new window
        // is mapped.
        const bool painted = Pump(5000, [&] {
            return pick_ != 0 &&
                   coverage_.covered({0, 0, width_, height_}) >= 0.9 * double(width_) * height_;
        });
        if (!painted) {
            ++f.failures;
            std::fprintf(stderr, "sniff_bench: %s: no painted window\n", p.name.c_str());
            // A window that came up without enough paint is still clicked away, so that it does
            // not cover the next program's button.
            if (pick_ != 0)
                endSniff();
            return;
        }
        f.painted.push_back(bench::nowMs() - start);
        // Shared memory the server wrote and the process never touched is not in its resident
        // size; counted apart so that the figures can be read with it.
        const auto [segmentSize, segmentResident] = segment(p.pid);
        f.untouched.push_back(double(segmentSize - segmentResident) / Snapshot());
        Pump(25, [] { return false; });
        // Quadrant by quadrant, so the square flips sides and the old one is restored.
        const int px[] = {width_ / 4, 3 * width_ / 4, 3 * width_ / 4, width_ / 4};
        const int py[] = {height_ / 4, height_ / 4, 3 * height_ / 4, 3 * height_ / 4};
        Rect old{0, 0, 0, 0};
        for (int i = 0; i < moves; ++i) {
            // Adding i keeps the second round of four off the points of the first.
            const int x = px[i % 4] + i, y = py[i % 4] + i;
            // The expected square is 50 wide with a gap of 10 to the pointer, on the side facing
            // the centre. At a width of 1920, x = 480 puts its left edge at 490 and x = 1441 at
            // 1381.
            const Rect frame{x >= width_ / 2.0 ? x - 60 : x + 10,
                             y >= height_ / 2.0 ? y - 60 : y + 10, 50, 50};
            // Cleared before the motion, so that only damage caused by this move counts.
            coverage_.Reset(width_, height_);
            const double t = bench::nowMs();
            Motion(x, y);
            // Done when all 2500 pixels of the new square are damaged and the old square's place
            // has been repainted. On the first move old is empty and its half holds at once.
            const bool shown = Pump(2000, [&] {
                return coverage_.covered(frame) == 2500 &&
                       coverage_.covered(old) == (long long)old.w * old.h;
            });
            if (!shown) {
                ++f.failures;
                std::fprintf(stderr, "sniff_bench: %s: a move showed no square\n", p.name.c_str());
                break;
            }
            f.moves.push_back(bench::nowMs() - t);
            old = frame;
        }
        // Comes before peak_ is read: Pump goes on sampling while the window is being removed, so
        // the peak includes that phase.
        f.removed.push_back(endSniff());
        f.during.push_back(double(peak_ - p.idle) / Snapshot());
        Pump(40, [] { return false; });
        // Read 40 ms after the removal to leave time for memory to be given back; negative if the
        // process is now below its idle size.
        f.between.push_back(double(rss(p.pid) - p.idle) / Snapshot());
        // Ends sampling and keeps windows mapped between sniffs from being taken as the pick
        // window.
        current_ = 0;
    }

private:
    // A click on the pick window; the milliseconds from the release to the window's unmap.
    double endSniff() {
        // The pointer stays where the last motion left it, which the full-screen window covers.
        // The press is delivered 20 ms ahead, so that only the release is timed.
        Fake(XCB_BUTTON_PRESS, 1);
        Pump(20, [] { return false; });
        const double t = bench::nowMs();
        Fake(XCB_BUTTON_RELEASE, 1);
        if (!Pump(5000, [&] { return unmapped_; }))
            return -1;
        return bench::nowMs() - t;
    }

    xcb_atom_t Atom(const char* name) {
        auto* r = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, std::uint16_t(std::strlen(name)), name), nullptr);
        // The 0 in the request creates the atom if no client has named it yet, so findWindow can
        // ask for it before any program has set it.
        const xcb_atom_t atom = r ? r->atom : 0;
        std::free(r);
        return atom;
    }

    // The server handles one connection's requests in order, so once this small reply is back,
    // everything sent before it has been carried out.
    void Sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

    void Motion(int x, int y) {
        // A detail of 0 means absolute coordinates on the root. The flush matters, since xcb would
        // otherwise hold the request in its buffer.
        xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, std::int16_t(x),
                            std::int16_t(y), 0);
        xcb_flush(c_);
    }
    void Fake(std::uint8_t type, std::uint8_t button) {
        xcb_test_fake_input(c_, type, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(c_);
    }

    // A mapped top-level window of the process, larger than a cursor or a tooltip.
    xcb_window_t findWindow(pid_t pid) {
        // Only direct children of the root are looked at, so a window that a window manager has
        // put inside a frame is not found.
        auto* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr);
        if (tree == nullptr)
            return 0;
        xcb_window_t found = 0;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && found == 0; ++i) {
            // A window can vanish between the tree query and this one; the reply is then null and
            // the window is passed over.
            auto* attributes = xcb_get_window_attributes_reply(
                c_, xcb_get_window_attributes(c_, children[i]), nullptr);
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (!viewable)
                continue;
            auto* property = xcb_get_property_reply(
                c_, xcb_get_property(c_, 0, children[i], pidAtom_, XCB_ATOM_CARDINAL, 0, 1),
                nullptr);
            // The length is in bytes, so 4 is one 32-bit process id; a window without the property
            // gives 0.
            if (property && xcb_get_property_value_length(property) == 4 &&
                *static_cast<std::uint32_t*>(xcb_get_property_value(property)) ==
                    std::uint32_t(pid))
                found = children[i];
            std::free(property);
        }
        std::free(tree);
        return found;
    }

    void Handle(xcb_generic_event_t* event) {
        // The top bit marks events sent by other clients. Errors arrive here with type 0 and match
        // no branch.
        const std::uint8_t type = event->response_type & 0x7F;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* e = reinterpret_cast<xcb_create_notify_event_t*>(event);
            if (e->parent == root_ && damages_.count(e->window) == 0) {
                const xcb_damage_damage_t damage = xcb_generate_id(c_);
                // Created with the window, before it is mapped, so that its first paint is
                // reported. At the raw level each rectangle is reported and nothing has to be
                // subtracted.
                xcb_damage_create(c_, damage, e->window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
                xcb_flush(c_);
                damages_[e->window] = damage;
            }
        } else if (type == XCB_MAP_NOTIFY) {
            const auto* e = reinterpret_cast<xcb_map_notify_event_t*>(event);
            if (current_ != 0 && pick_ == 0) {
                auto* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, e->window), nullptr);
                // The size sets the pick window apart from the small main windows. Its owner is
                // not checked: the programs are clicked one at a time.
                if (g && g->width >= width_ * 9 / 10 && g->height >= height_ * 9 / 10) {
                    pick_ = e->window;
                    coverage_.Reset(width_, height_);
                }
                std::free(g);
            }
        } else if (type == XCB_UNMAP_NOTIFY || type == XCB_DESTROY_NOTIFY) {
            const xcb_window_t window =
                type == XCB_UNMAP_NOTIFY
                    ? reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window
                    : reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window;
            // A hidden window sends only the unmap, which is enough to count as removed.
            if (window == pick_ && pick_ != 0)
                unmapped_ = true;
            // Only destruction drops the entry: a window that is hidden and shown again keeps its
            // damage object, while a reused id must get a new one.
            if (type == XCB_DESTROY_NOTIFY)
                damages_.erase(window);
        } else if (type == damageEvent_) {
            const auto* e = reinterpret_cast<xcb_damage_notify_event_t*>(event);
            if (e->drawable == pick_ && pick_ != 0)
                coverage_.Add({e->area.x, e->area.y, e->area.width, e->area.height});
        }
    }

    // Handles X events and samples the program's memory until `done` or the time is up.
    template <typename Done> bool Pump(double ms, Done done) {
        const double deadline = bench::nowMs() + ms;
        pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
        for (;;) {
            // The queue is emptied before the poll: xcb may have read events from the socket while
            // waiting for some reply, and poll would not report those.
            while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
                Handle(event);
                std::free(event);
            }
            if (current_ != 0)
                peak_ = std::max(peak_, rss(current_));
            // Tested before the deadline, so a condition met in the last round still counts. A
            // time of 0 handles events once.
            if (done())
                return true;
            if (bench::nowMs() >= deadline)
                return false;
            // Sleeps at most 1 ms, so memory is sampled and the condition tested again even when
            // no event comes.
            poll(&fd, 1, 1);
        }
    }

    xcb_connection_t* c_;
    xcb_window_t root_;
    int width_, height_;
    std::uint8_t damageEvent_;
    xcb_atom_t pidAtom_;
    // Damage object of each top-level window seen being created.
    std::map<xcb_window_t, xcb_damage_damage_t> damages_;
    Coverage coverage_;
    // The process being sniffed, or 0 for none.
    pid_t current_ = 0;
    long long peak_ = 0;
    // Stays set after the window has gone, until the next Sniff clears it.
    xcb_window_t pick_ = 0;
    bool mapped_ = false, unmapped_ = false;
};

void Print(const std::string& program, const char* metric, std::vector<double> v) {
    if (v.empty()) {
        // Keeps the same columns as the normal line, so a reader of the output can split both
        // alike.
        std::printf("%s %s n/a n/a n/a 0\n", program.c_str(), metric);
        return;
    }
    // Sorted for the sake of front and back, the smallest and largest values; v is a copy, so the
    // caller's list keeps its order.
    std::sort(v.begin(), v.end());
    std::printf("%s %s %.3f %.3f %.3f %zu\n", program.c_str(), metric, bench::median(v), v.front(),
                v.back(), v.size());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: sniff_bench INSTANCES SNIFFS FLAT LUMIDROP BARE_SNIFF\n");
        return 2;
    }
    // atoi gives 0 for text that is not a number, which becomes one instance here; for FLAT it
    // stays 0 and skips the last part.
    const int instances = std::max(1, std::atoi(argv[1]));
    const int sniffs = std::max(1, std::atoi(argv[2]));
    const int flat = std::atoi(argv[3]);
    const std::string lumidrop = argv[4], bare = argv[5];
    // The variable has the namespace's name, but bench::median below still works, because a lookup
    // before :: ignores variables.
    Bench bench;
    // The bare windows are 200 wide and 220 apart, so none covers another's button.
    std::vector<Program> programs = {
        makeProgram("lumidrop", {lumidrop}, true, 20, 20),
        makeProgram("bare_grab_new", {bare, "grab-new", "420", "20"}, false, 420, 20),
        makeProgram("bare_shm_new", {bare, "shm-new", "640", "20"}, false, 640, 20),
        makeProgram("bare_shm_same", {bare, "shm-same", "860", "20"}, false, 860, 20),
    };
    std::map<std::string, Figures> figures;
    for (int i = 0; i < instances; ++i) {
        // All are started before the first is settled, so each idle size is taken with its
        // neighbours running.
        for (auto& p : programs)
            bench.Start(p);
        for (auto& p : programs) {
            bench.settle(p);
            figures[p.name].idleMiB.push_back(double(p.idle) / (1 << 20));
        }
        // Turn by turn, the first program of each round moving on by one.
        for (int s = 0; s < sniffs; ++s)
            for (std::size_t k = 0; k < programs.size(); ++k) {
                // With four programs, round 0 goes 0, 1, 2, 3 and round 1 goes 1, 2, 3, 0, so that
                // none always follows the same start.
                Program& p = programs[(k + std::size_t(s)) % programs.size()];
                // Eight moves visit each quadrant twice; the bare programs draw no square to wait
                // for.
                bench.Sniff(p, figures[p.name], p.lumidrop ? 8 : 0);
            }
        for (auto& p : programs)
            bench.Stop(p);
    }
    std::printf("sniff_bench screen=%dx%d instances=%d sniffs=%d\n", bench.width(), bench.height(),
                instances, sniffs);
    // Walks the vector and not the map, so the output keeps the order in which the programs were
    // listed.
    for (const auto& p : programs) {
        const Figures& f = figures[p.name];
        Print(p.name, "painted_ms", f.painted);
        if (p.lumidrop)
            Print(p.name, "move_ms", f.moves);
        Print(p.name, "removed_ms", f.removed);
        Print(p.name, "idle_mib", f.idleMiB);
        Print(p.name, "during_snapshots", f.during);
        if (p.lumidrop)
            Print(p.name, "untouched_segment_snapshots", f.untouched);
        Print(p.name, "between_snapshots", f.between);
        std::printf("%s failures %d\n", p.name.c_str(), f.failures);
    }
    // One fresh instance, alone on the screen, sniffs many times in a row to show whether memory
    // between sniffs grows.
    if (flat > 0) {
        Program p = makeProgram("lumidrop_flat", {lumidrop}, true, 20, 20);
        Figures f;
        bench.Start(p);
        bench.settle(p);
        for (int s = 0; s < flat; ++s)
            bench.Sniff(p, f, 0);
        bench.Stop(p);
        const std::size_t n = f.between.size();
        if (n > 0) {
            // 200 sniffs compare the first 20 with the last 20. Below 10 the division gives 0, and
            // the max keeps one value on each side, so neither median is taken of an empty list.
            const std::size_t tenth = std::max<std::size_t>(1, n / 10);
            const std::vector<double> first(f.between.begin(), f.between.begin() + long(tenth));
            const std::vector<double> last(f.between.end() - long(tenth), f.between.end());
            std::printf("lumidrop_flat between_first_tenth %.3f\nlumidrop_flat between_last_tenth "
                        "%.3f\nlumidrop_flat between_max %.3f\nlumidrop_flat sniffs %zu\n",
                        bench::median(first), bench::median(last),
                        *std::max_element(f.between.begin(), f.between.end()), n);
        }
        std::printf("lumidrop_flat failures %d\n", f.failures);
    }
    return 0;
}
