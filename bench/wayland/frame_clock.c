/* Times a Wayland sniff from outside, on a wlroots compositor: clicks with a virtual pointer
 * and copies a small region of the output at every output frame (the screen copy protocol),
 * where a probe window shows a new colour each frame it draws. The frozen image shows the
 * probe's colour of the frame it was taken from, and then no other.
 *
 *   frame_clock --size WxH --click X Y --probe X Y
 *     --size   the layout in logical pixels; --click where to click; --probe a point of the
 *              probe window, both in logical pixels of the first output at 0,0
 *
 * Prints click_to_frozen_ms (the click's release to the first output frame that shows the
 * frozen image) and capture_frame_ms (the release to the frame the frozen image was taken
 * from), then clicks again to end the sniff. Exit 0 when both were seen. */
#define _POSIX_C_SOURCE 200809L
#define _GNU_SOURCE

#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <errno.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

/* kSteps divides a logical pixel into thousandths for pointer positions, kRegion is the side of
   the copied square in logical pixels, and kMaxFrames bounds both the capture loop and the arrays
   it fills. */
enum { kButtonLeft = 0x110, kSteps = 1000, kRegion = 4, kMaxFrames = 4096 };

/* Shared between main and the listeners, which receive it as their data pointer. The globals are
   bound once; the frame fields are overwritten by each capture, so main must use them before it
   asks for the next frame. */
struct state {
    struct wl_seat* seat;
    struct wl_shm* shm;
    struct wl_output* output;
    struct zwlr_virtual_pointer_manager_v1* pointers;
    struct zwlr_screencopy_manager_v1* copies;
    /* The frame being copied. */
    uint32_t format, width, height, stride;
    /* Set by the frame listener and polled by wait_for; main clears them before each capture. */
    int offered, ready, failed;
    double shown_ms;
};

/* Binds everything at version 1, keeping the first seat and the first output announced. What the
   compositor does not offer stays null, which main checks after its roundtrip. */
static void on_global(void* data, struct wl_registry* registry, uint32_t name,
                      const char* interface, uint32_t version) {
    struct state* s = data;
    (void)version;
    if (strcmp(interface, wl_seat_interface.name) == 0 && !s->seat)
        s->seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    else if (strcmp(interface, wl_shm_interface.name) == 0)
        s->shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
    else if (strcmp(interface, wl_output_interface.name) == 0 && !s->output)
        s->output = wl_registry_bind(registry, name, &wl_output_interface, 1);
    else if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        s->pointers =
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
    else if (strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0)
        s->copies = wl_registry_bind(registry, name, &zwlr_screencopy_manager_v1_interface, 1);
}
/* libwayland aborts when an event arrives for a null handler, so events of no interest still get
   an empty function. */
static void on_global_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data, (void)registry, (void)name;
}
static const struct wl_registry_listener registry_listener = {on_global, on_global_remove};

/* At version 1 of the protocol this event alone announces the buffer, with no buffer_done after
   it, so it can mark the offer complete by itself. */
static void on_buffer(void* data, struct zwlr_screencopy_frame_v1* frame, uint32_t format,
                      uint32_t width, uint32_t height, uint32_t stride) {
    struct state* s = data;
    (void)frame;
    s->format = format, s->width = width, s->height = height, s->stride = stride;
    s->offered = 1;
}
static void on_flags(void* data, struct zwlr_screencopy_frame_v1* frame, uint32_t flags) {
    (void)data, (void)frame, (void)flags;
}
/* The seconds arrive as two 32-bit halves. With sec_hi 0, sec_lo 12 and nsec 500000000, shown_ms
   becomes 12500.0, directly comparable with now_ms. */
static void on_ready(void* data, struct zwlr_screencopy_frame_v1* frame, uint32_t sec_hi,
                     uint32_t sec_lo, uint32_t nsec) {
    struct state* s = data;
    (void)frame;
    /* When the compositor showed the frame, on the monotonic clock. */
    s->shown_ms = ((double)(((uint64_t)sec_hi << 32) | sec_lo)) * 1000.0 + nsec / 1e6;
    s->ready = 1;
}
static void on_failed(void* data, struct zwlr_screencopy_frame_v1* frame) {
    (void)frame;
    ((struct state*)data)->failed = 1;
}
static void on_damage(void* data, struct zwlr_screencopy_frame_v1* frame, uint32_t x, uint32_t y,
                      uint32_t w, uint32_t h) {
    (void)data, (void)frame, (void)x, (void)y, (void)w, (void)h;
}
static void on_dmabuf(void* data, struct zwlr_screencopy_frame_v1* frame, uint32_t format,
                      uint32_t w, uint32_t h) {
    (void)data, (void)frame, (void)format, (void)w, (void)h;
}
static void on_buffer_done(void* data, struct zwlr_screencopy_frame_v1* frame) {
    (void)data, (void)frame;
}
/* The entries must stay in the order in which the protocol declares its events, as the table is
   filled by position. */
static const struct zwlr_screencopy_frame_v1_listener frame_listener = {
    on_buffer, on_flags, on_ready, on_failed, on_damage, on_dmabuf, on_buffer_done};

