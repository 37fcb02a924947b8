// Feeds arbitrary bytes to the settings store as lumidrop.cfg and reads every key the main
// window reads. The file lives in a private temporary folder named by its full path: libFuzzer
// resolves its corpus folders and writes crash files against the working directory, so that
// must stay where the run was started. Only ESettingsError may come out; anything else (a crash, a
// sanitizer report, another exception) is a fault. Also checks that a parsed document survives its
// own written form unchanged.
#include "settings/ESettingsError.hpp"
#include "settings/TXMLPropStorage.hpp"
#include "settings/XmlDocument.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::filesystem::path privateFolder;

void RemovePrivateFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(privateFolder, ignored);
}

std::string MakeSettingsPath() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "lumidrop-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    privateFolder = pattern;
    std::atexit(RemovePrivateFolder);
    return (privateFolder / "lumidrop.cfg").string();
}

void CheckRoundTrip(const std::string& bytes) {
    std::string once;
    try {
        once = lumidrop::XmlDocument::Parse(bytes, "file:lumidrop.cfg").ToText();
    } catch (const lumidrop::ESettingsError&) {
        return;
    }
    const std::string twice = lumidrop::XmlDocument::Parse(once, "file:lumidrop.cfg").ToText();
    if (twice != once) {
        std::fprintf(stderr, "written form changes when read back:\n%s\n---\n%s\n", once.c_str(),
                     twice.c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string settingsPath = MakeSettingsPath();

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(settingsPath, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    lumidrop::TXMLPropStorage store;
    store.FileName = settingsPath;
    try {
        store.Restore();
        store.ReadInteger("WinPosX", 200);
        store.ReadInteger("WinPosY", 200);
        store.ReadString("Color", "#000000");
        static const char* const swatches[] = {"Color1", "Color2", "Color3", "Color4", "Color5",
                                               "Color6", "Color7", "Color8", "Color9", "Color10"};
        for (const char* key : swatches)
            store.ReadString(key, "#000000");
    } catch (const lumidrop::ESettingsError&) {
    }

    CheckRoundTrip(bytes);
    return 0;
}
