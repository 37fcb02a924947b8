/*
 * Holds the XML layer to exact text: what an element tree is written as, what tree a byte string
 * is read into, and which message a faulty input gives. The write tests build trees by hand and
 * compare whole documents, while the parse tests start from raw bytes. Failures pass through a
 * helper that turns the thrown error into a string, so tables can compare one value per row.
 * UTF-16 inputs are assembled by another helper, whose pieces can be joined around deliberately
 * broken units.
 */
#include "XmlDocument.hpp"
#include "SettingsError.hpp"
#include "TestFiles.hpp"

#include <expat.h>
#include <gtest/gtest.h>

#include <string>

using namespace lumidrop;

namespace {

// Gives the message of a failed parse, or "(parsed)" for success, so a table row that unexpectedly
// succeeds shows up as a plain string mismatch. Only SettingsError is caught; another exception
// type escapes and fails the test. The name passed here is the one expected inside each message.
std::string parseError(const std::string& bytes) {
    try {
        XmlDocument::parse(bytes, "file:x.cfg");
    } catch (const SettingsError& e) {
        return e.what();
    }
    return "(parsed)";
}

XmlElement element(std::string name, std::vector<std::pair<std::string, std::string>> attributes,
                   std::vector<XmlElement> children = {}) {
    XmlElement e;
    e.name = std::move(name);
    e.attributes = std::move(attributes);
    e.children = std::move(children);
    return e;
}

} // namespace

TEST(XmlDocumentWrite, NestingIndentAndLineEnds) {
    XmlDocument doc("CONFIG");
    doc.root().children.push_back(
        element("a", {{"k", "v"}}, {element("b", {}), element("c", {{"x", "1"}, {"y", "2"}})}));
    doc.root().children.push_back(element("d", {}));
    EXPECT_EQ(doc.toText(), "<?xml version=\"1.0\"?>\r\n"
                            "<CONFIG>\r\n"
                            "  <a k=\"v\">\r\n"
                            "    <b/>\r\n"
                            "    <c x=\"1\" y=\"2\"/>\r\n"
                            "  </a>\r\n"
                            "  <d/>\r\n"
                            "</CONFIG>\r\n");
    // A root without children closes itself, just as the nested empty elements do.
    EXPECT_EQ(XmlDocument("CONFIG").toText(), "<?xml version=\"1.0\"?>\r\n<CONFIG/>\r\n");
}

TEST(XmlDocumentWrite, AttributesShortestNameFirstThenByCharacterCode) {
    XmlDocument doc("r");
    // "éé" is two characters in four bytes: it belongs before the three-letter names.
    doc.root().attributes = {{"abc", "1"}, {"b", "2"},  {"éé", "3"}, {"a", "4"},
                             {"B", "5"},   {"ab", "6"}, {"é", "7"}};
    // One-character names come first, ordered by code: B (0x42), a (0x61), b (0x62), é (0xE9). The
    // two-character names ab and éé follow, then abc. Sorting by byte length would put é next to
    // ab and éé after abc.
    EXPECT_EQ(doc.toText(), "<?xml version=\"1.0\"?>\r\n"
                            "<r B=\"5\" a=\"4\" b=\"2\" é=\"7\" ab=\"6\" éé=\"3\" abc=\"1\"/>\r\n");
}

TEST(XmlDocumentWrite, AttributeEscapesAndReadBack) {
    // Tab, line feed and carriage return have to be written as character references, because an
    // XML reader turns literal ones in an attribute into spaces and the value would not survive
    // the read back. The > and the single quote may stay bare inside a double-quoted value.
    const std::string value = "a&b<c>d\"e'f\tg\nh\ri ü€😀";
    XmlDocument doc("r");
    doc.root().attributes = {{"v", value}};
    const std::string text = doc.toText();
    EXPECT_EQ(text, "<?xml version=\"1.0\"?>\r\n"
                    "<r v=\"a&amp;b&lt;c>d&quot;e'f&#x9;g&#xA;h&#xD;i ü€😀\"/>\r\n");
    EXPECT_EQ(*XmlDocument::parse(text, "file:x").root().findAttribute("v"), value);
}

