// Reads the X screen back and talks to windows the way a window manager would, for the
// end-to-end tests.
// clang-format off
//   xprobe pixel X Y             prints the root window's pixel as RRGGBB
//   xprobe rect X Y W H          prints the colour if the whole rectangle is one colour, else
//                                "mixed"
//   xprobe sum X Y W H           prints a checksum of the rectangle's pixels, to compare looks
//   xprobe offpattern X Y W H    prints how many of the rectangle's pixels are not the pattern's
//   xprobe close WINDOW          sends WM_DELETE_WINDOW, as a close box does
//   xprobe paint WINDOW RRGGBB   gives another client's window a new background colour and
//                                clears it to that colour
//   xprobe geometry WINDOW       prints "X Y W H" of the window's client area on the root
//   xprobe windows PID           prints the viewable windows whose _NET_WM_PID is PID; unlike
//                                xdotool's search it goes on past windows that go away
//   xprobe pattern               gives the root window a background in which every pixel has
//                                a colour of its own (see patternColour), so a pick that is
//                                one pixel off shows
//   xprobe desktop               the same pattern in a desktop window (kept below everything
//                                by the window manager, drawn by compositors that ignore the
//                                root's background); prints its id and stays until killed
//   xprobe above X Y W H RRGGBB  a plain window of one colour that asks to stay above others,
//                                as another program's always-on-top window; prints its id and
//                                stays until killed
//   xprobe mark X Y W H RRGGBB   the same, but one that takes no input and is in no taskbar
//                                or pager: once the screen shows it, the window manager and
//                                the compositor have handled all that came before it
// clang-format on
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

unsigned long toRgb(XImage* image, int x, int y) {
    const unsigned long pixel = XGetPixel(image, x, y);
    auto channel = [&](unsigned long mask) {
        int shift = 0;
        while (mask != 0 && (mask & 1UL) == 0) {
            mask >>= 1;
            ++shift;
        }
        return (pixel >> shift) & 0xFF;
    };
    return channel(image->red_mask) << 16 | channel(image->green_mask) << 8 |
           channel(image->blue_mask);
}

// Red is the column's low byte, green the row's, blue their high nibbles: unique below 4096.
unsigned long patternColour(unsigned x, unsigned y) {
    return (x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x >> 8) & 0x0F) << 4 | ((y >> 8) & 0x0F);
}

// The pattern as a pixmap of the root's size; 0 if the root visual is not 24-bit RGB.
Pixmap patternPixmap(Display* display, Window root) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root, &attributes);
    const auto width = static_cast<unsigned>(attributes.width);
    const auto height = static_cast<unsigned>(attributes.height);
    Visual* visual = attributes.visual;
    if (attributes.depth != 24 || visual->red_mask != 0xFF0000 || visual->blue_mask != 0xFF) {
        std::fprintf(stderr, "xprobe: pattern needs a 24-bit RGB root visual\n");
        return 0;
    }
    auto* data = static_cast<char*>(std::malloc(std::size_t{width} * height * 4));
    XImage* image = XCreateImage(display, visual, 24, ZPixmap, 0, data, width, height, 32, 0);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            XPutPixel(image, static_cast<int>(x), static_cast<int>(y), patternColour(x, y));
    const Pixmap pixmap = XCreatePixmap(display, root, width, height, 24);
    GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, width, height);
    XFreeGC(display, gc);
    XDestroyImage(image);
    return pixmap;
}

int paintPattern(Display* display, Window root) {
    const Pixmap pixmap = patternPixmap(display, root);
    if (pixmap == 0)
        return 1;
    // The window keeps the pixmap as its background after this client is gone.
    XSetWindowBackgroundPixmap(display, root, pixmap);
    XClearWindow(display, root);
    XFreePixmap(display, pixmap);
    XSync(display, False);
    return 0;
}

