// Reads the X screen back and talks to windows the way a window manager would, for the
// end-to-end tests:
//   xprobe pixel X Y            prints the root window's pixel as RRGGBB
//   xprobe rect X Y W H         prints the colour if the whole rectangle is one colour, else "mixed"
//   xprobe close WINDOW         sends WM_DELETE_WINDOW, as a close box does
//   xprobe geometry WINDOW      prints "X Y W H" of the window's client area on the root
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

int Usage() {
    std::fprintf(stderr, "usage: xprobe pixel X Y | rect X Y W H | close WINDOW | geometry WINDOW\n");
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
    } else {
        result = Usage();
    }
    XCloseDisplay(display);
    return result;
}
