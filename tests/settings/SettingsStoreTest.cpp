/*
 * Runs SettingsStore against real files in a scratch folder and checks the exact bytes, error
 * texts and file stamps it leaves. The fixture enters that folder before it builds the store, so
 * the relative file name in the tests lands there. A typical test puts bytes on disk, calls the
 * store, then reads the file back independently of the store. Where a call must not write, the
 * file is first aged, so that even a rewrite with equal bytes shows in its stamp. Cases that
 * depend on permission bits run in an unprivileged child process, and the symbolic link cases
 * build on a derived fixture outside Windows.
 */
#include "SettingsStore.hpp"
#include "ScratchDir.hpp"
#include "SettingsError.hpp"
#include "TestFiles.hpp"

#include <expat.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

using namespace lumidrop;
using lumidrop::test::ageAndStamp;
using lumidrop::test::closeDefaults;
using lumidrop::test::FileStamp;
using lumidrop::test::kDefaultFile;
using lumidrop::test::readBytes;
using lumidrop::test::stamp;
using lumidrop::test::writeBytes;

namespace {

// Relative on purpose: it resolves against the current folder at the moment of use, just as the
// store's own default name does.
const char* const kFile = "lumidrop.cfg";

// Turns a thrown SettingsError into its text, so that one comparison checks both that the call
// failed and why. Other exception types pass through and fail the test. The fallback text is what
// a test compares with when just the fact of a failure matters.
std::string failure(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const SettingsError& e) {
        return e.what();
    }
    return "(no failure)";
}

// Builds the exact written form of a file with a single root element: declaration, CRLF line ends,
// two spaces of indent. The attributes must already be escaped and in the order the store writes
// them when the result serves as an expected value.
std::string root(const std::string& attributes) {
    return "<?xml version=\"1.0\"?>\r\n<CONFIG>\r\n  <root " + attributes + "/>\r\n</CONFIG>\r\n";
}

// GoogleTest builds a new fixture for each test, so no file or restored mark carries over from one
// test to the next.
class Store : public ::testing::Test {
protected:
    // Declared before the store, so it is built first and destroyed last: the working directory is
    // the scratch folder for the store's whole life.
    test::ScratchDir dir;
    SettingsStore store;

    // Takes the same pairs as rewrite but sends them through the single-value calls, one file
    // update at a time. Keys that begin with WinPos go through writeInteger, so their text must be
    // a number or std::stoi throws.
    void writeOneByOne(const test::KeyValues& values) {
        for (const auto& [key, value] : values) {
            if (key.rfind("WinPos", 0) == 0)
                store.writeInteger(key, std::stoi(value));
            else
                store.writeString(key, value);
        }
    }
};

} // namespace

TEST_F(Store, DefaultsGiveTheReferenceFileByteForByte) {
    store.rewrite(closeDefaults());
    EXPECT_EQ(readBytes(kFile), kDefaultFile);

    // Without the removal the single writes would find their values already stored and prove
    // nothing; now the first of them has to create the document.
    std::filesystem::remove(kFile);
    writeOneByOne(closeDefaults());
    EXPECT_EQ(readBytes(kFile), kDefaultFile);

    // The written order does not matter, neither one by one nor in one go.
    test::KeyValues reversed(closeDefaults().rbegin(), closeDefaults().rend());
    std::filesystem::remove(kFile);
    writeOneByOne(reversed);
    EXPECT_EQ(readBytes(kFile), kDefaultFile);
    // The file is not removed here, so the reversed set meets a file that already holds the same
    // values; the order of the pairs must not alter the bytes.
    store.rewrite(reversed);
    EXPECT_EQ(readBytes(kFile), kDefaultFile);
    // Nothing else may remain in the folder, such as a temporary file from one of the writes.
    EXPECT_TRUE(test::otherEntries(".", kFile).empty());
}

// A missing file is a normal state and no error: restore succeeds and sets the mark, and reads
// return the caller's default. A save after that must not create the file either.
TEST_F(Store, MissingFileReadsDefaultsAndCreatesNothing) {
    store.restore();
    EXPECT_TRUE(store.restored());
    EXPECT_EQ(store.readString("Color", "#000000"), "#000000");
    EXPECT_EQ(store.readInteger("WinPosX", 200), 200);
    store.save();
    EXPECT_FALSE(std::filesystem::exists(kFile));
}

