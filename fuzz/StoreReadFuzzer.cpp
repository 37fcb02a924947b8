// Feeds arbitrary bytes to the settings store as lumidrop.cfg and reads every key the main
// window reads. Only SettingsError may come out; anything else (a crash, a sanitizer report,
// another exception) is a fault. Also checks that a parsed document survives its own written
// form unchanged.
#include "FuzzScratch.hpp"
#include "SettingsError.hpp"
#include "SettingsStore.hpp"
#include "XmlDocument.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

void checkRoundTrip(const std::string& bytes) {
    std::string once;
    try {
        once = lumidrop::XmlDocument::parse(bytes, "file:lumidrop.cfg").toText();
    } catch (const lumidrop::SettingsError&) {
        return;
    }
    const std::string twice = lumidrop::XmlDocument::parse(once, "file:lumidrop.cfg").toText();
    if (twice != once) {
        std::fprintf(stderr, "written form changes when read back:\n%s\n---\n%s\n", once.c_str(),
                     twice.c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string settingsPath =
        (lumidrop::fuzz::scratchFolder() / "lumidrop.cfg").string();

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(settingsPath, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    lumidrop::SettingsStore store;
    store.fileName = settingsPath;
    try {
        store.restore();
        store.readInteger("WinPosX", 200);
        store.readInteger("WinPosY", 200);
        store.readString("Color", "#000000");
        static const char* const swatches[] = {"Color1", "Color2", "Color3", "Color4", "Color5",
                                               "Color6", "Color7", "Color8", "Color9", "Color10"};
        for (const char* key : swatches)
            store.readString(key, "#000000");
    } catch (const lumidrop::SettingsError&) {
    }

    checkRoundTrip(bytes);
    return 0;
}
