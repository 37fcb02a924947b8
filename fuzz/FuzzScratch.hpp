#pragma once

#include <filesystem>

namespace lumidrop::fuzz {

// A private folder made once per process under the temporary folder ($TMPDIR, so a run can put
// it on a tmpfs) and removed at exit. libFuzzer resolves its corpus folders and writes crash
// files against the working directory, so the targets never change it and name their files
// by full path instead.
const std::filesystem::path& scratchFolder();

// Removes everything inside the scratch folder, restoring write permission where needed.
void emptyScratchFolder();

} // namespace lumidrop::fuzz