TEST_F(Store, ReadsOnlyTheKeyAttributesOfTheFirstRootElement) {
    writeBytes(kFile, "<?xml version=\"1.0\"?>\n<CONFIG>\n"
                      "  <other Color=\"#111111\"/>\n"
                      "  <root WinPosY=\"7\" extra=\"x\" Color=\"#ABCDEF\">text<sub/></root>\n"
                      "  <root Color1=\"#222222\"/>\n"
                      "  <Root Color2=\"#333333\"/><ROOT Color2=\"#444444\"/>\n"
                      "</CONFIG>\n");
    EXPECT_EQ(store.readString("Color", "#000000"), "#ABCDEF");
    EXPECT_EQ(store.readInteger("WinPosY", 200), 7);
    EXPECT_EQ(store.readString("Color1", "#00FF00"), "#00FF00"); // only the first <root> counts
    EXPECT_EQ(store.readString("Color2", "#FFFF00"), "#FFFF00"); // names are case-sensitive
    // Attribute names are case-sensitive too, so the stored Color does not answer for color.
    EXPECT_EQ(store.readString("color", "def"), "def");

    // The close's rewrite keeps nothing but the given keys.
    store.rewrite(closeDefaults());
    EXPECT_EQ(readBytes(kFile), kDefaultFile);
}

// A dollar sign or an x starts a hexadecimal number: $C8 is 12 * 16 + 8 = 200 and x1F is 16 + 15 =
// 31. Leading blanks are accepted but trailing ones are not. 2147483648 is one more than 32 bits
// can hold with a sign and gives the default 99, while $FFFFFFFF is taken as a bit pattern and
// gives -1.
TEST_F(Store, IntegerTextFollowsStrToIntAndFallsBackSilently) {
    const struct {
        std::string stored;
        std::int32_t expected;
    } cases[] = {
        {"300", 300},      {" 300", 300}, {"$C8", 200},       {"x1F", 31},
        {"-5", -5},        {"+0012", 12}, {"300px", 99},      {"300 ", 99},
        {"", 99},          {"1.5", 99},   {"2147483648", 99}, {"-2147483648", INT32_MIN},
        {"$FFFFFFFF", -1},
    };
    for (const auto& c : cases) {
        // Each round replaces the whole file, so the key holds this case's text and nothing from
        // the round before.
        store.rewrite({{"WinPosX", c.stored}});
        EXPECT_EQ(store.readInteger("WinPosX", 99), c.expected) << '"' << c.stored << '"';
        EXPECT_EQ(store.readString("WinPosX", "def"), c.stored); // empty text is not the default
    }
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the smallest value
    // cannot be spelled as one negated int literal.
    store.writeInteger("WinPosY", -2147483647 - 1);
    EXPECT_EQ(store.readString("WinPosY", ""), "-2147483648");
}

// Tab, carriage return and line feed have to be stored as character references: an XML parser
// turns them into spaces when they stand literally in an attribute value. The closing angle
// bracket needs no escape and stays as it is.
TEST_F(Store, SpecialCharactersAreEscapedAndReadBack) {
    const std::string value = "say \"hi\" & <bye> \t\r\n Grün ✓";
    store.writeString("Color", value);
    EXPECT_EQ(readBytes(kFile),
              root("Color=\"say &quot;hi&quot; &amp; &lt;bye> &#x9;&#xD;&#xA; Grün ✓\""));
    EXPECT_EQ(store.readString("Color", ""), value);
    store.rewrite({{"Color", value}});
    EXPECT_EQ(store.readString("Color", ""), value);
}

// Six bytes go in: a, 0x01, b, NUL, c, 0xFF. The explicit length keeps the NUL from ending the
// string, and the literal is split because b would otherwise be read as a further digit of the hex
// escape.
TEST_F(Store, TextXmlCannotHoldIsStoredAsReplacementCharacters) {
    // Written as it came, this would make the file unreadable and cost every other setting.
    const std::string value = std::string("a\x01"
                                          "b\0c\xFF",
                                          6);
    // The three bytes EF BF BD are U+FFFD in UTF-8. Each of the three unusable bytes becomes one
    // such character, while a, b and c stay.
    const std::string kept = "a\xEF\xBF\xBD"
                             "b\xEF\xBF\xBD"
                             "c\xEF\xBF\xBD";
    for (bool rewrite : {false, true}) {
        std::filesystem::remove(kFile);
        if (rewrite)
            store.rewrite({{"Color", value}, {"Color1", "#00FF00"}});
        else
            store.writeString("Color", value);
        EXPECT_EQ(store.readString("Color", ""), kept);
        // The second write passes the raw value again although the file holds the replaced text.
        // The comparison for changes must therefore use the value as it would be stored, or each
        // close would write the file anew.
        const FileStamp before = ageAndStamp(kFile);
        if (rewrite)
            store.rewrite({{"Color", value}, {"Color1", "#00FF00"}});
        else
            store.writeString("Color", value);
        EXPECT_TRUE(stamp(kFile) == before) << "the same value again wrote the file";
    }
    // The last pass was the rewrite, so the file holds both keys. With the write bit gone, a
    // rewrite that saw a difference would throw and fail the test.
    ASSERT_EQ(::chmod(kFile, 0444), 0);
    store.rewrite({{"Color", value}, {"Color1", "#00FF00"}}); // finds its values there
}

