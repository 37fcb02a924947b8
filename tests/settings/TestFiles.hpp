#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace lumidrop::test {

using KeyValues = std::vector<std::pair<std::string, std::string>>;

// The thirteen keys with their defaults, in the order the close handler writes them.
const KeyValues& closeDefaults();

// The file the program writes when every value has its default.
extern const std::string kDefaultFile;

std::string readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);

// Names in `folder` other than the settings file itself, such as leftover temporary files.
std::vector<std::string> otherEntries(const std::string& folder, const std::string& keep);

// Identity and modification time of a file on disk: a replacement or any write changes at
// least one of them, once Age has moved the time into the past.
struct FileStamp {
    unsigned long long volume = 0, file = 0;
    long long mtime = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp stamp(const std::string& path);
// Moves the file's modification time far into the past, so that a rewrite within the same
// clock tick shows, and returns its stamp then.
FileStamp ageAndStamp(const std::string& path);

#ifndef _WIN32
// Runs `body` in a forked child and returns what it returned, "exception: <what>" when it
// threw, or "child failed" when it died.
std::string runInChild(const std::function<std::string()>& body);

// Like RunInChild, as user "nobody" when the test runs as root, so that permission bits apply.
std::string runUnprivileged(const std::function<std::string()>& body);
#endif

} // namespace lumidrop::test

namespace lumidrop::test {

// Two value sets that give clearly different files; the second is large enough to need
// several writes.
const KeyValues& smallValues();
const KeyValues& largeValues();

} // namespace lumidrop::test
