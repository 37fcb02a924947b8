// Round trip through the settings store's write path. Each input describes what lies in place
// of lumidrop.cfg beforehand (nothing, a file the store wrote, a folder, a read-only file, or
// arbitrary bytes, writable or not), a set of the thirteen keys with values (any Unicode text,
// characters that need escaping, characters XML cannot hold, stray bytes, long strings), and
// whether they go in through Rewrite, as at close, or one by one through WriteString and
// WriteInteger.
//
// After the write the file must be exactly the text this target composes itself, every key
// must read back as written, and writing the same values again must write nothing. A write
// that fails must leave whatever was there as it was, with no temporary file beside it.
#include "FuzzScratch.hpp"
#include "SettingsError.hpp"
#include "SettingsStore.hpp"
#include "XmlDocument.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// In the order the close handler writes them.
constexpr std::array<const char*, 13> kKeys = {
    "WinPosX", "WinPosY", "Color",  "Color1", "Color2", "Color3",  "Color4",
    "Color5",  "Color6",  "Color7", "Color8", "Color9", "Color10",
};
// The attribute order of the written form.
constexpr std::array<int, 13> kWrittenOrder = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 1};

// Reads the input front to back; past its end every byte is 0.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::uint32_t Bytes(int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = v << 8 | byte();
        return v;
    }
    std::string rest() {
        const std::size_t n = std::min<std::size_t>(byte() * 8u, size_ - std::min(pos_, size_));
        std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return s;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

[[noreturn]] void fault(const std::string& what) {
    std::fprintf(stderr, "store write fault: %s\n", what.c_str());
    std::abort();
}

// A macro so that the message, which may copy the whole file, is only composed on a failure:
// composed for every check, it showed in the target's profile.
#define CHECK(ok, what)                                                                            \
    do {                                                                                           \
        if (!(ok))                                                                                 \
            fault(what);                                                                           \
    } while (false)

// UTF-8 of any code point, surrogates included (which makes those bytes invalid UTF-8).
void appendCodePoint(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The characters of XML 1.0 (production Char).
bool isXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

const std::string kReplacement = "\xEF\xBF\xBD";

// A value as handed to the store, and the text the file must keep of it: characters XML
// cannot hold and each byte of a broken sequence become U+FFFD.
struct Value {
    std::string given;
    std::string kept;
};

void appendCharacter(Input& in, Value& v) {
    static const char32_t specials[] = {'"', '&', '<', '>', '\'', '\t', '\r', '\n',
                                        ']', ' ', ';', '#', '=',  '/',  '?'};
    static const char32_t excluded[] = {0x0,    0x1,    0x8,    0xB,    0xC,    0x1F,
                                        0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xFFFE, 0xFFFF};
    static const char32_t edges[] = {0x7F,   0x80,   0x85,     0x9F,    0xA0,    0xD7FF,
                                     0xE000, 0xFEFF, 0xFFFD,   0x2028,  0x10000, 0x1FFFE,
                                     0xFDD0, 0x0300, 0x10FFFF, 0xE0001, 0x1F600};
    const std::uint8_t kind = in.byte();
    char32_t c = 0;
    switch (kind % 9) {
    case 0:
    case 1:
        c = 0x20 + in.byte() % 95;
        break;
    case 2:
        c = specials[in.byte() % std::size(specials)];
        break;
    case 3:
        c = 0x80 + in.Bytes(2) % (0x800 - 0x80);
        break;
    case 4:
        c = in.Bytes(2); // the whole BMP, surrogates and non-characters included
        break;
    case 5:
        c = 0x10000 + in.Bytes(3) % 0x100000;
        break;
    case 6:
        c = excluded[in.byte() % std::size(excluded)];
        break;
    case 7:
        c = edges[in.byte() % std::size(edges)];
        break;
    case 8: // a stray continuation byte: never part of a valid sequence after a whole one
        v.given += static_cast<char>(0x80 + in.byte() % 0x40);
        v.kept += kReplacement;
        return;
    }
    appendCodePoint(v.given, c);
    if (isXmlChar(c))
        appendCodePoint(v.kept, c);
    else if (c >= 0xD800 && c <= 0xDFFF)
        for (int i = 0; i < 3; ++i) // ED, then two continuation bytes: three broken pieces
            v.kept += kReplacement;
    else
        v.kept += kReplacement;
}

// Long values: a short pattern repeated to 20 bytes up to 5 KiB. One set of writes holds at
// most 5 KiB of them: past 4 KiB for one value, and a run spends its time on variety rather
// than on copying.
constexpr std::size_t kLongBudget = 5 * 1024;

Value makeValue(Input& in, std::size_t& longBudget) {
    Value v;
    const std::uint8_t length = in.byte();
    if (length >= 0xFC) {
        Value pattern;
        for (int i = 0, n = (length & 3) + 1; i < n; ++i)
            appendCharacter(in, pattern);
        const std::size_t wanted = std::min<std::size_t>((in.byte() + 1u) * 20u, longBudget);
        while (v.given.size() < wanted) {
            v.given += pattern.given;
            v.kept += pattern.kept;
        }
        longBudget -= std::min(longBudget, v.given.size());
        return v;
    }
    for (int i = 0, n = length % 48; i < n; ++i)
        appendCharacter(in, v);
    return v;
}

// One write: a key with the value it gets. In one-by-one writes the two position keys go in
// through WriteInteger.
struct Write {
    int key;
    Value value;
    std::int32_t number = 0;
};

std::vector<Write> makeWrites(Input& in, bool integers) {
    const std::uint32_t mask = in.Bytes(2);
    std::size_t longBudget = kLongBudget;
    std::vector<std::pair<std::uint8_t, Write>> ordered;
    for (int k = 0; k < 13; ++k) {
        if ((mask >> k & 1) == 0)
            continue;
        Write w{k, {}, 0};
        if (integers && k < 2) {
            w.number = static_cast<std::int32_t>(in.Bytes(4));
            w.value.given = w.value.kept = std::to_string(w.number);
        } else {
            w.value = makeValue(in, longBudget);
        }
        ordered.emplace_back(in.byte(), std::move(w));
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Write> writes;
    for (auto& [rank, w] : ordered)
        writes.push_back(std::move(w));
    return writes;
}

using Kept = std::map<int, std::string>; // key index to the text the file holds

// The escapes of the written form, stated here again on purpose: a fault in the writer's own
// cannot then hide from this check.
std::string escaped(const std::string& text) {
    std::string out;
    std::size_t copied = 0; // the characters between escapes go over in runs
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char* escape = nullptr;
        switch (text[i]) {
        case '&':
            escape = "&amp;";
            break;
        case '<':
            escape = "&lt;";
            break;
        case '"':
            escape = "&quot;";
            break;
        case '\t':
            escape = "&#x9;";
            break;
        case '\n':
            escape = "&#xA;";
            break;
        case '\r':
            escape = "&#xD;";
            break;
        default:
            continue;
        }
        out.append(text, copied, i - copied);
        out += escape;
        copied = i + 1;
    }
    return out.append(text, copied);
}

std::string writtenForm(const Kept& kept) {
    std::string out = "<?xml version=\"1.0\"?>\r\n<CONFIG>\r\n  <root";
    for (int k : kWrittenOrder) {
        if (const auto it = kept.find(k); it != kept.end())
            out += std::string(" ") + kKeys[k] + "=\"" + escaped(it->second) + "\"";
    }
    return out + "/>\r\n</CONFIG>\r\n";
}

Kept keptOf(const std::vector<Write>& writes) {
    Kept kept;
    for (const auto& w : writes)
        kept[w.key] = w.value.kept;
    return kept;
}

// What is in place of the settings file, enough to tell any change.
struct Snapshot {
    bool exists = false;
    bool folder = false;
    bool aged = false; // the file's times were moved into the past
    std::string bytes;
    ino_t inode = 0;
    timespec mtime{};
    mode_t mode = 0;
    off_t size = 0;
    std::vector<std::string> inside; // a folder's entries
    std::vector<std::string> beside; // everything else in the folder of the settings file
    bool folderAged = false;         // that folder's times were moved into the past
};

// The settings file and the folder that holds it, the scratch folder itself: the store looks
// the whole path up again in every call it makes, so each step less in it shows.
struct Place {
    std::string folder;
    std::string file;
    std::string name; // of the file, in the folder
};

const Place& place() {
    static const Place place{lumidrop::fuzz::scratchFolder().string(),
                             (lumidrop::fuzz::scratchFolder() / "lumidrop.cfg").string(),
                             "lumidrop.cfg"};
    return place;
}

// getdents64 into a buffer on the stack: directory_iterator's allocations and opendir's
// 32 KiB buffer, made and freed for every listing, both showed in the target's profile.
std::vector<std::string> names(const std::string& folder, std::string_view skip = {}) {
    std::vector<std::string> names;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return names;
    alignas(dirent64) char buffer[4096];
    for (ssize_t n; (n = ::getdents64(fd, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            const std::string_view name = entry->d_name;
            if (name != "." && name != ".." && name != skip)
                names.emplace_back(name);
        }
    }
    ::close(fd);
    std::sort(names.begin(), names.end());
    return names;
}

// The whole file; `size` (what a stat just gave) is only where the string starts.
std::string readBytes(const std::string& path, off_t size) {
    std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
    std::size_t got = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        for (ssize_t n; (n = ::read(fd, bytes.data() + got, bytes.size() - got)) > 0;) {
            got += static_cast<std::size_t>(n);
            if (got == bytes.size())
                bytes.resize(bytes.size() * 2);
        }
        ::close(fd);
    }
    bytes.resize(got);
    return bytes;
}

// Removes what is at `path`, a folder with all it holds. A plain unlink takes files, read-only
// ones too; what it refuses is a folder.
void removeEntry(const std::string& path) {
    if (::unlink(path.c_str()) == 0)
        return;
    ::chmod(path.c_str(), 0755);
    for (const auto& name : names(path))
        removeEntry(path + '/' + name);
    ::rmdir(path.c_str());
}

// Empties the folder of the settings file for the next input: only what an input left there
// goes, the folder itself stays (made afresh for every input it cost a tenth of the run).
void clear() {
    static bool emptied = false;
    if (!emptied) {
        lumidrop::fuzz::emptyScratchFolder();
        emptied = true;
        return;
    }
    for (const auto& name : names(place().folder))
        removeEntry(place().folder + '/' + name);
}

void writeBytes(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    CHECK(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
          "cannot write the file in place");
    ::close(fd);
}

constexpr timespec kPast = {1000000000, 0};

bool operator==(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Moves the times of the file and of its folder into the past first, so that a rewrite, or a
// name made or removed beside it, within one clock tick still shows.
Snapshot take() {
    const Place& at = place();
    Snapshot s;
    const timespec past[2] = {kPast, kPast};
    struct stat st {};
    if (::lstat(at.file.c_str(), &st) == 0) {
        s.exists = true;
        s.folder = S_ISDIR(st.st_mode);
        if (!s.folder && ::utimensat(AT_FDCWD, at.file.c_str(), past, AT_SYMLINK_NOFOLLOW) == 0) {
            st.st_mtim = kPast;
            s.aged = true;
        }
        s.inode = st.st_ino;
        s.mtime = st.st_mtim;
        s.mode = st.st_mode;
        s.size = st.st_size;
        if (s.folder)
            s.inside = names(at.file);
        else
            s.bytes = readBytes(at.file, st.st_size);
    }
    s.folderAged = ::utimensat(AT_FDCWD, at.folder.c_str(), past, 0) == 0;
    s.beside = names(at.folder, at.name);
    return s;
}

// Whether everything `before` saw is as it was. Any write moves the times of what it changes
// to the present, so what still carries the time `take` set is not read or listed again.
bool unchanged(const Snapshot& before) {
    const Place& at = place();
    struct stat st {};
    const bool exists = ::lstat(at.file.c_str(), &st) == 0;
    if (exists != before.exists)
        return false;
    if (exists) {
        if (S_ISDIR(st.st_mode) != before.folder || st.st_ino != before.inode ||
            !(st.st_mtim == before.mtime) || st.st_mode != before.mode || st.st_size != before.size)
            return false;
        if (before.folder) {
            if (names(at.file) != before.inside)
                return false;
        } else if (!before.aged && readBytes(at.file, st.st_size) != before.bytes) {
            return false;
        }
    }
    struct stat held {};
    if (before.folderAged && ::stat(at.folder.c_str(), &held) == 0 && held.st_mtim == kPast)
        return true;
    return names(at.folder, at.name) == before.beside;
}

class Scenario {
public:
    explicit Scenario(const fs::path& path) : path_(path) { store_.fileName = path.string(); }

    // Returns the failure's message, or nothing when every write went through.
    std::optional<std::string> apply(const std::vector<Write>& writes, bool oneByOne) {
        try {
            if (oneByOne) {
                for (const auto& w : writes) {
                    if (w.key < 2 && w.value.given == std::to_string(w.number))
                        store_.writeInteger(kKeys[w.key], w.number);
                    else
                        store_.writeString(kKeys[w.key], w.value.given);
                }
            } else {
                std::vector<std::pair<std::string, std::string>> values;
                for (const auto& w : writes)
                    values.emplace_back(kKeys[w.key], w.value.given);
                store_.rewrite(values);
            }
        } catch (const lumidrop::SettingsError& e) {
            return std::string(e.what());
        }
        return std::nullopt;
    }

    // The file must be exactly the written form of `kept` (or absent when it is empty), every
    // key must read back, and writing `writes` once more must write nothing.
    void verify(const Kept& kept, const std::vector<Write>& writes, bool oneByOne,
                const std::string& label) {
        const Snapshot after = take();
        if (kept.empty()) {
            CHECK(!after.exists, label + ": file left where no key was written");
        } else {
            CHECK(after.exists && !after.folder, label + ": no file written");
            CHECK(after.bytes == writtenForm(kept), label + ": file is not the written form:\n" +
                                                        after.bytes + "\nexpected:\n" +
                                                        writtenForm(kept));
        }
        CHECK(after.beside.empty(), label + ": something left beside the file");
        // Every key the file holds reads back. The store parses the whole file again for
        // each read, so the tree is read once with the store's own parser and looked up as the
        // store does; through readString go one key the file holds (the last written, which
        // the input chooses) and one it does not, which were most of the target's time.
        if (!kept.empty()) {
            const lumidrop::XmlDocument document = lumidrop::XmlDocument::parse(after.bytes, "-");
            const lumidrop::XmlElement* root = document.root().findChild("root");
            CHECK(document.root().name == "CONFIG" && root != nullptr,
                  label + ": no root element read back");
            for (int k = 0; k < 13; ++k) {
                const std::string* read = root->findAttribute(kKeys[k]);
                const auto it = kept.find(k);
                CHECK(it == kept.end() ? read == nullptr : read != nullptr && *read == it->second,
                      label + ": " + kKeys[k] + " parses back as \"" + (read ? *read : "") + "\"");
            }
        }
        const auto readBack = [&](int k) {
            const auto it = kept.find(k);
            const std::string read = store_.readString(kKeys[k], "\x01(absent)");
            CHECK(read == (it == kept.end() ? std::string("\x01(absent)") : it->second),
                  label + ": " + kKeys[k] + " reads back as \"" + read + "\"");
        };
        if (!writes.empty())
            readBack(writes.back().key);
        else if (!kept.empty())
            readBack(kept.begin()->first);
        for (int k = 0; k < 13; ++k) {
            if (kept.find(k) == kept.end()) {
                readBack(k);
                break;
            }
        }
        for (const auto& w : writes) {
            if (oneByOne && w.key < 2)
                CHECK(store_.readInteger(kKeys[w.key], w.number ^ 1) == w.number,
                      label + ": position does not read back");
        }
        const std::optional<std::string> again = apply(writes, oneByOne);
        CHECK(!again, label + ": the same values again fail: " + again.value_or(""));
        CHECK(unchanged(after), label + ": writing the same values again wrote");
    }

    void expectFailure(const std::optional<std::string>& failure, const Snapshot& before,
                       const std::string& label) {
        CHECK(failure.has_value(), label + ": the write did not fail");
        CHECK(unchanged(before), label + ": a failed write changed what was there");
    }

    void expectCreateFailure(const std::optional<std::string>& failure, const Snapshot& before,
                             const std::string& label) {
        expectFailure(failure, before, label);
        CHECK(*failure == "Unable to create file \"" + path_.string() + "\"",
              label + ": wrong message " + *failure);
    }

    lumidrop::SettingsStore& Store() { return store_; }

private:
    fs::path path_;
    lumidrop::SettingsStore store_;
};

// Every value of `writes` is already what `old` holds.
bool changesNothing(const Kept& old, const std::vector<Write>& writes) {
    return std::all_of(writes.begin(), writes.end(), [&](const Write& w) {
        const auto it = old.find(w.key);
        return it != old.end() && it->second == w.value.kept;
    });
}

} // namespace

// ASan's quarantine of freed memory, 256 MiB by default, made every free cost a tenth of the
// write target's time in cache misses, and at 8 MiB new allocations still missed the cache on
// the recycled chunks. The input that freed most in a run of the fuzzer freed under 1.5 MiB, so
// a use after free within an input is still caught at 2 MiB. The call stack ASan records for
// every allocation and free, which only a report prints, cost a twentieth of the time; replay a
// failing input with ASAN_OPTIONS=malloc_context_size=30 (which overrides this) to see them.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=2:thread_local_quarantine_size_kb=64:malloc_context_size=0";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path path = place().file;
    clear();

    Input in(data, size);
    const std::uint8_t plan = in.byte();
    const int before = plan % 5;
    const bool oneByOne = plan / 5 % 2 == 1;
    Scenario scenario(path);

    switch (before) {
    case 0: { // nothing there
        const std::vector<Write> writes = makeWrites(in, oneByOne);
        const auto failure = scenario.apply(writes, oneByOne);
        CHECK(!failure, "fresh folder: " + failure.value_or(""));
        scenario.verify(keptOf(writes), writes, oneByOne, "fresh folder");
        break;
    }
    case 1:   // a file the store wrote
    case 3: { // the same, read-only
        const std::vector<Write> previous = makeWrites(in, false);
        const auto setup = scenario.apply(previous, false);
        CHECK(!setup, "previous file: " + setup.value_or(""));
        const Kept old = keptOf(previous);
        const std::vector<Write> writes = makeWrites(in, oneByOne);
        if (before == 3 && !old.empty())
            ::chmod(path.c_str(), 0444);
        const Snapshot was = take();
        const auto failure = scenario.apply(writes, oneByOne);

        if (before == 3 && !old.empty()) {
            // Never replaced: the write goes through only if it finds every value there.
            if (changesNothing(old, writes)) {
                CHECK(!failure, "read-only file, same values: " + failure.value_or(""));
                CHECK(unchanged(was), "read-only file, same values: file touched");
            } else {
                scenario.expectCreateFailure(failure, was, "read-only file");
            }
            break;
        }
        CHECK(!failure, "previous file: " + failure.value_or(""));
        Kept kept = keptOf(writes);
        if (oneByOne) {
            Kept merged = old;
            for (const auto& [k, text] : kept)
                merged[k] = text;
            kept = merged;
        }
        if (kept == old && !old.empty())
            CHECK(unchanged(was), "a write that changes nothing wrote");
        scenario.verify(kept, writes, oneByOne, "previous file");
        break;
    }
    case 2: { // a folder
        fs::create_directory(path);
        writeBytes(path / "inside", "x");
        const std::vector<Write> writes = makeWrites(in, oneByOne);
        const Snapshot was = take();
        const auto failure = scenario.apply(writes, oneByOne);
        if (writes.empty()) {
            CHECK(!failure, "folder, no values: " + failure.value_or(""));
            CHECK(unchanged(was), "folder, no values: folder touched");
        } else {
            scenario.expectCreateFailure(failure, was, "folder");
        }
        for (const char* key : kKeys)
            CHECK(scenario.Store().readString(key, "-") == "-", "folder reads as a value");
        break;
    }
    case 4: { // anything at all, perhaps read-only
        writeBytes(path, in.rest());
        const bool readOnly = plan / 10 % 2 == 1;
        if (readOnly)
            ::chmod(path.c_str(), 0444);
        const std::vector<Write> writes = makeWrites(in, oneByOne);
        const Snapshot was = take();
        const auto failure = scenario.apply(writes, oneByOne);
        if (readOnly) { // whatever it holds and however the write ends, it stays as it was
            CHECK(unchanged(was), "read-only file of any content changed");
        } else if (!oneByOne) { // a rewrite replaces whatever was there
            CHECK(!failure, "rewrite over any file: " + failure.value_or(""));
            scenario.verify(keptOf(writes), writes, false, "rewrite over any file");
        } else if (failure) {
            scenario.expectFailure(failure, was, "write into any file");
        } else {
            // The file was a settings document: the keys read back, the rest is its own.
            for (const auto& w : writes)
                CHECK(scenario.Store().readString(kKeys[w.key], "") == w.value.kept,
                      std::string("write into any file: ") + kKeys[w.key] + " does not read back");
            const Snapshot after = take();
            CHECK(!scenario.apply(writes, true), "write into any file: second write fails");
            CHECK(unchanged(after), "write into any file: second write wrote");
        }
        break;
    }
    }
    return 0;
}