static double now_ms(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

/* nanosleep writes the remaining time back into ts, so a signal only splits the sleep and does not
   shorten or restart it. */
static void sleep_ms(long ms) {
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

/* Dispatches until *flag is set or the time is up; 0 on time-out or a lost connection. */
static int wait_for(struct wl_display* display, const int* flag, const int* failed, double ms) {
    const double deadline = now_ms() + ms;
    while (!*flag && !*failed) {
        /* prepare_read refuses while events are still queued, so those are dispatched first; one
           of them may already set the flag, which is why it is tested again below. */
        while (wl_display_prepare_read(display) != 0)
            if (wl_display_dispatch_pending(display) < 0)
                return 0;
        /* A prepared read must be either carried out or cancelled before leaving, or later reads
           on this display would wait for it. */
        if (*flag || *failed) {
            wl_display_cancel_read(display);
            break;
        }
        /* Requests sit in a client buffer until flushed; polling without this could wait for an
           answer to something never sent. */
        wl_display_flush(display);
        const double left = deadline - now_ms();
        struct pollfd fd = {wl_display_get_fd(display), POLLIN, 0};
        /* The added millisecond rounds up: with 0.4 ms left the cast gives 0, and poll would
           return at once instead of waiting 1 ms. A poll error, including an interrupting signal,
           counts as a time-out. */
        if (left <= 0 || poll(&fd, 1, (int)left + 1) <= 0) {
            wl_display_cancel_read(display);
            return 0;
        }
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0)
            return 0;
    }
    return *flag;
}

/* Sends one half of a click, press or release, and flushes it at once so that it does not linger
   in the client buffer. The frame request closes the group of pointer events. */
static void click_half(struct wl_display* display, struct zwlr_virtual_pointer_v1* pointer,
                       uint32_t state) {
    zwlr_virtual_pointer_v1_button(pointer, (uint32_t)now_ms(), kButtonLeft, state);
    zwlr_virtual_pointer_v1_frame(pointer);
    wl_display_flush(display);
}

int main(int argc, char** argv) {
    unsigned lw = 0, lh = 0;
    double cx = -1, cy = -1;
    int px = -1, py = -1;
    /* An option with too few values after it is skipped like an unknown word, leaving its defaults
       for the check below to reject. */
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--size") == 0 && i + 1 < argc)
            sscanf(argv[++i], "%ux%u", &lw, &lh);
        else if (strcmp(argv[i], "--click") == 0 && i + 2 < argc)
            cx = atof(argv[i + 1]), cy = atof(argv[i + 2]), i += 2;
        else if (strcmp(argv[i], "--probe") == 0 && i + 2 < argc)
            px = atoi(argv[i + 1]), py = atoi(argv[i + 2]), i += 2;
    }
    if (lw == 0 || lh == 0 || cx < 0 || px < 0) {
        fprintf(stderr, "usage: frame_clock --size WxH --click X Y --probe X Y\n");
        return 2;
    }
    struct wl_display* display = wl_display_connect(NULL);
    if (!display)
        return fprintf(stderr, "frame_clock: no compositor\n"), 2;
    struct state s = {0};
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, &s);
    /* The roundtrip returns only after the announcements of the globals have been dispatched, so
       the null checks below are meaningful. */
    wl_display_roundtrip(display);
    if (!s.pointers || !s.copies || !s.shm || !s.output)
        return fprintf(stderr, "frame_clock: the compositor lacks a protocol\n"), 2;

    struct zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(s.pointers, s.seat);
    wl_display_roundtrip(display);
    sleep_ms(150); /* the compositor adds the device asynchronously */
    /* Position and extent are scaled alike, which keeps fractions of a pixel: x 100.5 on a layout
       1920 wide is sent as 100500 of 1920000. */
    zwlr_virtual_pointer_v1_motion_absolute(pointer, (uint32_t)now_ms(), (uint32_t)(cx * kSteps),
                                            (uint32_t)(cy * kSteps), lw * kSteps, lh * kSteps);
    zwlr_virtual_pointer_v1_frame(pointer);
    wl_display_roundtrip(display);
    sleep_ms(300);

    static double times[kMaxFrames];
    static uint32_t values[kMaxFrames];
    /* clicked_at is the index of the first frame recorded after the release, and -1 until the
       click is made. */
    int frames = 0, clicked_at = -1;
    double click_ms = 0;
    struct wl_buffer* buffer = NULL;
    void* pixels = MAP_FAILED;
    size_t bytes = 0;
    while (frames < kMaxFrames) {
        /* A ready flag left from the previous frame would end the next wait before the new copy
           has arrived. */
        s.offered = s.ready = s.failed = 0;
        /* The 0 leaves the cursor out of the copy, so the pointer cannot change the sampled
           colour. */
        struct zwlr_screencopy_frame_v1* frame = zwlr_screencopy_manager_v1_capture_output_region(
            s.copies, 0, s.output, px, py, kRegion, kRegion);
        zwlr_screencopy_frame_v1_add_listener(frame, &frame_listener, &s);
        if (!wait_for(display, &s.offered, &s.failed, 1000))
            return fprintf(stderr, "frame_clock: no buffer offered\n"), 2;
        /* Memory and buffer are made once, from the first offer, and reused; this relies on later
           offers having the same size, stride and format. */
        if (!buffer) {
            bytes = (size_t)s.stride * s.height;
            const int fd = memfd_create("frame_clock", MFD_CLOEXEC);
            if (fd < 0 || ftruncate(fd, (off_t)bytes) < 0)
                return 2;
            pixels = mmap(NULL, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            struct wl_shm_pool* pool = wl_shm_create_pool(s.shm, fd, (int32_t)bytes);
            buffer = wl_shm_pool_create_buffer(pool, 0, (int32_t)s.width, (int32_t)s.height,
                                               (int32_t)s.stride, s.format);
            /* The buffer keeps the pool's memory alive and the mapping outlives its descriptor, so
               both handles can go right away. */
            wl_shm_pool_destroy(pool);
            close(fd);
            if (pixels == MAP_FAILED)
                return 2;
        }
        zwlr_screencopy_frame_v1_copy(frame, buffer);
        const int got = wait_for(display, &s.ready, &s.failed, 1000);
        /* A frame object serves a single copy, so it is destroyed whether or not the copy
           succeeded. */
        zwlr_screencopy_frame_v1_destroy(frame);
        /* Leaving here does not discard the result: the frames recorded so far are still evaluated
           below. */
        if (!got || (clicked_at >= 0 && now_ms() - click_ms > 5000))
            break;
        /* Four bytes per pixel are assumed. In a 4x4 copy with stride 16 the offset is 2 * 16 + 2
           * 4 = 40. */
        const uint8_t* middle =
            (const uint8_t*)pixels + (s.height / 2) * s.stride + (s.width / 2) * 4;
        times[frames] = s.shown_ms;
        values[frames] = (uint32_t)middle[2] | (uint32_t)middle[1] << 8; /* red, green */
        ++frames;
        /* Copying makes the compositor draw frames; twenty of one colour mean a still screen. */
        if (clicked_at >= 0 && frames - clicked_at > 20) {
            /* With the click at index 8 this is first reached at 29 frames and compares indices 9
               to 28. */
            int same = 1;
            for (int i = frames - 20; i < frames; ++i)
                same = same && values[i] == values[frames - 1];
            if (same)
                break;
        }
        /* Eight frames come before the click, so the searches below have live colours from before
           it to compare with. */
        if (frames == 8 && clicked_at < 0) {
            click_half(display, pointer, WL_POINTER_BUTTON_STATE_PRESSED);
            sleep_ms(30);
            /* Taken just before the release is sent, so the 30 ms of holding the button are not
               part of the results. */
            click_ms = now_ms();
            click_half(display, pointer, WL_POINTER_BUTTON_STATE_RELEASED);
            clicked_at = frames;
        }
    }

    if (getenv("FRAME_CLOCK_TRACE"))
        for (int i = 0; i < frames; ++i)
            fprintf(stderr, "%s%.1f %u\n", i == clicked_at ? "click " : "", times[i] - click_ms,
                    values[i]);
    int status = 1;
    if (clicked_at >= 0 && frames > clicked_at) {
        /* The frozen image begins where the last run of one colour does. */
        int first = frames - 1;
        /* Suppose the click is at index 8, frames 8 to 10 show colours A, B, C and all from 11 on
           show B. The walk back stops at first = 11, and the search below, starting at 10, finds
           source = 9, the live frame with the same colour. */
        while (first > clicked_at && values[first - 1] == values[first])
            --first;
        int source = first - 1;
        while (source >= 0 && values[source] != values[first])
            --source;
        /* When the last run reaches back to the first frame after the click, it counts only if the
           frame before the click had another colour; otherwise the screen never changed. */
        if (first > clicked_at || values[clicked_at - 1] != values[first]) {
            printf("click_to_frozen_ms=%.1f", times[first] - click_ms);
            /* Without an earlier frame of that colour source ends at -1 and this figure is left
               out. It can be negative, when the matching frame was shown before the release. */
            if (source >= 0)
                printf(" capture_frame_ms=%.1f", times[source] - click_ms);
            printf(" frames=%d\n", frames);
            status = 0;
        }
    }
    if (status != 0)
        fprintf(stderr, "frame_clock: no frozen image seen (%d frames, %d after the click)\n",
                frames, clicked_at >= 0 ? frames - clicked_at : 0);
    /* Ends the sniff. */
    click_half(display, pointer, WL_POINTER_BUTTON_STATE_PRESSED);
    sleep_ms(30);
    click_half(display, pointer, WL_POINTER_BUTTON_STATE_RELEASED);
    /* Makes sure the compositor has received the closing click before the pointer is destroyed. */
    wl_display_roundtrip(display);
    if (buffer)
        wl_buffer_destroy(buffer);
    if (pixels != MAP_FAILED)
        munmap(pixels, bytes);
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return status;
}
