// Feeds arbitrary bytes to the settings store as lumidrop.cfg and reads every key the main
// window reads. Only ESettingsError may come out; anything else (a crash, a sanitizer report,
// another exception) is a fault. Also checks that a parsed document survives its own written
// form unchanged.
#include "FuzzScratch.hpp"
#include "settings/ESettingsError.hpp"
#include "settings/TXMLPropStorage.hpp"
#include "settings/XmlDocument.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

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
    static const std::string settingsPath =
        (lumidrop::fuzz::ScratchFolder() / "lumidrop.cfg").string();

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
