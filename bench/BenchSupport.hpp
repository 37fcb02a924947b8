#pragma once

// Shared by the sniff benchmarks: memory figures and an X round trip (clocks in Timing.hpp).
#include "Timing.hpp"

#include <QGuiApplication>
#include <QImage>

#include <xcb/xcb.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace bench {

// Waits until the X server has carried out everything sent so far (the pixels are on screen).
inline void XRoundTrip() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr)
        return;
    xcb_connection_t* connection = x11->connection();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// Large blocks straight from and back to the kernel, so the resident size follows them; glibc
// would otherwise keep freed snapshots in its heap and hide the next one.
inline void ExactHeap() {
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
}
inline void TrimHeap() {
    malloc_trim(0);
}

inline long long RssBytes() {
    std::ifstream statm("/proc/self/statm");
    long long size = 0;
    long long resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// The largest resident size seen while it runs: a thread reading it every 100 microseconds
// (the kernel's own high-water mark is not kept up to date when memory is given back).
class PeakSampler {
public:
    PeakSampler()
        : thread_([this] {
              while (!stop_) {
                  const long long rss = RssBytes();
                  long long seen = peak_.load();
                  while (rss > seen && !peak_.compare_exchange_weak(seen, rss)) {
                  }
                  std::this_thread::sleep_for(std::chrono::microseconds(100));
              }
          }) {}
    ~PeakSampler() { Stop(); }
    long long Stop() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        return peak_;
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<long long> peak_{0};
    std::thread thread_;
};

inline double Snapshots(long long bytes, QSize screen) {
    return static_cast<double>(bytes) / (static_cast<double>(screen.width()) * screen.height() * 4);
}

} // namespace bench