TEST(XmlDocumentParse, BlankRunsDroppedTextKeptAndStableOnRewrite) {
    const std::string input = "<CONFIG>\n  <a>\n\t<b/>  </a>\r\n"
                              "<t>one &amp; <i>two</i> three ]]&gt;\r</t>\n</CONFIG>";
    const XmlDocument doc = XmlDocument::parse(input, "file:x");
    const XmlElement& root = doc.root();
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(root.children[0].children.size(), 1u); // only <b/>, no blank text nodes
    const XmlElement& t = root.children[1];
    // Expat may deliver one run of text in several calls, for example around &amp;. A count of
    // three holds only if those pieces are joined: text, the i element, text.
    ASSERT_EQ(t.children.size(), 3u);
    EXPECT_EQ(t.children[0].text, "one & ");
    EXPECT_EQ(t.children[1].name, "i");
    // The lone carriage return in the input arrives as a line feed, since XML readers normalise
    // literal line ends.
    EXPECT_EQ(t.children[2].text, " three ]]>\n");

    // Text content must not gain indentation each time the file is rewritten.
    const std::string once = doc.toText();
    // Writing is compared with a second round, not with the input: the first write may change the
    // layout, but from then on the text must stay the same.
    EXPECT_EQ(XmlDocument::parse(once, "file:x").toText(), once);
    // The > after ]] must be escaped again, because XML forbids a bare ]]> in text. The kept line
    // feed stays a single \n, unlike the \r\n the writer puts between elements.
    EXPECT_NE(once.find("<t>one &amp; <i>two</i> three ]]&gt;\n</t>"), std::string::npos) << once;
}

struct EncodingCase {
    // Also becomes the suffix of the test name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    std::string bytes;
};

// Found by GoogleTest through the parameter's type; without it a failure would print the raw bytes
// of the struct.
void PrintTo(const EncodingCase& c, std::ostream* os) {
    *os << c.name;
}

class XmlDocumentEncoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(XmlDocumentEncoding, ReadsAsUtf8) {
    const XmlDocument doc = XmlDocument::parse(GetParam().bytes, "file:x");
    EXPECT_EQ(doc.root().name, "CONFIG");
    // Stops the test here if the attribute is absent, since the next line dereferences the
    // pointer.
    ASSERT_NE(doc.root().findAttribute("v"), nullptr);
    EXPECT_EQ(*doc.root().findAttribute("v"), "Grün");
}

