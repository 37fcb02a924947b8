#include "XmlDocument.hpp"

#include "SettingsError.hpp"

#include <expat.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <random>

namespace lumidrop {

namespace {

bool isBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(),
                       [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; });
}

// expat's ISO-8859-1 decoder lets U+00AA, U+00B5 and U+00BA into names although they are no
// XML name characters; from UTF-8 or UTF-16 it rejects them. Such a file would be written back
// as UTF-8 that no longer reads, so it is refused on reading as well.
bool hasLatin1OnlyNameCharacter(const XML_Char* name) {
    const std::string_view s(name);
    return s.find("\xC2\xAA") != s.npos || s.find("\xC2\xB5") != s.npos ||
           s.find("\xC2\xBA") != s.npos;
}

bool isUtf8Name(const XML_Char* encoding) {
    const std::string_view s(encoding);
    return s.size() == 5 && (s[0] | 0x20) == 'u' && (s[1] | 0x20) == 't' && (s[2] | 0x20) == 'f' &&
           s[3] == '-' && s[4] == '8';
}

// The place of the first UTF-16 high surrogate that no low surrogate follows, or npos. expat
// takes such a unit and the one after it for a pair and reads a character that is not in the
// file; XML makes an encoding error fatal. UTF-16 as expat tells it: by the byte-order mark, or
// without one by a zero byte among the first two (big-endian when it is the first). A surrogate
// cut off by the end of input is expat's own to report.
struct BrokenUnit {
    std::size_t offset = std::string_view::npos;
    XML_Size line = 1, column = 0;
};

BrokenUnit firstUnpairedHighSurrogate(std::string_view bytes) {
    BrokenUnit broken;
    if (bytes.size() < 2)
        return broken;
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    bool bigEndian = false;
    if ((b(0) == 0xFE && b(1) == 0xFF) || b(0) == 0)
        bigEndian = true;
    else if (!((b(0) == 0xFF && b(1) == 0xFE) || b(1) == 0))
        return broken;
    const auto unit = [&](std::size_t i) -> unsigned {
        return bigEndian ? b(i) << 8 | b(i + 1) : b(i + 1) << 8 | b(i);
    };
    const auto isLow = [](unsigned u) { return u >= 0xDC00 && u <= 0xDFFF; };
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 2) {
        const unsigned u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (!isLow(unit(i + 2))) {
                broken.offset = i;
                return broken;
            }
            i += 2;
            ++broken.column;
        } else if (u == '\r' || u == '\n') {
            if (u == '\r' && unit(i + 2) == '\n')
                i += 2;
            ++broken.line;
            broken.column = 0;
        } else {
            ++broken.column; // the byte-order mark too, as expat counts it
        }
    }
    return broken;
}

// Builds the tree from expat's callbacks. Callbacks run inside C code, so nothing may be
// thrown through them: a failure is kept and the parser stopped.
struct TreeBuilder {
    XML_Parser parser = nullptr;
    std::vector<XmlElement> open; // open[0] is the document element once it has started
    std::vector<std::string> pendingText;
    bool sawRoot = false;
    bool utf8Bom = false;
    // A fault expat lets through, found by a callback: its code and where the construct starts.
    XML_Error ownError = XML_ERROR_NONE;
    XML_Size badLine = 0, badColumn = 0;
    // expat may still deliver a callback or two after being stopped; they are ignored.
    bool stopped = false;
    XmlElement root;
    std::exception_ptr failure;

    void stop() {
        stopped = true;
        XML_StopParser(parser, XML_FALSE);
    }

    void fail() {
        failure = std::current_exception();
        stop();
    }

    void reject(XML_Error code) {
        ownError = code;
        badLine = XML_GetCurrentLineNumber(parser);
        badColumn = XML_GetCurrentColumnNumber(parser);
        stop();
    }

    // expat lets a declaration switch a file that starts with the UTF-8 byte-order mark to
    // another single-byte encoding and decodes it as that; XML makes the mismatch fatal.
    static void onXmlDecl(void* data, const XML_Char*, const XML_Char* encoding, int) {
        auto* self = static_cast<TreeBuilder*>(data);
        if (self->utf8Bom && encoding != nullptr && !isUtf8Name(encoding))
            self->reject(XML_ERROR_INCORRECT_ENCODING);
    }

    void flushText() {
        std::string& text = pendingText.back();
        if (!text.empty() && !isBlank(text))
            open.back().children.push_back(XmlElement::textNode(std::move(text)));
        text.clear();
    }