TEST_F(Store, RewriteOfWhatTheFileHoldsWritesNothing) {
    store.rewrite(closeDefaults());
    const FileStamp before = ageAndStamp(kFile);
    store.rewrite(closeDefaults());
    EXPECT_TRUE(stamp(kFile) == before);

    // Same values, but the file is not in the written form: it is rewritten.
    writeBytes(kFile, "<CONFIG><root Color=\"#000000\"/></CONFIG>");
    // The value matches, but the declaration, the line ends and the indent are absent, so rewrite
    // has to compare the bytes of the file and not just its values.
    store.rewrite({{"Color", "#000000"}});
    EXPECT_EQ(readBytes(kFile), root("Color=\"#000000\""));
}

TEST_F(Store, ReadsOtherEncodings) {
    // UTF-16 little-endian with byte-order mark: <CONFIG><root Color="é"/></CONFIG>
    std::string utf16 = "\xFF\xFE";
    // Low byte first, as the byte-order mark announces: é is U+00E9 and becomes E9 00.
    for (char16_t c : std::u16string(u"<CONFIG><root Color=\"é\"/></CONFIG>")) {
        utf16 += static_cast<char>(c & 0xFF);
        utf16 += static_cast<char>(c >> 8);
    }
    writeBytes(kFile, utf16);
    EXPECT_EQ(store.readString("Color", ""), "é");
    store.writeString("Color1", "x");
    EXPECT_EQ(readBytes(kFile), root("Color=\"é\" Color1=\"x\"")); // written back as UTF-8

    writeBytes(kFile, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                      "<CONFIG><root Color=\"\xE9\"/></CONFIG>");
    EXPECT_EQ(store.readString("Color", ""), "é");

    // A UTF-8 byte-order mark before a Latin-1 declaration is a damaged file, not "#12Ã©".
    const std::string bomLatin1 = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                                  "<CONFIG><root Color=\"#12é\"/></CONFIG>";
    writeBytes(kFile, bomLatin1);
    // Expat's own words for a declaration the byte-order mark contradicts.
    const std::string message = std::string("In 'file:lumidrop.cfg' (line 1 pos 2): ") +
                                XML_ErrorString(XML_ERROR_INCORRECT_ENCODING);
    // Reading and writing report the same message, since a single write has to parse the old
    // document before it can change it.
    EXPECT_EQ(failure([&] { store.restore(); }), message);
    EXPECT_EQ(failure([&] { store.readString("Color", ""); }), message);
    EXPECT_EQ(failure([&] { store.writeString("Color", "#000000"); }), message);
    EXPECT_EQ(readBytes(kFile), bomLatin1);
}

// A single write parses the document, changes one attribute and writes everything back in the
// store's own form. Elements and text survive in their order, but attributes do not keep theirs: a
// now precedes b, and zz precedes Color. An exact comparison therefore needs the writer's order,
// not the input's.
TEST_F(Store, WriteKeepsTheRestOfTheDocument) {
    writeBytes(kFile, "<CONFIG b=\"2\" a=\"1\"><note lang=\"en\">keep &amp; me</note>"
                      "<root Color=\"#111111\" zz=\"?\"/><tail/></CONFIG>");
    store.writeString("Color", "#222222");
    EXPECT_EQ(readBytes(kFile), "<?xml version=\"1.0\"?>\r\n"
                                "<CONFIG a=\"1\" b=\"2\">\r\n"
                                "  <note lang=\"en\">keep &amp; me</note>\r\n"
                                "  <root zz=\"?\" Color=\"#222222\"/>\r\n"
                                "  <tail/>\r\n"
                                "</CONFIG>\r\n");
}

