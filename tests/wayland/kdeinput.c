/* Real input on KWin, for the KDE end-to-end tests: a client of KWin's fake-input protocol
 * (offered when kwin_wayland runs with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1) that runs a list of
 * commands from its arguments, as wlpointer does on wlroots.
 *
 *   kdeinput COMMAND...
 *     move X Y          absolute move to layout coordinates (fractions allowed)
 *     press [BUTTON]    left (default), right, middle or a Linux button code
 *     release [BUTTON]
 *     click [BUTTON]    press and release
 *     key CODE          press and release of a Linux key code (28 is Enter, 1 Escape)
 *     wait MS
 *
 * Exit 0 once the compositor has received every command. */
#define _POSIX_C_SOURCE 200809L

#include "fake-input-client-protocol.h"

#include <wayland-client.h>

#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* Turns the argument list into fake input requests on one Wayland connection, strictly from left
   to right. The first roundtrip in main lets on_global bind the compositor's object into the
   file-level pointer fake_input; main then authenticates and walks the words. Each command
   consumes its own operands by advancing the loop index and ends with a roundtrip, so the
   compositor has handled it before the next one starts. A bad word ends the run with exit code 2,
   but the commands before it have already taken effect. */
enum { kButtonLeft = 0x110, kButtonRight = 0x111, kButtonMiddle = 0x112 };
enum { kReleased = 0, kPressed = 1 };

static struct org_kde_kwin_fake_input* fake_input;

static void on_global(void* data, struct wl_registry* registry, uint32_t name,
                      const char* interface, uint32_t version) {
    (void)data;
    /* Key requests exist only from protocol version 4 on, so an older global is passed over and
       fake_input stays null, which main reports. */
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        fake_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}

static void on_global_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {on_global, on_global_remove};

static void sleep_ms(long ms) {
    /* 1500 ms becomes 1 s and 500000000 ns; the nanosecond part must stay below one second. */
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    /* An interrupted nanosleep writes the remaining time back into ts, so the loop sleeps only the
       rest instead of starting over. */
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

static int fail(const char* message, const char* detail) {
    /* A null detail, such as an unset WAYLAND_DISPLAY, drops the colon as well as the text. */
    fprintf(stderr, "kdeinput: %s%s%s\n", message, detail ? ": " : "", detail ? detail : "");
    return 2;
}

static int parse_number(const char* text, double* value) {
    char* end = NULL;
    /* strtod does not reset errno on success, so an old error would otherwise look like a range
       error. */
    errno = 0;
    *value = strtod(text, &end);
    /* The whole word has to be a number: "12.5" passes, while "", "left" and "12px" fail. */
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
        /* A word that is neither a button name nor a number is taken as the next command. In
           "click move 5 5" the click uses the left button and *i stays put, so the loop reads
           "move" next. */
        if (!parse_number(word, &code))
            return kButtonLeft;
        button = (uint32_t)code;
    }
    ++*i;
    return button;
}

int main(int argc, char** argv) {
    struct wl_display* display = wl_display_connect(NULL);
    if (!display)
        return fail("cannot connect to the compositor", getenv("WAYLAND_DISPLAY"));
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    /* The globals are announced only while events are dispatched; before this roundtrip fake_input
       is still null. */
    wl_display_roundtrip(display);
    if (!fake_input)
        return fail("the compositor offers no fake input (version 4)", NULL);
    org_kde_kwin_fake_input_authenticate(fake_input, "Lumidrop tests", "end-to-end tests");
    wl_display_roundtrip(display);

    for (int i = 1; i < argc; ++i) {
        const char* command = argv[i];
        if (strcmp(command, "move") == 0) {
            double x, y;
            /* The bound is tested first, so both operands exist before they are parsed. */
            if (i + 2 >= argc || !parse_number(argv[i + 1], &x) || !parse_number(argv[i + 2], &y))
                return fail("move needs X Y", NULL);
            i += 2;
            org_kde_kwin_fake_input_pointer_motion_absolute(fake_input, wl_fixed_from_double(x),
                                                            wl_fixed_from_double(y));
        } else if (strcmp(command, "press") == 0 || strcmp(command, "release") == 0 ||
                   strcmp(command, "click") == 0) {
            const uint32_t button = parse_button(argc, argv, &i);
            /* "click" differs from both words, so both flags are 1; "press" gives 1 and 0,
               "release" 0 and 1. */
            const int press = strcmp(command, "release") != 0;
            const int release = strcmp(command, "press") != 0;
            if (press)
                org_kde_kwin_fake_input_button(fake_input, button, kPressed);
            if (press && release) {
                /* Sends the press out before the pause. Otherwise both requests would wait in the
                   client's buffer and reach the compositor together, with no time between them. */
                wl_display_roundtrip(display);
                sleep_ms(30);
            }
            if (release)
                org_kde_kwin_fake_input_button(fake_input, button, kReleased);
        } else if (strcmp(command, "key") == 0) {
            double code;
            if (i + 1 >= argc || !parse_number(argv[i + 1], &code))
                return fail("key needs CODE", NULL);
            ++i;
            org_kde_kwin_fake_input_keyboard_key(fake_input, (uint32_t)code, kPressed);
            /* As with a click, the press has to arrive before the pause for the key to be held
               about 30 ms. */
            wl_display_roundtrip(display);
            sleep_ms(30);
            org_kde_kwin_fake_input_keyboard_key(fake_input, (uint32_t)code, kReleased);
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

    org_kde_kwin_fake_input_destroy(fake_input);
    wl_registry_destroy(registry);
    /* The destroy requests are only queued until now, and disconnecting does not flush them. */
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
