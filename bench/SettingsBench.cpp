// The settings store's share of start-up and close, against the least work that gives the same
// result, in a scratch folder of its own. Prints figures; never fails on them.
//
//   load: what start-up does to the file: Restore, the 23 key reads of the window's settings
//         restore (two ReadInteger, ReadString of Color, two ReadString per swatch), then
//         Restore once more: 25 parses of the whole file.
//   load floor: the same 25 times, a plain open + read + expat parse without handlers.
//   save: what close does to the file: Rewrite of the 13 keys (a temporary file written,
//         fsynced and renamed over the old one, the folder fsynced), then Save's parse.
//   save floor: the same bytes by hand: write a temporary file, fsync, rename, fsync the folder.
//
// Usage: settings_bench [RUNS] [PARENT_FOLDER]   (default 1001 runs in $TMPDIR or /tmp)
#include "Timing.hpp"

#include "SettingsStore.hpp"

#include <expat.h>

#include <fcntl.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using KeyValues = std::vector<std::pair<std::string, std::string>>;

// What the first close of a fresh install writes: the window where it opened, the defaults.
const KeyValues kValues = {
    {"WinPosX", "200"},     {"WinPosY", "200"},    {"Color", "#000000"},  {"Color1", "#00FF00"},
    {"Color2", "#FFFF00"},  {"Color3", "#FF6600"}, {"Color4", "#FF0000"}, {"Color5", "#800080"},
    {"Color6", "#0000FF"},  {"Color7", "#00FFFF"}, {"Color8", "#800000"}, {"Color9", "#FFFFFF"},
    {"Color10", "#000000"},
};
constexpr int kStartupParses = 25;
const char* const kFile = "lumidrop.cfg";

volatile std::size_t sink = 0; // keeps the reads from being optimised away

std::string readBytes(const char* name) {
    std::string bytes;
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return bytes;
}

void lumidropLoad(lumidrop::SettingsStore& store) {
    store.restore();
    sink = sink + static_cast<std::size_t>(store.readInteger("WinPosX", 200));
    sink = sink + static_cast<std::size_t>(store.readInteger("WinPosY", 200));
    sink = sink + store.readString("Color", "#000000").size();
    for (std::size_t i = 3; i < kValues.size(); ++i) {
        sink = sink + store.readString(kValues[i].first, kValues[i].second).size();
        sink = sink + store.readString(kValues[i].first, kValues[i].second).size();
    }
    store.restore();
}

bool floorLoad() {
    for (int i = 0; i < kStartupParses; ++i) {
        const std::string bytes = readBytes(kFile);
        XML_Parser parser = XML_ParserCreate(nullptr);
        const bool ok =
            XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), 1) == XML_STATUS_OK;
        XML_ParserFree(parser);
        if (!ok)
            return false;
        sink = sink + bytes.size();
    }
    return true;
}

void lumidropSave(lumidrop::SettingsStore& store) {
    store.rewrite(kValues);
    store.save();
}

bool floorSave(const std::string& bytes) {
    const char* temp = "lumidrop.cfg.floor";
    const int fd = ::open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp, kFile) == 0;
    const int folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return ok;
}

const char* fileSystemName(const char* path) {
    struct statfs fs {};
    if (::statfs(path, &fs) != 0)
        return "unknown";
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53UL:
        return "ext4";
    case 0x01021994UL:
        return "tmpfs";
    case 0x9123683EUL:
        return "btrfs";
    case 0x58465342UL:
        return "xfs";
    case 0x794C7630UL:
        return "overlay";
    default:
        return "other";
    }
}

double Us(double ms) {
    return ms * 1000;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1001;
    std::string parent = argc > 2 ? argv[2] : "";
    if (parent.empty())
        parent = std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp";
    std::string folder = parent + "/settings-bench-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr || ::chdir(folder.c_str()) != 0) {
        std::fprintf(stderr, "settings_bench: no scratch folder in %s\n", parent.c_str());
        return 1;
    }

    int status = 0;
    try {
        lumidrop::SettingsStore store;
        store.rewrite(kValues);
        const std::string bytes = readBytes(kFile);

        std::vector<double> load;
        std::vector<double> loadFloor;
        std::vector<double> save;
        std::vector<double> saveFloor;
        std::vector<double> oneRead;
        bool floorsOk = true;
        // Alternating which goes first evens out cache and writeback effects between the two.
        for (int r = -10; r < runs; ++r) {
            const auto time = [](auto&& work) {
                const double t = bench::nowMs();
                work();
                return Us(bench::nowMs() - t);
            };
            double a = 0;
            double b = 0;
            if (r % 2 == 0) {
                a = time([&] { lumidropLoad(store); });
                b = time([&] { floorsOk = floorLoad() && floorsOk; });
            } else {
                b = time([&] { floorsOk = floorLoad() && floorsOk; });
                a = time([&] { lumidropLoad(store); });
            }
            const double c = time([&] { sink = sink + readBytes(kFile).size(); });
            double d = 0;
            double e = 0;
            if (r % 2 == 0) {
                d = time([&] { lumidropSave(store); });
                e = time([&] { floorsOk = floorSave(bytes) && floorsOk; });
            } else {
                e = time([&] { floorsOk = floorSave(bytes) && floorsOk; });
                d = time([&] { lumidropSave(store); });
            }
            if (r < 0)
                continue;
            load.push_back(a);
            loadFloor.push_back(b);
            oneRead.push_back(c);
            save.push_back(d);
            saveFloor.push_back(e);
        }
        if (!floorsOk || readBytes(kFile) != bytes)
            std::fprintf(stderr, "settings_bench: a floor failed or the file changed\n");

        const double l = bench::median(load);
        const double lf = bench::median(loadFloor);
        const double s = bench::median(save);
        const double sf = bench::median(saveFloor);
        std::printf("settings_bench file_bytes=%zu folder_fs=%s runs=%d\n", bytes.size(),
                    fileSystemName("."), runs);
        std::printf("  load_us=%.1f load_floor_us=%.1f load_ratio=%.3f (%d parses each; one read "
                    "of the file alone %.1f us)\n",
                    l, lf, l / lf, kStartupParses, bench::median(oneRead));
        std::printf("  save_us=%.1f save_floor_us=%.1f save_ratio=%.3f\n", s, sf, s / sf);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "settings_bench: %s\n", failure.what());
        status = 1;
    }

    std::error_code ignored;
    std::filesystem::current_path(parent, ignored);
    std::filesystem::remove_all(folder, ignored);
    return status;
}