    static void onStart(void* data, const XML_Char* name, const XML_Char** atts) {
        auto* self = static_cast<TreeBuilder*>(data);
        if (self->stopped)
            return;
        try {
            bool bad = hasLatin1OnlyNameCharacter(name);
            std::size_t count = 0;
            for (const XML_Char** a = atts; a[0] != nullptr; a += 2, ++count)
                bad = bad || hasLatin1OnlyNameCharacter(a[0]);
            if (bad) {
                self->reject(XML_ERROR_INVALID_TOKEN);
                return;
            }
            if (!self->open.empty())
                self->flushText();
            XmlElement element;
            element.name = name;
            element.attributes.reserve(count);
            for (const XML_Char** a = atts; a[0] != nullptr; a += 2)
                element.attributes.emplace_back(a[0], a[1]);
            self->open.push_back(std::move(element));
            self->pendingText.emplace_back();
            self->sawRoot = true;
        } catch (...) {
            self->fail();
        }
    }

    static void onEnd(void* data, const XML_Char*) {
        auto* self = static_cast<TreeBuilder*>(data);
        if (self->stopped)
            return;
        try {
            self->flushText();
            XmlElement done = std::move(self->open.back());
            self->open.pop_back();
            self->pendingText.pop_back();
            if (self->open.empty())
                self->root = std::move(done);
            else
                self->open.back().children.push_back(std::move(done));
        } catch (...) {
            self->fail();
        }
    }

    static void onText(void* data, const XML_Char* s, int len) {
        auto* self = static_cast<TreeBuilder*>(data);
        if (self->stopped)
            return;
        try {
            if (!self->pendingText.empty())
                self->pendingText.back().append(s, static_cast<std::size_t>(len));
        } catch (...) {
            self->fail();
        }
    }
};

struct ParserFree {
    void operator()(XML_Parser p) const { XML_ParserFree(p); }
};

using Parser = std::unique_ptr<XML_ParserStruct, ParserFree>;

// Files this large get a parser of their own, so that the one kept below does not hold on to a
// buffer of their size.
constexpr std::size_t kKeptParserLimit = 64 * 1024;

// One parser per thread, reset for every document: the store parses the file again for every
// read and write, and creating and freeing expat's tables and buffers each time was most of
// the allocations of a parse. The hash salt, drawn once per thread, spares a call for fresh
// entropy on every document.
XML_Parser parserFor(std::size_t size, Parser& single) {
    thread_local Parser kept;
    thread_local const unsigned long salt = [] {
        std::random_device random;
        return static_cast<unsigned long>(static_cast<unsigned long long>(random()) << 32 ^
                                          random());
    }();
    Parser& parser = size <= kKeptParserLimit ? kept : single;
    if (!parser)
        parser.reset(XML_ParserCreate(nullptr));
    else if (!XML_ParserReset(parser.get(), nullptr))
        parser.reset(XML_ParserCreate(nullptr));
    if (!parser)
        throw std::bad_alloc();
    XML_SetHashSalt(parser.get(), salt);
    return parser.get();
}

void appendIndent(std::string& out, int depth) {
    out += "\r\n";
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
}

// The characters between escapes go over in runs rather than one by one. `escapeOf` gives a
// character's escape, or nullptr for one that stays as it is.
template <typename EscapeOf>
void appendEscaped(std::string& out, const std::string& value, EscapeOf escapeOf) {
    std::size_t copied = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char* escape = escapeOf(value[i]);
        if (escape == nullptr)
            continue;
        out.append(value, copied, i - copied);
        out += escape;
        copied = i + 1;
    }
    out.append(value, copied);
}

void appendAttributeValue(std::string& out, const std::string& value) {
    appendEscaped(out, value, [](char ch) -> const char* {
        switch (ch) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '"':
            return "&quot;";
        case '\t':
            return "&#x9;";
        case '\n':
            return "&#xA;";
        case '\r':
            return "&#xD;";
        default:
            return nullptr;
        }
    });
}

void appendText(std::string& out, const std::string& text) {
    appendEscaped(out, text, [](char ch) -> const char* {
        switch (ch) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '\r':
            return "&#xD;"; // a literal CR would be read back as LF
        default:
            return nullptr;
        }
    });
}

std::size_t characterCount(const std::string& utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char ch) {
        return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    }));
}

// Shorter names first; equal lengths by character codes (byte order is code-point order in
// UTF-8).
bool attributeBefore(const std::pair<std::string, std::string>* a,
                     const std::pair<std::string, std::string>* b) {
    const std::size_t la = characterCount(a->first);
    const std::size_t lb = characterCount(b->first);
    if (la != lb)
        return la < lb;
    return a->first < b->first;
}