// Both the dot and the slash separate the parts of a path. The second write finds the prefs
// element made by the first and adds colours inside it instead of creating a second prefs.
TEST_F(Store, RootNodePathNamesNestedElements) {
    store.rootNodePath = "prefs.window";
    store.writeInteger("WinPosX", 5);
    store.rootNodePath = "prefs/colours";
    store.writeString("Color", "#123456");
    EXPECT_EQ(readBytes(kFile), "<?xml version=\"1.0\"?>\r\n"
                                "<CONFIG>\r\n"
                                "  <prefs>\r\n"
                                "    <window WinPosX=\"5\"/>\r\n"
                                "    <colours Color=\"#123456\"/>\r\n"
                                "  </prefs>\r\n"
                                "</CONFIG>\r\n");
    EXPECT_EQ(store.readString("Color", ""), "#123456");
    store.rootNodePath = "prefs.window";
    EXPECT_EQ(store.readInteger("WinPosX", 0), 5);
    store.rootNodePath = "root";
    // The path root names an element this document does not have, so the default comes back
    // although WinPosX exists elsewhere in the file.
    EXPECT_EQ(store.readInteger("WinPosX", 0), 0);

    // Empty parts name no element: "//" is one separator, and no path at all is the root.
    store.rootNodePath = "prefs//window";
    EXPECT_EQ(store.readInteger("WinPosX", 0), 5);
    store.writeInteger("WinPosX", 6);
    store.rootNodePath = "";
    // With an empty path the attribute goes on CONFIG itself, and the nested elements stay as they
    // were.
    store.writeString("Color", "#ABCDEF");
    EXPECT_EQ(store.readString("Color", ""), "#ABCDEF");
    EXPECT_EQ(readBytes(kFile), "<?xml version=\"1.0\"?>\r\n"
                                "<CONFIG Color=\"#ABCDEF\">\r\n"
                                "  <prefs>\r\n"
                                "    <window WinPosX=\"6\"/>\r\n"
                                "    <colours Color=\"#123456\"/>\r\n"
                                "  </prefs>\r\n"
                                "</CONFIG>\r\n");
}

TEST_F(Store, DocumentLargerThanAReadChunkIsReadWhole) {
    // Several times past the chunks the file and the parser are read in, the key at the end.
    const std::string filler(3 * 1024 * 1024 + 12345, 'x');
    writeBytes(kFile, "<CONFIG><note v=\"" + filler + "\"/><root Color=\"#ABCDEF\"/></CONFIG>");
    EXPECT_EQ(store.readString("Color", ""), "#ABCDEF");
    store.writeString("Color", "#123456");
    const std::string expected = "<?xml version=\"1.0\"?>\r\n<CONFIG>\r\n  <note v=\"" + filler +
                                 "\"/>\r\n  <root Color=\"#123456\"/>\r\n</CONFIG>\r\n";
    const std::string written = readBytes(kFile);
    // The sizes are compared on their own first, so that a truncated result shows as two numbers.
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected); // not printed: megabytes of filler
}

