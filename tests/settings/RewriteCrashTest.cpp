#include "ChildProcess.hpp"
#include "ScratchDir.hpp"
#include "SettingsError.hpp"
#include "SettingsStore.hpp"
#include "TestFiles.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <random>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

using namespace lumidrop;

namespace {

const char* const kFile = "lumidrop.cfg";

// Lets the store itself produce the expected bytes, and leaves that file in the working directory.
std::string fileFor(const test::KeyValues& values) {
    SettingsStore store;
    store.rewrite(values);
    return test::readBytes(kFile);
}

} // namespace

// A crash at any moment of a Rewrite leaves the complete old or the complete new file. The
// first kill lands inside a write for certain: the loop holds its second Rewrite there, with the
// new content complete in the temporary file, and says so. The others come at random moments.
TEST(RewriteCrash, KilledAtRandomMomentsLeavesOldOrNewFile) {
    test::ScratchDir dir;
    const std::string large = fileFor(test::largeValues());
    const std::string small = fileFor(test::smallValues());
    ASSERT_NE(large, small);
    std::filesystem::remove(kFile);

    const auto takeLeftovers = [] {
        // A killed write may leave its temporary file; that is the price, not a fault.
        std::vector<std::string> contents;
        for (const auto& name : test::otherEntries(".", kFile)) {
            EXPECT_EQ(name.rfind("lumidrop.cfg.tmp-", 0), 0u) << name;
            contents.push_back(test::readBytes(name));
            std::filesystem::remove(name);
        }
        return contents;
    };

    {
        test::ChildProcess loop(LUMIDROP_REWRITE_LOOP, {"hold"});
        ASSERT_TRUE(loop.started());
        char said = 0;
        ASSERT_TRUE(loop.readByte(&said));
        ASSERT_EQ(said, 'x'); // the first Rewrite, complete: the large set
        ASSERT_TRUE(loop.readByte(&said));
        ASSERT_EQ(said, 'w'); // the second, inside its write
        ASSERT_TRUE(loop.kill());
    }
    EXPECT_EQ(test::readBytes(kFile), large);
    EXPECT_EQ(takeLeftovers(), std::vector<std::string>{small});

    // The random strikes spread over two whole Rewrites, however long one takes here.
    std::chrono::microseconds period{};
    {
        test::ChildProcess loop(LUMIDROP_REWRITE_LOOP);
        ASSERT_TRUE(loop.started());
        ASSERT_TRUE(loop.readByte());
        constexpr int kTimed = 8;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kTimed; ++i)
            ASSERT_TRUE(loop.readByte());
        period = std::chrono::duration_cast<std::chrono::microseconds>(
                     std::chrono::steady_clock::now() - start) /
                 kTimed;
        ASSERT_TRUE(loop.kill());
    }
    takeLeftovers();
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<long long> delayMicroseconds(0, 2 * period.count());
    // At least a few dozen kills however slow the machine; more while time allows.
    constexpr int kMinRounds = 30;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int rounds = 0, sawLarge = 0, sawSmall = 0, interrupted = 0;
    for (; rounds < 300 && (rounds < kMinRounds || std::chrono::steady_clock::now() < deadline);
         ++rounds) {
        {
            test::ChildProcess loop(LUMIDROP_REWRITE_LOOP);
            ASSERT_TRUE(loop.started());
            // Wait until the loop runs, then strike anywhere inside the following rewrites.
            ASSERT_TRUE(loop.readByte());
            std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
            ASSERT_TRUE(loop.kill());
        }

        const std::string now = test::readBytes(kFile);
        ASSERT_TRUE(now == large || now == small)
            << "round " << rounds << ": " << now.size() << " bytes";
        (now == large ? sawLarge : sawSmall)++;
        SettingsStore store;
        EXPECT_NO_THROW(store.readString("Color", ""));
        interrupted += takeLeftovers().empty() ? 0 : 1;
    }
    std::cout << "1 kill held inside a write, then " << rounds << " at random moments over "
              << 2 * period.count() << " us, " << interrupted
              << " of them inside a write; file then held the large set " << sawLarge
              << " times, the small set " << sawSmall << " times\n";
}

