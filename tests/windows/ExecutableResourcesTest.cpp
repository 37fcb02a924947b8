// What Windows reads from lumidrop.exe itself: the icon group, the version block and the
// manifest, read back with the calls Explorer and the loader use.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Checks the resources built into the executable against fixed expectations, without running it.
// For each test that uses it, the fixture opens the file as data, and Resource copies single
// resources out for the icon and manifest tests to examine. The version test stands apart from the
// fixture, because the version calls take the file's path and fill a buffer of their own.
class Executable : public ::testing::Test {
protected:
    void SetUp() override {
        // These flags map the file for reading resources only: none of its code runs and its
        // imports are not loaded.
        module_ = ::LoadLibraryExA(LUMIDROP_EXE, nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module_, nullptr) << "cannot open " << LUMIDROP_EXE;
    }
    void TearDown() override {
        // TearDown also runs after a failed assertion in SetUp, when there is no module to free.
        if (module_ != nullptr)
            ::FreeLibrary(module_);
    }

    // A missing resource gives an empty string, which then fails the caller's comparison. The
    // length is passed explicitly because resource data may contain zero bytes.
    std::string Resource(LPCSTR name, LPCSTR type) const {
        const HRSRC found = ::FindResourceA(module_, name, type);
        if (found == nullptr)
            return {};
        const HGLOBAL loaded = ::LoadResource(module_, found);
        const auto* data = static_cast<const char*>(::LockResource(loaded));
        return std::string(data, ::SizeofResource(module_, found));
    }

    HMODULE module_ = nullptr;
};

#pragma pack(push, 2)
struct IconGroupHeader {
    WORD reserved, type, count;
};
// An entry takes 14 bytes in the resource. Default alignment would pad the struct to 16, and every
// entry after the first would be read from the wrong place.
struct IconGroupEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

} // namespace

TEST_F(Executable, MainIconHasTheSizesWindowsShows) {
    const std::string group = Resource("MAINICON", MAKEINTRESOURCEA(14)); // RT_GROUP_ICON
    ASSERT_GE(group.size(), sizeof(IconGroupHeader));
    const auto* header = reinterpret_cast<const IconGroupHeader*>(group.data());
    EXPECT_EQ(header->type, 1);
    ASSERT_EQ(header->count, 4);
    // With a 6-byte header and four entries this is 62 bytes. It has to be an ASSERT, since the
    // loop below reads all four entries.
    ASSERT_EQ(group.size(), sizeof(IconGroupHeader) + 4 * sizeof(IconGroupEntry));
    const auto* entries =
        reinterpret_cast<const IconGroupEntry*>(group.data() + sizeof(IconGroupHeader));
    const int sizes[] = {16, 32, 48, 256};
    for (int i = 0; i < 4; ++i) {
        // The size fields are single bytes, and the icon format stores 256 as 0; the remainder
        // gives 0 for 256 and leaves 16, 32 and 48 as they are.
        EXPECT_EQ(entries[i].width, sizes[i] % 256) << i;
        EXPECT_EQ(entries[i].height, sizes[i] % 256) << i;
        EXPECT_EQ(entries[i].bitCount, 32) << i;
        // Each image is there under its id, as large as the group says.
        EXPECT_EQ(Resource(MAKEINTRESOURCEA(entries[i].id), MAKEINTRESOURCEA(3)).size(), // RT_ICON
                  entries[i].bytes)
            << i;
    }
    // The way the shell loads it for a 32 x 32 place.
    const HICON icon =
        static_cast<HICON>(::LoadImageA(module_, "MAINICON", IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
    ASSERT_NE(icon, nullptr);
    ::DestroyIcon(icon);
}

TEST_F(Executable, ManifestIsTheProjectsOwn) {
    // Binary mode keeps the line ends unchanged, as the comparison is byte for byte.
    std::ifstream in(LUMIDROP_MANIFEST, std::ios::binary);
    ASSERT_TRUE(in);
    const std::string expected{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(Resource(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24)), expected); // RT_MANIFEST
}

TEST(ExecutableVersion, FileVersionAndEmptyProductVersion) {
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeA(LUMIDROP_EXE, &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(::GetFileVersionInfoA(LUMIDROP_EXE, 0, size, block.data()));

    // VerQueryValueA returns pointers into block rather than copies, so block must outlive them.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, (1u << 16) | 2u);
    EXPECT_EQ(fixed->dwFileVersionLS, (0u << 16) | 59u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);

    // A missing entry returns "(missing)", so the ProductVersion check passes only if the entry
    // exists and is empty.
    const auto text = [&](const char* name) -> std::string {
        char* value = nullptr;
        UINT chars = 0;
        const std::string path = std::string("\\StringFileInfo\\040904B0\\") + name;
        if (!::VerQueryValueA(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &chars))
            return "(missing)";
        return chars == 0 ? std::string() : std::string(value);
    };
    EXPECT_EQ(text("FileVersion"), "1.2.0.59");
    EXPECT_EQ(text("ProductVersion"), "");
    EXPECT_EQ(text("ProductName"), "Lumidrop");
}
