#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lumidrop {

// The settings file on disk, named relative to the working directory at each call. Content
// is only ever replaced whole: a new file is written beside the old one, flushed and renamed
// over it, so the path always holds either the complete old or the complete new content.
class SettingsFile {
public:
    enum class State {
        Missing,  // nothing there (or nothing that can be looked at)
        Folder,   // a directory: read as no file, never written
        ReadOnly, // no write permission: read, but never replaced or deleted
        Replaceable
    };

    explicit SettingsFile(std::string fileName);

    // Also notes the status of what it finds, for replace() and probedSize().
    State probe();
    // The size the last probe found; 0 when it found no file.
    std::uint64_t probedSize() const { return probedSize_; }

    // Whole content; throws SettingsOpenError "Unable to open file "<name>"".
    std::string readAll() const;

    // Atomically replaces (or creates) the file. A symbolic link stays as it is and the file
    // it points to is replaced, the temporary file beside that one; a link that leads nowhere
    // fails. On any failure the old file is untouched, no temporary file is left, and
    // SettingsError "Unable to create file "<name>"" is thrown.
    // After a probe that found no link, the status it noted is the old file's.
    void replace(std::string_view content) const;

    // Deletes the file; a failure is not reported.
    void remove() const;

    [[noreturn]] void throwCreateError() const;

private:
    std::string fileName_;
    bool probedName_ = false; // the last probe found the name itself, or nothing, not a link
    unsigned probedMode_ = 0; // the mode bits it found; 0 for a folder or nothing
    std::uint64_t probedSize_ = 0;
};

} // namespace lumidrop
