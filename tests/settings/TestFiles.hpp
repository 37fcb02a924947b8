#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace lumidrop::test {

using KeyValues = std::vector<std::pair<std::string, std::string>>;

// The thirteen keys with their defaults, in the order the close handler writes them.
const KeyValues& CloseDefaults();

// The file the program writes when every value has its default.
extern const std::string kDefaultFile;

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// Names in `folder` other than the settings file itself, such as leftover temporary files.
std::vector<std::string> OtherEntries(const std::string& folder, const std::string& keep);

// Runs `body` in a forked child and returns what it returned, "exception: <what>" when it
// threw, or "child failed" when it died.
std::string RunInChild(const std::function<std::string()>& body);

// Like RunInChild, as user "nobody" when the test runs as root, so that permission bits apply.
std::string RunUnprivileged(const std::function<std::string()>& body);

} // namespace lumidrop::test

namespace lumidrop::test {

// Two value sets that give clearly different files; the second is large enough to need
// several writes.
const KeyValues& SmallValues();
const KeyValues& LargeValues();

} // namespace lumidrop::test