void setAtoms(Display* display, Window window, const char* property,
              std::initializer_list<const char*> names) {
    std::vector<Atom> atoms;
    for (const char* name : names)
        atoms.push_back(XInternAtom(display, name, False));
    XChangeProperty(display, window, XInternAtom(display, property, False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(atoms.data()),
                    static_cast<int>(atoms.size()));
}

// Maps a window with the given background and the size asked for in its hints, prints its id
// and keeps it until the process is killed.
[[noreturn]] void Keep(Display* display, Window window, int x, int y, unsigned w, unsigned h) {
    XSizeHints hints{};
    hints.flags = USPosition | USSize | PPosition | PSize;
    hints.x = x;
    hints.y = y;
    hints.width = static_cast<int>(w);
    hints.height = static_cast<int>(h);
    XSetWMNormalHints(display, window, &hints);
    XMapWindow(display, window);
    XSync(display, False);
    std::printf("0x%lx\n", window);
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
    }
}

int desktopWindow(Display* display, Window root) {
    const Pixmap pixmap = patternPixmap(display, root);
    if (pixmap == 0)
        return 1;
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root, &attributes);
    XSetWindowAttributes set{};
    set.background_pixmap = pixmap;
    const Window window =
        XCreateWindow(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                      static_cast<unsigned>(attributes.height), 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWBackPixmap, &set);
    XFreePixmap(display, pixmap);
    XStoreName(display, window, "xprobe desktop");
    setAtoms(display, window, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DESKTOP"});
    setAtoms(display, window, "_NET_WM_STATE",
             {"_NET_WM_STATE_BELOW", "_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR",
              "_NET_WM_STATE_SKIP_PAGER"});
    Keep(display, window, 0, 0, static_cast<unsigned>(attributes.width),
         static_cast<unsigned>(attributes.height));
}

int aboveWindow(Display* display, Window root, char** argv) {
    const int x = std::atoi(argv[0]);
    const int y = std::atoi(argv[1]);
    const auto w = static_cast<unsigned>(std::atoi(argv[2]));
    const auto h = static_cast<unsigned>(std::atoi(argv[3]));
    const unsigned long colour = std::strtoul(argv[4], nullptr, 16);
    const Window window = XCreateSimpleWindow(display, root, x, y, w, h, 0, 0, colour);
    XStoreName(display, window, "xprobe above");
    setAtoms(display, window, "_NET_WM_STATE", {"_NET_WM_STATE_ABOVE"});
    Keep(display, window, x, y, w, h);
}

// A window that takes no input leaves the focus where it is; out of the taskbars, it leaves the
// panels as they are.
int markWindow(Display* display, Window root, char** argv) {
    const int x = std::atoi(argv[0]);
    const int y = std::atoi(argv[1]);
    const auto w = static_cast<unsigned>(std::atoi(argv[2]));
    const auto h = static_cast<unsigned>(std::atoi(argv[3]));
    const unsigned long colour = std::strtoul(argv[4], nullptr, 16);
    const Window window = XCreateSimpleWindow(display, root, x, y, w, h, 0, 0, colour);
    XStoreName(display, window, "xprobe mark");
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = False;
    XSetWMHints(display, window, &hints);
    setAtoms(display, window, "_NET_WM_STATE",
             {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
    Keep(display, window, x, y, w, h);
}

// Another client's window may go away between the listing and the look at it.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

void printWindowsOf(Display* display, Window window, Atom pidAtom, unsigned long pid) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 ||
            attributes.map_state != IsViewable)
            continue;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type,
                               &format, &items, &after, &data) == Success &&
            data != nullptr) {
            if (items == 1 && *reinterpret_cast<unsigned long*>(data) == pid)
                std::printf("%lu\n", children[i]);
            XFree(data);
        }
        printWindowsOf(display, children[i], pidAtom, pid);
    }
    if (children != nullptr)
        XFree(children);
}

