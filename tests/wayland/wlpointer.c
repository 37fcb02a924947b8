/* Real pointer input on a wlroots compositor, for the Wayland end-to-end tests: a client of
 * the virtual-pointer protocol that runs a list of commands from its arguments.
 *
 *   wlpointer --size WxH COMMAND...
 *     move X Y          absolute move to layout coordinates (fractions allowed)
 *     press [BUTTON]    left (default), right, middle or a Linux button code
 *     release [BUTTON]
 *     click [BUTTON]    press and release
 *     wait MS
 *
 * --size is the layout's size in logical pixels; absolute moves are given as fractions of it.
 * Exit 0 once the compositor has received every command. */
#define _POSIX_C_SOURCE 200809L

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { kButtonLeft = 0x110, kButtonRight = 0x111, kButtonMiddle = 0x112 };
/* Sub-pixel steps of an absolute move: the protocol takes whole numbers over an extent. */
enum { kSteps = 1000 };

struct globals {
    struct wl_seat* seat;
    struct zwlr_virtual_pointer_manager_v1* manager;
};

static void on_global(void* data, struct wl_registry* registry, uint32_t name,
                      const char* interface, uint32_t version) {
    struct globals* g = data;
    if (strcmp(interface, wl_seat_interface.name) == 0 && !g->seat) {
        g->seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    } else if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        (void)version;
        g->manager =
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
    }
}

static void on_global_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {on_global, on_global_remove};

static uint32_t now_ms(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint32_t)(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

static void sleep_ms(long ms) {
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

static int fail(const char* message, const char* detail) {
    fprintf(stderr, "wlpointer: %s%s%s\n", message, detail ? ": " : "", detail ? detail : "");
    return 2;
}

static int parse_number(const char* text, double* value) {
    char* end = NULL;
    errno = 0;
    *value = strtod(text, &end);
    return errno == 0 && end != text && *end == '\0';
}

/* Reads an optional button argument at argv[*i + 1]. */
static uint32_t parse_button(int argc, char** argv, int* i) {
    if (*i + 1 >= argc)
        return kButtonLeft;
    const char* word = argv[*i + 1];
    uint32_t button = 0;
    if (strcmp(word, "left") == 0)
        button = kButtonLeft;
    else if (strcmp(word, "right") == 0)
        button = kButtonRight;
    else if (strcmp(word, "middle") == 0)
        button = kButtonMiddle;
    else {
        double code;
        if (!parse_number(word, &code))
            return kButtonLeft;
        button = (uint32_t)code;
    }
    ++*i;
    return button;
}

int main(int argc, char** argv) {
    int first = 1;
    unsigned width = 0, height = 0;
    if (argc >= 3 && strcmp(argv[1], "--size") == 0) {
        if (sscanf(argv[2], "%ux%u", &width, &height) != 2 || width == 0 || height == 0)
            return fail("bad --size", argv[2]);
        first = 3;
    }

    struct wl_display* display = wl_display_connect(NULL);
    if (!display)
        return fail("cannot connect to the compositor", getenv("WAYLAND_DISPLAY"));
    struct globals g = {0};
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, &g);
    wl_display_roundtrip(display);
    if (!g.manager)
        return fail("the compositor has no virtual pointer manager", NULL);

    struct zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g.manager, g.seat);
    wl_display_roundtrip(display);
    /* The compositor adds the new device to the seat asynchronously; events sent at once are
     * dropped. */
    sleep_ms(150);

    for (int i = first; i < argc; ++i) {
        const char* command = argv[i];
        if (strcmp(command, "move") == 0) {
            double x, y;
            if (i + 2 >= argc || !parse_number(argv[i + 1], &x) || !parse_number(argv[i + 2], &y))
                return fail("move needs X Y", NULL);
            if (width == 0)
                return fail("move needs --size", NULL);
            i += 2;
            zwlr_virtual_pointer_v1_motion_absolute(pointer, now_ms(), (uint32_t)(x * kSteps + 0.5),
                                                    (uint32_t)(y * kSteps + 0.5), width * kSteps,
                                                    height * kSteps);
            zwlr_virtual_pointer_v1_frame(pointer);
        } else if (strcmp(command, "press") == 0 || strcmp(command, "release") == 0 ||
                   strcmp(command, "click") == 0) {
            const uint32_t button = parse_button(argc, argv, &i);
            const int press = strcmp(command, "release") != 0;
            const int release = strcmp(command, "press") != 0;
            if (press) {
                zwlr_virtual_pointer_v1_button(pointer, now_ms(), button,
                                               WL_POINTER_BUTTON_STATE_PRESSED);
                zwlr_virtual_pointer_v1_frame(pointer);
            }
            if (press && release) {
                wl_display_roundtrip(display);
                sleep_ms(30);
            }
            if (release) {
                zwlr_virtual_pointer_v1_button(pointer, now_ms(), button,
                                               WL_POINTER_BUTTON_STATE_RELEASED);
                zwlr_virtual_pointer_v1_frame(pointer);
            }
        } else if (strcmp(command, "wait") == 0) {
            double ms;
            if (i + 1 >= argc || !parse_number(argv[i + 1], &ms))
                return fail("wait needs MS", NULL);
            ++i;
            wl_display_roundtrip(display);
            sleep_ms((long)ms);
        } else {
            return fail("unknown command", command);
        }
        if (wl_display_roundtrip(display) < 0)
            return fail("lost the compositor", NULL);
    }

    zwlr_virtual_pointer_v1_destroy(pointer);
    zwlr_virtual_pointer_manager_v1_destroy(g.manager);
    if (g.seat)
        wl_seat_destroy(g.seat);
    wl_registry_destroy(registry);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