TEST_F(Store, UnchangedWriteLeavesTheFileAlone) {
    // Deliberately not in the written form: a rewrite would show in the bytes, too.
    const std::string original = "<CONFIG><root Color='#FF6600' WinPosX='12'/></CONFIG>";
    writeBytes(kFile, original);
    const FileStamp before = ageAndStamp(kFile);
    store.writeString("Color", "#FF6600");
    store.writeInteger("WinPosX", 12);
    store.restore();
    store.save();
    EXPECT_TRUE(stamp(kFile) == before);
    EXPECT_EQ(readBytes(kFile), original);

    // Replacing keeps the permissions (on Windows, a writable file stays writable).
    ASSERT_EQ(::chmod(kFile, 0640), 0);
    struct stat st {};
    ASSERT_EQ(::stat(kFile, &st), 0);
    // Masks off the file type and keeps the permission bits. They are read back instead of assumed
    // to be 0640, because Windows stores less than that.
    const auto mode = st.st_mode & 07777;
    store.writeString("Color", "#FF6601");
    // The aged stamp from above still serves here, since chmod does not touch the modification
    // time.
    EXPECT_FALSE(stamp(kFile) == before);
    EXPECT_EQ(readBytes(kFile), root("Color=\"#FF6601\" WinPosX=\"12\""));
    ASSERT_EQ(::stat(kFile, &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_TRUE(test::otherEntries(".", kFile).empty());
}

// The first half changes the file behind the store's back, and the next read must see it, so no
// parsed document may be kept between calls. The second half changes the working directory, so the
// store must not fix its path when it is constructed either.
TEST_F(Store, EveryOperationReadsTheFileAfreshFromTheCurrentFolder) {
    store.rewrite({{"Color", "#111111"}});
    EXPECT_EQ(store.readString("Color", ""), "#111111");
    writeBytes(kFile, root("Color=\"#222222\""));
    EXPECT_EQ(store.readString("Color", ""), "#222222");

    std::filesystem::create_directory("elsewhere");
    std::filesystem::current_path("elsewhere");
    // The default shows that the file in the parent folder is no longer the one being read.
    EXPECT_EQ(store.readString("Color", "none"), "none");
    store.writeString("Color", "#333333");
    std::filesystem::current_path("..");
    EXPECT_EQ(store.readString("Color", ""), "#222222");
    EXPECT_EQ(readBytes("elsewhere/lumidrop.cfg"), root("Color=\"#333333\""));
}

TEST_F(Store, ReadFailuresReachEveryOperationAndLeaveNothingBehind) {
    const struct {
        std::string content;
        std::string message;
    } cases[] = {
        {"", "In 'file:lumidrop.cfg' (line 1 pos 1): Root element is missing"},
        {"<?xml version=\"1.0\"?>\r\n",
         "In 'file:lumidrop.cfg' (line 2 pos 1): Root element is missing"},
        {"<CONFIG>\r\n<root Color=\"#000000\">\r\n</CONFIG>\r\n",
         "In 'file:lumidrop.cfg' (line 3 pos 3): mismatched tag"},
        {"<config><root Color=\"#123456\"/></config>", "XML file has wrong root element name"},
        {"<root Color=\"#123456\"/>", "XML file has wrong root element name"},
    };
    for (const auto& c : cases) {
        writeBytes(kFile, c.content);
        // A new store for each case, because the restored mark must still be unset when the failed
        // restore is checked.
        SettingsStore fresh;
        EXPECT_EQ(failure([&] { fresh.restore(); }), c.message);
        EXPECT_FALSE(fresh.restored());
        EXPECT_EQ(failure([&] { fresh.readString("Color", ""); }), c.message);
        EXPECT_EQ(failure([&] { fresh.readInteger("WinPosX", 1); }), c.message);
        EXPECT_EQ(failure([&] { fresh.writeString("Color", "#FFFFFF"); }), c.message);
        EXPECT_EQ(readBytes(kFile), c.content); // the failed write touched nothing

        // The same object reads the repaired file, so a parse failure must leave no state that
        // spoils a later call.
        writeBytes(kFile, root("Color=\"#ABCDEF\""));
        EXPECT_EQ(fresh.readString("Color", ""), "#ABCDEF");
    }

    // The address uses the name as given, with backslashes turned into slashes. On Windows
    // the backslash separates a folder.
    std::filesystem::create_directory("a");
    // Outside Windows this is one file whose name contains a backslash, in the scratch folder
    // itself.
    writeBytes("a\\b.cfg", "");
    store.fileName = "a\\b.cfg";
    EXPECT_EQ(failure([&] { store.restore(); }),
              "In 'file:a/b.cfg' (line 1 pos 1): Root element is missing");
}

// Save skips its work when the store is active but was never restored. An inactive store, or one
// with the mark set, parses the file, and the malformed content makes that visible as a failure.
TEST_F(Store, RestoreAndSaveFollowActiveAndTheRestoredMark) {
    writeBytes(kFile, "not xml");
    store.active = false;
    store.restore(); // inactive: does not even look
    EXPECT_FALSE(store.restored());
    EXPECT_NE(failure([&] { store.save(); }), "(no failure)"); // but Save still parses

    store.active = true;
    store.save(); // active and never restored: nothing happens
    writeBytes(kFile, root(""));
    store.restore();
    EXPECT_TRUE(store.restored());
    writeBytes(kFile, "not xml");
    EXPECT_EQ(failure([&] { store.restore(); }),
              "In 'file:lumidrop.cfg' (line 1 pos 1): syntax error");
    EXPECT_TRUE(store.restored()); // a failed Restore keeps the mark as it was
    // The mark from the earlier successful restore is still set, so this save goes on to the file
    // and fails on it.
    EXPECT_NE(failure([&] { store.save(); }), "(no failure)");
}

// For reading, a folder under the file's name counts as a missing file and yields defaults.
// Writing must fail and leave the folder in place, even for a value equal to the default used in
// the read above.
TEST_F(Store, FolderInPlaceOfTheFile) {
    std::filesystem::create_directory(kFile);
    store.restore();
    EXPECT_EQ(store.readString("Color", "#000000"), "#000000");
    EXPECT_EQ(store.readInteger("WinPosX", 200), 200);
    const std::string create = "Unable to create file \"lumidrop.cfg\"";
    EXPECT_EQ(failure([&] { store.writeString("Color", "#000000"); }), create);
    EXPECT_EQ(failure([&] { store.rewrite(closeDefaults()); }), create);
    EXPECT_TRUE(std::filesystem::is_directory(kFile));
    EXPECT_TRUE(test::otherEntries(".", kFile).empty());
}

// A store that replaces the file by a new one would need write access to the folder alone, so the
// missing write bit on the file has to be checked separately. Calls that change nothing succeed,
// because they never reach the point of writing.
TEST_F(Store, ReadOnlyFileIsNeverReplaced) {
    store.rewrite(closeDefaults());
    ASSERT_EQ(::chmod(kFile, 0444), 0); // no write bit: read-only for root as well
    const FileStamp before = ageAndStamp(kFile);
    const std::string create = "Unable to create file \"lumidrop.cfg\"";

    store.restore();
    EXPECT_EQ(store.readString("Color3", ""), "#FF6600");
    store.rewrite(closeDefaults()); // nothing changes, so nothing has to be written
    store.writeString("Color", "#000000");

    test::KeyValues changed = closeDefaults();
    changed.back().second = "#FFFFFF";
    EXPECT_EQ(failure([&] { store.rewrite(changed); }), create);
    EXPECT_EQ(failure([&] { store.writeString("Color", "#FFFFFF"); }), create);
    // Reading an absent key with an empty default gives the same text as a stored empty value, yet
    // adding the attribute is a change and has to fail.
    EXPECT_EQ(failure([&] { store.writeString("NewKey", ""); }), create);
    // The key appears twice and just the first value matches the file; this must still count as a
    // change.
    EXPECT_EQ(failure([&] {
                  store.rewrite({{"Color", "#000000"}, {"Color", "#000001"}});
              }),
              create);

    EXPECT_TRUE(stamp(kFile) == before);
    EXPECT_EQ(readBytes(kFile), kDefaultFile);
    EXPECT_TRUE(test::otherEntries(".", kFile).empty());

    // The old document is still parsed first, so its own faults come first.
    ASSERT_EQ(::chmod(kFile, 0644), 0);
    writeBytes(kFile, "<CONFIG>");
    ASSERT_EQ(::chmod(kFile, 0444), 0);
    // The eight characters of the opening tag are read and the input ends at pos 9. The read-only
    // file makes the difference: a writable malformed file is simply replaced by rewrite.
    EXPECT_EQ(failure([&] { store.rewrite(closeDefaults()); }),
              "In 'file:lumidrop.cfg' (line 1 pos 9): no element found");
}

// A rewrite builds the new file from the given pairs alone, so it can recover from content that
// makes writeString fail.
TEST_F(Store, RewriteReplacesAMalformedFile) {
    writeBytes(kFile, "<CONFIG><root");
    store.rewrite(closeDefaults());
    EXPECT_EQ(readBytes(kFile), kDefaultFile);
}

TEST_F(Store, ExternalEntitiesAreNeverLoaded) {
    writeBytes("secret.txt", "SECRET");
    writeBytes(kFile, "<?xml version=\"1.0\"?><!DOCTYPE CONFIG [<!ENTITY s SYSTEM \"secret.txt\">]>"
                      "<CONFIG><root Color=\"#000000\">&s;</root></CONFIG>");
    // The write sends the parsed document back to disk with the entity reference inside root. Had
    // the parser loaded the entity, the text of the other file would now be in the settings file.
    store.writeString("Color", "#FFFFFF");
    EXPECT_EQ(readBytes(kFile).find("SECRET"), std::string::npos) << readBytes(kFile);
    EXPECT_EQ(store.readString("Color", ""), "#FFFFFF");
}

TEST_F(Store, BillionLaughsFailsWithTheParseMessage) {
    std::string doc = "<!DOCTYPE CONFIG [<!ENTITY a \"lollollollollollollol\">";
    std::string previous = "a";
    // Nine levels, b to j, each refer ten times to the one before, so expanding j would give 10^9
    // copies of a from a document of a few hundred bytes. The parser has to stop on its
    // amplification limit instead of using up memory.
    for (char name = 'b'; name <= 'j'; ++name) {
        doc += std::string("<!ENTITY ") + name + " \"";
        for (int k = 0; k < 10; ++k)
            doc += "&" + previous + ";";
        doc += "\">";
        previous = std::string(1, name);
    }
    writeBytes(kFile, doc + "]>\n<CONFIG><root Color=\"&j;\"/></CONFIG>");
    const std::string message = failure([&] { store.readString("Color", ""); });
    EXPECT_EQ(message.rfind("In 'file:lumidrop.cfg' (line 2 pos ", 0), 0u) << message;
    EXPECT_NE(message.find("): limit on input amplification factor"), std::string::npos) << message;
}

TEST_F(Store, UnreadableFileAndUnwritableFolder) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows keeps who may read a file or write a folder in access lists, "
                    "which a test cannot set up for an unprivileged user";
#else
    // Permission bits only bind an unprivileged user, so the checks run as one.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    store.rewrite(closeDefaults());
    // No permission bit is left, so an unprivileged process cannot open the file. The store must
    // report that and not treat the file as missing, which would silently yield defaults.
    ASSERT_EQ(::chmod(kFile, 0), 0);
    EXPECT_EQ(test::runUnprivileged([] {
                  SettingsStore s;
                  return failure([&] { s.readString("Color", ""); });
              }),
              "Unable to open file \"lumidrop.cfg\"");

    // A writable file in a folder that cannot take the temporary file stays as it is.
    ASSERT_EQ(::chmod(kFile, 0666), 0);
    // The file itself is writable for everyone now, so the folder is the one obstacle. Writing the
    // file in place would succeed here, but the store must fail instead, because an interrupted
    // write in place could lose the old content.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    EXPECT_EQ(test::runUnprivileged([] {
                  SettingsStore s;
                  const std::string message = failure([&] { s.rewrite({{"Color", "#FFFFFF"}}); });
                  // The child hands back a single string, so the error and the value still
                  // readable after it are joined by a bar.
                  return message + "|" + s.readString("Color", "");
              }),
              "Unable to create file \"lumidrop.cfg\"|#000000");
    EXPECT_EQ(readBytes(kFile), kDefaultFile);
    EXPECT_TRUE(test::otherEntries(".", kFile).empty());