int usage() {
    std::fprintf(stderr,
                 "usage: xprobe pixel X Y | rect X Y W H | windowrect WINDOW X Y W H | sum X Y W H"
                 " | offpattern X Y W H | close WINDOW"
                 " | paint WINDOW RRGGBB | geometry WINDOW | windows PID"
                 " | pattern | desktop | above X Y W H RRGGBB | mark X Y W H RRGGBB\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return usage();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "xprobe: cannot open display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    const std::string command = argv[1];
    int result = 0;
    if ((command == "pixel" && argc == 4) ||
        ((command == "rect" || command == "sum" || command == "offpattern") && argc == 6) ||
        (command == "windowrect" && argc == 7)) {
        // windowrect reads a window's own pixels, as it holds them, not the screen.
        const bool ofWindow = command == "windowrect";
        const Drawable drawable = ofWindow ? std::strtoul(argv[2], nullptr, 0) : root;
        char** at = ofWindow ? argv + 1 : argv;
        const int x = std::atoi(at[2]);
        const int y = std::atoi(at[3]);
        const bool area = command != "pixel";
        const unsigned w = area ? static_cast<unsigned>(std::atoi(at[4])) : 1;
        const unsigned h = area ? static_cast<unsigned>(std::atoi(at[5])) : 1;
        XImage* image = XGetImage(display, drawable, x, y, w, h, AllPlanes, ZPixmap);
        if (image == nullptr) {
            std::fprintf(stderr, "xprobe: cannot read the screen\n");
            result = 1;
        } else {
            const unsigned long first = toRgb(image, 0, 0);
            bool uniform = true;
            for (unsigned j = 0; j < h && uniform; ++j)
                for (unsigned i = 0; i < w && uniform; ++i)
                    uniform = toRgb(image, static_cast<int>(i), static_cast<int>(j)) == first;
            if (command == "offpattern") {
                unsigned long off = 0;
                for (unsigned j = 0; j < h; ++j)
                    for (unsigned i = 0; i < w; ++i)
                        off += toRgb(image, static_cast<int>(i), static_cast<int>(j)) !=
                               patternColour(static_cast<unsigned>(x) + i,
                                             static_cast<unsigned>(y) + j);
                std::printf("%lu\n", off);
            } else if (command == "sum") {
                std::uint64_t sum = 1469598103934665603ULL;
                for (unsigned j = 0; j < h; ++j)
                    for (unsigned i = 0; i < w; ++i)
                        sum = (sum ^ toRgb(image, static_cast<int>(i), static_cast<int>(j))) *
                              1099511628211ULL;
                std::printf("%016llX\n", static_cast<unsigned long long>(sum));
            } else if (uniform) {
                std::printf("%06lX\n", first);
            } else {
                std::printf("mixed\n");
            }
            XDestroyImage(image);
        }
    } else if (command == "close" && argc == 3) {
        const Window window = std::strtoul(argv[2], nullptr, 0);
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] =
            static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
    } else if (command == "paint" && argc == 4) {
        const Window window = std::strtoul(argv[2], nullptr, 0);
        XSetWindowBackground(display, window, std::strtoul(argv[3], nullptr, 16));
        XClearWindow(display, window);
        XSync(display, False);
    } else if (command == "geometry" && argc == 3) {
        const Window window = std::strtoul(argv[2], nullptr, 0);
        XWindowAttributes attributes{};
        Window child = 0;
        int x = 0, y = 0;
        if (XGetWindowAttributes(display, window, &attributes) == 0 ||
            XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child) == 0) {
            std::fprintf(stderr, "xprobe: no such window\n");
            result = 1;
        } else {
            std::printf("%d %d %d %d\n", x, y, attributes.width, attributes.height);
        }
    } else if (command == "windows" && argc == 3) {
        XSetErrorHandler(ignoreErrors);
        printWindowsOf(display, root, XInternAtom(display, "_NET_WM_PID", False),
                       std::strtoul(argv[2], nullptr, 10));
    } else if (command == "pattern" && argc == 2) {
        result = paintPattern(display, root);
    } else if (command == "desktop" && argc == 2) {
        result = desktopWindow(display, root);
    } else if (command == "above" && argc == 7) {
        result = aboveWindow(display, root, argv + 2);
    } else if (command == "mark" && argc == 7) {
        result = markWindow(display, root, argv + 2);
    } else {
        result = usage();
    }
    XCloseDisplay(display);
    return result;
}
