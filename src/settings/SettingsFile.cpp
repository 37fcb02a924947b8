#include "SettingsFile.hpp"

#include "SettingsError.hpp"
#include "SettingsOpenError.hpp"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

namespace lumidrop {

namespace {

// What differs between the file systems, in one place; everything else is the same calls on
// both. Windows opens files in text mode unless told otherwise, which would turn the file's
// CR LF into CR CR LF and stop reading at a ^Z.
#ifdef _WIN32
constexpr int kOpenFlags = O_BINARY | O_NOINHERIT;

// Windows has no mode bits beside read-only, and a read-only file is never replaced.
bool copyPermissions(int, const struct stat&) {
    return true;
}

bool flushToDisk(int fd) {
    return ::_commit(fd) == 0;
}

// rename() refuses to replace an existing file on Windows. MoveFileEx swaps the name in one
// step, and write-through returns only once the move is on disk.
bool replaceWith(const std::string& from, const std::string& to) {
    return ::MoveFileExA(from.c_str(), to.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void syncFolderOf(const std::string&) {}
#else
constexpr int kOpenFlags = O_CLOEXEC;

// Replacing must not loosen or tighten what the user set on the old file.
bool copyPermissions(int fd, const struct stat& old) {
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

bool flushToDisk(int fd) {
    return ::fsync(fd) == 0;
}

bool replaceWith(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

std::string folderOf(const std::string& fileName) {
    const auto slash = fileName.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return fileName.substr(0, slash);
}

// Makes a rename in the folder durable.
void syncFolderOf(const std::string& fileName) {
    const int fd = ::open(folderOf(fileName).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
#endif

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    // Reports close's own failure, which on some file systems is where a write error shows.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool writeAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return false;
        content.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A fresh name beside the settings file; O_EXCL makes sure nothing existing is reused, and
// mode 0666 lets the umask decide the permissions as for any newly created file.
int createTemporary(const std::string& fileName, std::string& tempName) {
    // Seeded once per thread: a fresh seed for every write cost as much as the write on a tmpfs.
    thread_local std::mt19937_64 random{std::random_device{}()};
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName = fileName + ".tmp-";
        for (int i = 0; i < 8; ++i)
            tempName += letters[random() % (sizeof letters - 1)];
        const int fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | kOpenFlags, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The file a replacement writes: the name itself, or for a symbolic link (a settings file kept
// in a dotfiles folder) the file it finally points to, so the link stays a link. Empty when the
// link leads nowhere: there is no file to replace, and replacing the link would lose it.
// (On Windows, where such links are rare, the name itself.) `old` gets the status of that
// file, all zero when there is none.
std::string replacedPath(const std::string& fileName, struct stat& old) {
#ifdef _WIN32
    if (::stat(fileName.c_str(), &old) != 0)
        old = {};
    return fileName;
#else
    if (::lstat(fileName.c_str(), &old) != 0) {
        old = {};
        return fileName;
    }
    if (!S_ISLNK(old.st_mode))
        return fileName;
    char* resolved = ::realpath(fileName.c_str(), nullptr);
    if (resolved == nullptr)
        return {};
    std::string target(resolved);
    std::free(resolved);
    if (::stat(target.c_str(), &old) != 0)
        old = {};
    return target;
#endif
}

} // namespace

SettingsFile::SettingsFile(std::string fileName) : fileName_(std::move(fileName)) {}

SettingsFile::State SettingsFile::probe() {
    probedName_ = true;
    probedMode_ = 0;
    probedSize_ = 0;
    struct stat st {};
#ifdef _WIN32
    if (::stat(fileName_.c_str(), &st) != 0)
        return State::Missing;
#else
    // lstat first: unless the name is a link, that is also the status replace() needs, which
    // it then does not ask for again.
    if (::lstat(fileName_.c_str(), &st) != 0)
        return State::Missing;
    if (S_ISLNK(st.st_mode)) {
        probedName_ = false;
        if (::stat(fileName_.c_str(), &st) != 0)
            return State::Missing;
    }
#endif
    if (S_ISDIR(st.st_mode))
        return State::Folder;
    probedMode_ = st.st_mode;
    probedSize_ = static_cast<std::uint64_t>(st.st_size);
    // The mode bits decide for root too, who may write anything; access() adds read-only
    // mounts and, for other users, ownership. On Windows both report the read-only attribute.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(fileName_.c_str(), W_OK) != 0)
        return State::ReadOnly;
    return State::Replaceable;
}

std::string SettingsFile::readAll() const {
    const auto fail = [this]() {
        return SettingsOpenError("Unable to open file \"" + fileName_ + "\"");
    };
    FileDescriptor fd(::open(fileName_.c_str(), O_RDONLY | kOpenFlags));
    if (fd.get() < 0)
        throw fail();
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw fail();
        }
        if (n == 0)
            break;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    return content;
}

void SettingsFile::replace(std::string_view content) const {
    struct stat old {};
    std::string path = fileName_;
    if (probedName_)
        old.st_mode = static_cast<decltype(old.st_mode)>(probedMode_);
    else
        path = replacedPath(fileName_, old);
    if (path.empty())
        throwCreateError();
    std::string tempName;
    FileDescriptor fd(createTemporary(path, tempName));
    if (fd.get() < 0)
        throwCreateError();

    bool ok = true;
    if (S_ISREG(old.st_mode))
        ok = copyPermissions(fd.get(), old);
    ok = ok && writeAll(fd.get(), content) && flushToDisk(fd.get());
    ok = fd.close() && ok;
    if (!ok || !replaceWith(tempName, path)) {
        ::unlink(tempName.c_str());
        throwCreateError();
    }

    // The new content is already in place, so a failure here is not worth failing the write
    // over.
    syncFolderOf(path);
}

void SettingsFile::remove() const {
    ::unlink(fileName_.c_str());
}

void SettingsFile::throwCreateError() const {
    throw SettingsError("Unable to create file \"" + fileName_ + "\"");
}

} // namespace lumidrop