#endif
}

// A second name of the settings file keeps the old content: the close replaces the name it
// saves under, and never writes the file behind it in place. On Windows that is all a link
// gets: the name itself is replaced (a hard link here, since Wine makes no symbolic ones).
TEST_F(Store, HardLinkedFileIsReplacedUnderItsOwnName) {
    // Both names lead to the same file at first. After the rewrite kFile names a new file, and the
    // name in dotfiles still leads to the old content; a write in place would have changed both.
    std::filesystem::create_directory("dotfiles");
    const std::string old = root("Color=\"#123456\"");
    writeBytes("dotfiles/lumidrop.cfg", old);
    std::filesystem::create_hard_link("dotfiles/lumidrop.cfg", kFile);
    EXPECT_EQ(store.readString("Color", ""), "#123456");

    store.rewrite(closeDefaults());
    EXPECT_EQ(readBytes(kFile), kDefaultFile);
    EXPECT_EQ(readBytes("dotfiles/lumidrop.cfg"), old);
    EXPECT_EQ(test::otherEntries(".", kFile), std::vector<std::string>{"dotfiles"});
    EXPECT_EQ(test::otherEntries("dotfiles", "lumidrop.cfg"), std::vector<std::string>{});
}

#ifndef _WIN32
// A settings file kept elsewhere (a dotfiles folder) and linked into the working directory.
class LinkedStore : public Store {
protected:
    // Runs after the fixture is constructed, so the folder is created inside the scratch folder.
    void SetUp() override { std::filesystem::create_directory("dotfiles"); }