#ifdef _WIN32
// Both need what only Linux offers a test: a small file system of its own (tmpfs) and a
// per-process file size limit.
TEST(RewriteFullDisk, NoSpaceLeavesTheOldFile) {
    GTEST_SKIP() << "needs a tmpfs mount, which Windows has not";
}

TEST(RewriteFullDisk, FileSizeLimitLeavesTheOldFile) {
    GTEST_SKIP() << "needs RLIMIT_FSIZE, which Windows has not";
}
#else

namespace {

// A small tmpfs, mounted in a mount namespace of this process's own: nobody else sees it, and it
// goes with the process however that ends, killed included.
class TmpfsMount {
public:
    explicit TmpfsMount(const std::string& where) : where_(where) {
        std::filesystem::create_directory(where_);
        mounted_ = ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0 &&
                   ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   ::mount("tmpfs", where_.c_str(), "tmpfs", 0, "size=16k") == 0;
    }
    ~TmpfsMount() {
        if (mounted_)
            ::umount2(where_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

private:
    std::string where_;
    bool mounted_ = false;
};

// 64 KiB, more than both the 16 KiB disk and the 8 KiB size limit can take.
std::string bigColour() {
    return std::string(64 * 1024, 'Z');
}

} // namespace

TEST(RewriteFullDisk, NoSpaceLeavesTheOldFile) {
    test::ScratchDir dir;
    TmpfsMount disk("disk");
    if (!disk.mounted())
        GTEST_SKIP()
            << "cannot mount a tmpfs here; the file size limit test covers the write failure";

    SettingsStore store;
    store.fileName = "disk/lumidrop.cfg";
    store.rewrite(test::closeDefaults());
    const std::string old = test::readBytes(store.fileName);
    {
        // Takes up the remaining space block by block. The flush matters because fwrite alone may
        // only fill the buffer and report success.
        FILE* filler = std::fopen("disk/filler", "wb");
        ASSERT_NE(filler, nullptr);
        const std::string block(4096, 'f');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
               std::fflush(filler) == 0) {
        }
        std::fclose(filler);
    }
    try {
        store.rewrite({{"Color", bigColour()}});
        ADD_FAILURE() << "Rewrite succeeded on a full disk";
    } catch (const SettingsError& e) {
        EXPECT_STREQ(e.what(), "Unable to create file \"disk/lumidrop.cfg\"");
    }
    EXPECT_EQ(test::readBytes(store.fileName), old);
    // The filler alone is left, so the failed rewrite has removed its temporary file.
    EXPECT_EQ(test::otherEntries("disk", "lumidrop.cfg"), std::vector<std::string>{"filler"});
    EXPECT_EQ(store.readString("Color3", ""), "#FF6600");
}

TEST(RewriteFullDisk, FileSizeLimitLeavesTheOldFile) {
    test::ScratchDir dir;
    SettingsStore{}.rewrite(test::closeDefaults());
    const std::string old = test::readBytes(kFile);

    // The limit applies to the whole process, so it is set in a child of its own.
    const std::string result = test::runInChild([] {
        // By default this signal ends the process. Ignored, it lets the write fail with an error
        // that the store can report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{8192, 8192};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return std::string("setrlimit failed");
        try {
            SettingsStore store;
            store.rewrite({{"Color", bigColour()}});
            return std::string("(no failure)");
        } catch (const SettingsError& e) {
            return std::string(e.what());
        }
    });
    EXPECT_EQ(result, "Unable to create file \"lumidrop.cfg\"");
    EXPECT_EQ(test::readBytes(kFile), old);
    EXPECT_TRUE(test::otherEntries(".", kFile).empty());
}
#endif