namespace {

// Encodes ASCII text as UTF-16 behind a byte-order mark. A ~ in the text stands for ü, because a ü
// in the source literal is two UTF-8 bytes and the loop would widen each of them into a character
// of its own.
std::string utf16(const std::string& ascii, bool bigEndian, const std::string& extra = {}) {
    std::string out = bigEndian ? std::string("\xFE\xFF") : std::string("\xFF\xFE");
    const auto put = [&](char16_t c) {
        // For ü, U+00FC, hi is 00 and lo is FC: big-endian output is 00 FC, little-endian FC 00.
        const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    for (char c : ascii) {
        if (c == '~')
            for (char16_t u : std::u16string(u"ü"))
                put(u);
        else
            put(static_cast<unsigned char>(c));
    }
    out += extra;
    return out;
}

} // namespace

// Each row spells the same document, so one test body serves them all. Without a mark or a
// declared encoding the bytes count as UTF-8; a mark alone is enough for UTF-16; in the Latin-1
// row the single byte FC must come out as the two UTF-8 bytes of ü.
INSTANTIATE_TEST_SUITE_P(
    Table, XmlDocumentEncoding,
    ::testing::Values(
        EncodingCase{"utf8", "<?xml version=\"1.0\"?><CONFIG v=\"Grün\"/>"},
        EncodingCase{"utf8_bom", "\xEF\xBB\xBF<CONFIG v=\"Grün\"/>"},
        EncodingCase{"utf8_bom_declared",
                     "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><CONFIG v=\"Grün\"/>"},
        EncodingCase{"utf16le_bom",
                     utf16("<?xml version=\"1.0\"?>\r\n<CONFIG v=\"Gr~n\"/>", false)},
        EncodingCase{"utf16be_bom", utf16("<CONFIG v=\"Gr~n\"/>", true)},
        EncodingCase{"latin1_declared",
                     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><CONFIG v=\"Gr\xFCn\"/>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(XmlDocumentParse, FailureMessages) {
    // The wording is taken from expat, so only the position is fixed here. It is 2, not 1, because
    // the byte-order mark counts as a column.
    const std::string wrongEncoding = std::string("In 'file:x.cfg' (line 1 pos 2): ") +
                                      XML_ErrorString(XML_ERROR_INCORRECT_ENCODING);
    // Lines and positions count from 1, and \r\n ends one line. The position is where expat places
    // the fault: the name in a mismatched end tag (two spaces, <root> and </ put it at 11), the
    // second of two equal attributes, or the encoding's value. For a bad Latin-1 name character it
    // is the start of the tag, not the character.
    const struct {
        std::string input;
        std::string message;
    } cases[] = {
        {"", "In 'file:x.cfg' (line 1 pos 1): Root element is missing"},
        {"<?xml version=\"1.0\"?>\r\n<!-- nothing -->\r\n",
         "In 'file:x.cfg' (line 3 pos 1): Root element is missing"},
        {"<CONFIG>\r\n  <root></CONFIG>", "In 'file:x.cfg' (line 2 pos 11): mismatched tag"},
        {"<CONFIG>", "In 'file:x.cfg' (line 1 pos 9): no element found"},
        {"<CONFIG/>junk", "In 'file:x.cfg' (line 1 pos 10): junk after document element"},
        {"<CONFIG a=\"1\" a=\"2\"/>", "In 'file:x.cfg' (line 1 pos 15): duplicate attribute"},
        // Not name characters, though expat's ISO-8859-1 decoder lets them through; the
        // file would be written back as UTF-8 that does not read.
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<CONFIG><root "
         "Color\xB5=\"1\"/></CONFIG>",
         "In 'file:x.cfg' (line 2 pos 9): not well-formed (invalid token)"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><CONFIG><x\xAA/></CONFIG>",
         "In 'file:x.cfg' (line 1 pos 52): not well-formed (invalid token)"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><CONFIG\xBA/>",
         "In 'file:x.cfg' (line 1 pos 44): not well-formed (invalid token)"},
        {"<?xml version=\"1.0\" encoding=\"KOI8-R\"?><CONFIG/>",
         "In 'file:x.cfg' (line 1 pos 31): unknown encoding"},
        // The byte-order mark says UTF-8; a declaration of anything else is a contradiction,
        // which expat reports in its own words.
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><CONFIG v=\"Gr\xC3\xBCn\"/>",
         wrongEncoding},
        {"\xEF\xBB\xBF<?xml version='1.0' encoding='US-ASCII'?><CONFIG/>", wrongEncoding},
        // Names as long as "UTF-8".
        {"\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-7'?><CONFIG/>", wrongEncoding},
        {"\xEF\xBB\xBF<?xml version='1.0' encoding='UCS-2'?><CONFIG/>", wrongEncoding},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseError(c.input), c.message) << c.input;
}

// expat takes a high surrogate and whatever unit follows it for a pair, and would read a
// character that is not in the file.
TEST(XmlDocumentParse, Utf16HighSurrogateWithoutLowOneFails) {
    // Drops the two mark bytes that utf16 puts in front, so the piece can continue a document or
    // begin one without a mark.
    const auto be = [](const std::string& ascii) { return utf16(ascii, true).substr(2); };
    const auto le = [](const std::string& ascii) { return utf16(ascii, false).substr(2); };
    const std::string invalid = "not well-formed (invalid token)";
    // The broken unit is DB4E, a high surrogate, followed by an ordinary character. A mark adds
    // one column on the first line only: the a in the first row is character 12, the bad unit 13,
    // the report 14. A valid pair counts as one column. Literals containing a zero byte need an
    // explicit length, or the string would end there.
    const struct {
        std::string input;
        std::string message;
    } cases[] = {
        {utf16("<CONFIG v=\"a", true) + "\xDB\x4E" + be("b\"/>"),
         "In 'file:x.cfg' (line 1 pos 14): " + invalid},
        {utf16("<?xml version=\"1.0\"?>\r\n<CONFIG>", false) + "\x4E\xDB" + le("x</CONFIG>"),
         "In 'file:x.cfg' (line 2 pos 9): " + invalid},
        // After the document element too, where nothing else would stop the reading.
        {utf16("<CONFIG/>\n<!-- ", true) + "\xDB\x4E" + be("x -->"),
         "In 'file:x.cfg' (line 2 pos 6): " + invalid},
        // Without a byte-order mark, and after a valid pair on the same line.
        {be("<CONFIG v=\"") + std::string("\xD8\x3D\xDE\x00\xD8\x3D", 6) + be("\"/>"),
         "In 'file:x.cfg' (line 1 pos 13): " + invalid},
        // Without a byte-order mark, starting with a line break: still UTF-16 to expat.
        {le("\n<CONFIG v=\"") + "\x4E\xDB" + le("x\"/>"),
         "In 'file:x.cfg' (line 2 pos 12): " + invalid},
        // A fault before it is reported as before.
        {utf16("<CONFIG a=\"1\" a=\"2\">", true) + "\xDB\x4E" + be("x</CONFIG>"),
         "In 'file:x.cfg' (line 1 pos 16): duplicate attribute"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseError(c.input), c.message);
    // The counterpart that must succeed: D83D DE00 is a proper pair for U+1F600 and is read as its
    // four UTF-8 bytes.
    const XmlDocument pair = XmlDocument::parse(
        utf16("<CONFIG v=\"", true) + std::string("\xD8\x3D\xDE\x00", 4) + be("\"/>"), "x");
    EXPECT_EQ(*pair.root().findAttribute("v"), "\xF0\x9F\x98\x80");
}

TEST(XmlDocumentParse, EveryTruncationOfTheDefaultFileFails) {
    const std::string& full = test::kDefaultFile;
    // The last two bytes are the final line break; without them the document is complete.
    for (std::size_t n = 0; n + 2 < full.size(); ++n) {
        // An input cut anywhere, from nothing at all up to just before the final >, must end in a
        // SettingsError that carries a position. Which fault it is depends on the cut, so only the
        // start of the message is compared.
        const std::string message = parseError(full.substr(0, n));
        EXPECT_EQ(message.rfind("In 'file:x.cfg' (line ", 0), 0u) << n << ": " << message;
    }
    EXPECT_EQ(parseError(full.substr(0, full.size() - 2)), "(parsed)");
}

// Each entity is ten copies of the one before, so e9 would expand to 12 characters times 10 to the
// 9th, twelve thousand million, from a few hundred bytes of input. The parse has to stop at
// expat's amplification limit instead of building that value.
TEST(XmlDocumentParse, EntityExpansionIsBounded) {
    std::string dtd = "<!DOCTYPE CONFIG [<!ENTITY e0 \"lollollollol\">";
    for (int i = 1; i <= 9; ++i) {
        dtd += "<!ENTITY e" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k)
            dtd += "&e" + std::to_string(i - 1) + ";";
        dtd += "\">";
    }
    const std::string message = parseError(dtd + "]><CONFIG><root Color=\"&e9;\"/></CONFIG>");
    // The column where the limit trips is left open; the line and the reason are checked.
    EXPECT_EQ(message.rfind("In 'file:x.cfg' (line 1 pos ", 0), 0u) << message;
    EXPECT_NE(
        message.find("): limit on input amplification factor (from DTD and entities) breached"),
        std::string::npos)
        << message;
}