// `flat` is set inside an element that holds text: added line breaks there would become
// part of the text when the file is read again.
void appendElement(std::string& out, const XmlElement& element, int depth, bool flat) {
    if (!flat)
        appendIndent(out, depth);
    out += '<';
    out += element.name;

    std::vector<const std::pair<std::string, std::string>*> sorted;
    sorted.reserve(element.attributes.size());
    for (const auto& attribute : element.attributes)
        sorted.push_back(&attribute);
    std::sort(sorted.begin(), sorted.end(), attributeBefore);
    for (const auto* attribute : sorted) {
        out += ' ';
        out += attribute->first;
        out += "=\"";
        appendAttributeValue(out, attribute->second);
        out += '"';
    }

    if (element.children.empty()) {
        out += "/>";
        return;
    }
    out += '>';
    const bool childrenFlat =
        flat || std::any_of(element.children.begin(), element.children.end(),
                            [](const XmlElement& child) { return child.isText(); });
    for (const auto& child : element.children) {
        if (child.isText())
            appendText(out, child.text);
        else
            appendElement(out, child, depth + 1, childrenFlat);
    }
    if (!childrenFlat)
        appendIndent(out, depth);
    out += "</";
    out += element.name;
    out += '>';
}

// The written form's size but for escapes, indents and closing tags: enough to build most
// documents without growing the string.
std::size_t sizeWithoutEscapes(const XmlElement& element) {
    std::size_t size = element.name.size() + element.text.size() + 8;
    for (const auto& [name, value] : element.attributes)
        size += name.size() + value.size() + 4;
    for (const auto& child : element.children)
        size += sizeWithoutEscapes(child);
    return size;
}

} // namespace

XmlDocument::XmlDocument(std::string rootName) {
    root_.name = std::move(rootName);
}

XmlDocument XmlDocument::parse(std::string_view bytes, const std::string& address) {
    Parser single;
    const XML_Parser parser = parserFor(bytes.size(), single);
    TreeBuilder builder;
    builder.parser = parser;
    builder.utf8Bom = bytes.substr(0, 3) == "\xEF\xBB\xBF";
    XML_SetUserData(parser, &builder);
    XML_SetElementHandler(parser, &TreeBuilder::onStart, &TreeBuilder::onEnd);
    XML_SetCharacterDataHandler(parser, &TreeBuilder::onText);
    XML_SetXmlDeclHandler(parser, &TreeBuilder::onXmlDecl);
    // No external entity handler is installed, so external entities and the external DTD
    // subset are never fetched; expat's amplification limit bounds internal expansion.
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);

    // Input up to a broken surrogate goes to expat, so that an earlier fault is still its own.
    const BrokenUnit broken = firstUnpairedHighSurrogate(bytes);
    const std::string_view readable = bytes.substr(0, broken.offset);
    const bool complete = readable.size() == bytes.size();
    constexpr std::size_t chunk = 1 << 20;
    XML_Status status = XML_STATUS_OK;
    std::size_t offset = 0;
    do {
        const std::size_t n = std::min(chunk, readable.size() - offset);
        const bool last = complete && offset + n == readable.size();
        status = XML_Parse(parser, readable.data() + offset, static_cast<int>(n),
                           last ? XML_TRUE : XML_FALSE);
        offset += n;
    } while (status == XML_STATUS_OK && offset < readable.size());
    if (status == XML_STATUS_OK && !complete && !builder.failure) {
        builder.ownError = XML_ERROR_INVALID_TOKEN;
        builder.badLine = broken.line;
        builder.badColumn = broken.column;
        status = XML_STATUS_ERROR;
    }

    if (builder.failure)
        std::rethrow_exception(builder.failure);
    if (status != XML_STATUS_OK) {
        const bool own = builder.ownError != XML_ERROR_NONE;
        const XML_Error code = own ? builder.ownError : XML_GetErrorCode(parser);
        const std::string reason = code == XML_ERROR_NO_ELEMENTS && !builder.sawRoot
                                       ? std::string("Root element is missing")
                                       : std::string(XML_ErrorString(code));
        const XML_Size line = own ? builder.badLine : XML_GetCurrentLineNumber(parser);
        const XML_Size column = own ? builder.badColumn : XML_GetCurrentColumnNumber(parser);
        throw SettingsError("In '" + address + "' (line " + std::to_string(line) + " pos " +
                            std::to_string(column + 1) + "): " + reason);
    }

    XmlDocument document(std::string{});
    document.root_ = std::move(builder.root);
    return document;
}

std::string XmlDocument::toText() const {
    std::string out;
    out.reserve(sizeWithoutEscapes(root_) + 32);
    out += "<?xml version=\"1.0\"?>";
    appendElement(out, root_, 0, false);
    out += "\r\n";
    return out;
}

} // namespace lumidrop
