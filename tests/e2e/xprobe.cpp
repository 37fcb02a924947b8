// Reads the X screen back and talks to windows the way a window manager would, for the
// end-to-end tests:
//   xprobe pixel X Y            prints the root window's pixel as RRGGBB
//   xprobe rect X Y W H         prints the colour if the whole rectangle is one colour, else "mixed"
//   xprobe close WINDOW         sends WM_DELETE_WINDOW, as a close box does
//   xprobe geometry WINDOW      prints "X Y W H" of the window's client area on the root
//   xprobe pattern              gives the root window a background in which every pixel has a
//                               colour of its own (see PatternColour), so a pick that is one
//                               pixel off shows
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

unsigned long ToRgb(XImage* image, int x, int y) {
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
unsigned long PatternColour(unsigned x, unsigned y) {
    return (x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x >> 8) & 0x0F) << 4 | ((y >> 8) & 0x0F);
}

int PaintPattern(Display* display, Window root) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root, &attributes);
    const auto width = static_cast<unsigned>(attributes.width);
    const auto height = static_cast<unsigned>(attributes.height);
    Visual* visual = attributes.visual;
    if (attributes.depth != 24 || visual->red_mask != 0xFF0000 || visual->blue_mask != 0xFF) {
        std::fprintf(stderr, "xprobe: pattern needs a 24-bit RGB root visual\n");
        return 1;
    }
    auto* data = static_cast<char*>(std::malloc(std::size_t{width} * height * 4));
    XImage* image = XCreateImage(display, visual, 24, ZPixmap, 0, data, width, height, 32, 0);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            XPutPixel(image, static_cast<int>(x), static_cast<int>(y), PatternColour(x, y));
    const Pixmap pixmap = XCreatePixmap(display, root, width, height, 24);
    GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, width, height);
    // The window keeps the pixmap as its background after this client is gone.
    XSetWindowBackgroundPixmap(display, root, pixmap);
    XClearWindow(display, root);
    XFreeGC(display, gc);
    XFreePixmap(display, pixmap);
    XDestroyImage(image);
    XSync(display, False);
    return 0;
}

int Usage() {
    std::fprintf(stderr, "usage: xprobe pixel X Y | rect X Y W H | close WINDOW | geometry WINDOW"
                         " | pattern\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return Usage();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "xprobe: cannot open display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    const std::string command = argv[1];
    int result = 0;
    if ((command == "pixel" && argc == 4) || (command == "rect" && argc == 6)) {
        const int x = std::atoi(argv[2]);
        const int y = std::atoi(argv[3]);
        const unsigned w = command == "rect" ? static_cast<unsigned>(std::atoi(argv[4])) : 1;
        const unsigned h = command == "rect" ? static_cast<unsigned>(std::atoi(argv[5])) : 1;
        XImage* image = XGetImage(display, root, x, y, w, h, AllPlanes, ZPixmap);
        if (image == nullptr) {
            std::fprintf(stderr, "xprobe: cannot read the screen\n");
            result = 1;
        } else {
            const unsigned long first = ToRgb(image, 0, 0);
            bool uniform = true;
            for (unsigned j = 0; j < h && uniform; ++j)
                for (unsigned i = 0; i < w && uniform; ++i)
                    uniform = ToRgb(image, static_cast<int>(i), static_cast<int>(j)) == first;
            if (uniform)
                std::printf("%06lX\n", first);
            else
                std::printf("mixed\n");
            XDestroyImage(image);
        }
    } else if (command == "close" && argc == 3) {
        const Window window = std::strtoul(argv[2], nullptr, 0);
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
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
    } else if (command == "pattern" && argc == 2) {
        result = PaintPattern(display, root);
    } else {
        result = Usage();
    }
    XCloseDisplay(display);
    return result;
}