    static std::string linkText() { return std::filesystem::read_symlink(kFile).string(); }
    // symlink_status looks at the link itself, whereas status would follow it and describe the
    // target.
    static bool isLink() {
        return std::filesystem::is_symlink(std::filesystem::symlink_status(kFile));
    }
};

TEST_F(LinkedStore, CloseReplacesTheTargetAndKeepsTheLink) {
    writeBytes("dotfiles/lumidrop.cfg", root("Color=\"#123456\" Other=\"x\""));
    ASSERT_EQ(::chmod("dotfiles/lumidrop.cfg", 0600), 0);
    // A chain of two links, the second one relative to its own folder.
    std::filesystem::create_symlink("lumidrop.cfg", "dotfiles/current.cfg");
    // The chain runs from lumidrop.cfg to dotfiles/current.cfg to dotfiles/lumidrop.cfg. Taken
    // relative to the working directory, the second link would point back to the first and never
    // reach the file.
    std::filesystem::create_symlink("dotfiles/current.cfg", kFile);
    const FileStamp before = ageAndStamp("dotfiles/lumidrop.cfg");

    store.restore();
    EXPECT_EQ(store.readString("Color", ""), "#123456");
    store.rewrite(closeDefaults());

    EXPECT_TRUE(isLink());
    EXPECT_EQ(linkText(), "dotfiles/current.cfg");
    EXPECT_TRUE(
        std::filesystem::is_symlink(std::filesystem::symlink_status("dotfiles/current.cfg")));
    EXPECT_EQ(readBytes("dotfiles/lumidrop.cfg"), kDefaultFile);
    EXPECT_FALSE(stamp("dotfiles/lumidrop.cfg") == before); // replaced, not written in place
    struct stat st {};
    ASSERT_EQ(::stat("dotfiles/lumidrop.cfg", &st), 0);
    // The replacement is a new file, so the narrow mode of the old target has to be carried over
    // to it.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_TRUE(test::otherEntries(".", kFile).size() == 1); // "dotfiles" only
    // The target's folder must be free of leftovers as well; current.cfg is the link made above.
    EXPECT_EQ(test::otherEntries("dotfiles", "lumidrop.cfg"),
              std::vector<std::string>{"current.cfg"});

    // A single changing write goes through the link the same way.
    store.writeString("Color", "#ABCDEF");
    EXPECT_TRUE(isLink());
    EXPECT_EQ(store.readString("Color", ""), "#ABCDEF");
    EXPECT_NE(readBytes("dotfiles/lumidrop.cfg").find("Color=\"#ABCDEF\""), std::string::npos);
}

