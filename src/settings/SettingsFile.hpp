#pragma once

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

    State probe() const;

    // Whole content; throws SettingsOpenError "Unable to open file "<name>"".
    std::string readAll() const;

    // Atomically replaces (or creates) the file. A symbolic link stays as it is and the file
    // it points to is replaced, the temporary file beside that one; a link that leads nowhere
    // fails. On any failure the old file is untouched, no temporary file is left, and
    // SettingsError "Unable to create file "<name>"" is thrown.
    void replace(std::string_view content) const;

    // Deletes the file; a failure is not reported.
    void remove() const;

    [[noreturn]] void throwCreateError() const;

private:
    std::string fileName_;
};

} // namespace lumidrop
