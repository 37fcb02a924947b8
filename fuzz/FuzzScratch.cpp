/*
 * Creates a temporary directory on first use and keeps its path in one variable, which later calls
 * and the exit handler share.
 */
#include "FuzzScratch.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace lumidrop::fuzz {

namespace {

std::filesystem::path folder;

void removeFolder() {
    // Contents go first, because remove deletes a directory only when empty.
    emptyScratchFolder();
    std::error_code ignored;
    std::filesystem::remove(folder, ignored);
}

} // namespace

const std::filesystem::path& scratchFolder() {
    if (folder.empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lumidrop-fuzz-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern must be writable.
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        folder = pattern;
        // Registered after folder is constructed, so the handler runs before its destructor.
        std::atexit(removeFolder);
    }
    return folder;
}

void emptyScratchFolder() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(scratchFolder(), ignored)) {
        ::chmod(entry.path().c_str(), entry.is_directory() ? 0755 : 0644);
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

} // namespace lumidrop::fuzz
