#include "ScratchDir.hpp"

#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace lumidrop::test {

ScratchDir::ScratchDir() : previous_(std::filesystem::current_path()) {
    std::mt19937_64 random(std::random_device{}());
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        std::string name = "lumidrop-test-";
        for (int i = 0; i < 8; ++i)
            name += letters[random() % (sizeof letters - 1)];
        const auto candidate = std::filesystem::temp_directory_path() / name;
        // create_directory is false for a name that exists already: never share a folder.
        if (std::filesystem::create_directory(candidate))
            path_ = candidate;
    }
    if (path_.empty())
        throw std::runtime_error("cannot create a scratch folder");
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    std::filesystem::current_path(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    // Tests leave read-only folders and files behind; give write access back so removal
    // works (Windows refuses to delete a read-only file).
    // Links are left alone: what they point to may lie outside the folder.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        const auto type = it->symlink_status(ignored).type();
        if (type == std::filesystem::file_type::directory)
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        else if (type == std::filesystem::file_type::regular)
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

} // namespace lumidrop::test