TEST_F(LinkedStore, LinkThatLeadsNowhereFailsAndStays) {
    const std::string create = "Unable to create file \"lumidrop.cfg\"";
    // Three dead ends: a missing file in an existing folder, a missing folder, and a link that
    // points to itself.
    for (const char* target : {"dotfiles/missing.cfg", "missing-folder/lumidrop.cfg", kFile}) {
        SCOPED_TRACE(target);
        // Removes the link of the previous round and not its target; in the first round there is
        // nothing to remove, which is no error.
        std::filesystem::remove(kFile);
        std::filesystem::create_symlink(target, kFile);
        store.restore(); // nothing to read: every key has its default
        EXPECT_EQ(store.readString("Color", "#000000"), "#000000");
        EXPECT_EQ(failure([&] { store.rewrite(closeDefaults()); }), create);
        EXPECT_EQ(failure([&] { store.writeString("Color", "#FFFFFF"); }), create);
        EXPECT_TRUE(isLink());
        EXPECT_EQ(linkText(), target);
        // The failed writes must not have created the missing target behind the link.
        EXPECT_TRUE(test::otherEntries("dotfiles", "").empty());
        EXPECT_EQ(test::otherEntries(".", kFile), std::vector<std::string>{"dotfiles"});
    }
}

TEST_F(LinkedStore, LinkToAReadOnlyFileOrIntoAnUnwritableFolderLosesNothing) {
    const std::string create = "Unable to create file \"lumidrop.cfg\"";
    writeBytes("dotfiles/lumidrop.cfg", kDefaultFile);
    std::filesystem::create_symlink("dotfiles/lumidrop.cfg", kFile);
    test::KeyValues changed = closeDefaults();
    changed[2].second = "#FFFFFF";

    ASSERT_EQ(::chmod("dotfiles/lumidrop.cfg", 0444), 0);
    store.rewrite(closeDefaults()); // nothing changes, nothing to write
    // The write bit that counts is the target's, reached through the link, so a changing rewrite
    // fails as it does for a plain read-only file.
    EXPECT_EQ(failure([&] { store.rewrite(changed); }), create);
    EXPECT_EQ(readBytes("dotfiles/lumidrop.cfg"), kDefaultFile);

    // Folder permissions only bind an unprivileged user, so that part runs as one.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    ASSERT_EQ(::chmod("dotfiles/lumidrop.cfg", 0666), 0);
    // The file is writable but the folder that holds it takes no new entries. The scratch folder
    // is open to everyone, so a store that put its new file beside the link would get further than
    // it should.
    ASSERT_EQ(::chmod("dotfiles", 0555), 0);
    EXPECT_EQ(test::runUnprivileged([&] {
                  SettingsStore s;
                  return failure([&] { s.rewrite(changed); }) + "|" + s.readString("Color", "");
              }),
              create + "|#000000");
    // Gives the folder its write permission back before the checks that nothing in it was replaced
    // or left over.
    ASSERT_EQ(::chmod("dotfiles", 0755), 0);
    EXPECT_TRUE(isLink());
    EXPECT_EQ(readBytes("dotfiles/lumidrop.cfg"), kDefaultFile);
    EXPECT_TRUE(test::otherEntries("dotfiles", "lumidrop.cfg").empty());
}
#endif
