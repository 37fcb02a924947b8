#pragma once

#include <filesystem>

namespace lumidrop::test {

// A fresh temporary folder that is the working directory while the object lives; the old
// working directory comes back and the folder is removed afterwards.
class ScratchDir {
public:
    ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir();

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

} // namespace lumidrop::test
