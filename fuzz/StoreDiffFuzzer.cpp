// The settings store's reader against a second, independent XML parser, libxml2. Every
// document the store accepts must be well-formed for libxml2 too, and must give the same tree:
// the same elements, the same attributes with the same values, the same text; so must the
// store's own written form of it. Every key the store reads must read the same as libxml2
// has it. Where the two parsers judge the same bytes differently on purpose, the difference is
// named (the table in docs/settings-store.md): storeOnlyRefusal, libxmlOnlyRefusal, and the
// input classes passed over in knownDifference and usesNamespaces. Nothing is repaired
// before the judgement: each parser sees the very bytes of the input.
//
// libxml2 is given the encoding a byte-order mark names, as XML says it decides; left to
// itself it lets a declaration contradict the mark, as expat did.
#include "BrokenUtf16.hpp"
#include "FuzzScratch.hpp"
#include "SettingsError.hpp"
#include "SettingsStore.hpp"
#include "XmlDocument.hpp"

#include <expat.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::array<const char*, 13> kKeys = {
    "WinPosX", "WinPosY", "Color",  "Color1", "Color2", "Color3",  "Color4",
    "Color5",  "Color6",  "Color7", "Color8", "Color9", "Color10",
};

[[noreturn]] void fault(const std::string& what) {
    std::fprintf(stderr, "store and libxml2 disagree: %s\n", what.c_str());
    std::abort();
}

// ---- What the two parsers are not meant to agree on ---------------------------------------

// The input's ASCII as a single-byte view: NUL bytes dropped, so that UTF-16 reads too.
std::string asciiView(std::string_view bytes) {
    std::string ascii;
    for (char ch : bytes)
        if (ch != '\0')
            ascii += ch;
    return ascii;
}

// The version the XML declaration names, if there is one.
std::optional<std::string> declaredVersion(std::string_view s) {
    for (std::string_view bom : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"})
        if (s.substr(0, bom.size()) == bom) {
            s.remove_prefix(bom.size());
            break;
        }
    if (s.substr(0, 5) != "<?xml")
        return std::nullopt;
    const std::string_view decl = s.substr(0, s.find("?>"));
    const std::size_t at = decl.find("version");
    const std::size_t q = at == decl.npos ? decl.npos : decl.find_first_of("\"'", at);
    if (q == decl.npos)
        return std::nullopt;
    const std::size_t close = decl.find(decl[q], q + 1);
    return std::string(decl.substr(q + 1, close == decl.npos ? decl.npos : close - q - 1));
}

bool contains(std::string_view bytes, std::string_view what) {
    return bytes.find(what) != bytes.npos;
}

// The document type declaration, roughly: from "<!DOCTYPE" to the end of its internal subset.
std::string_view doctypeOf(std::string_view s) {
    const std::size_t start = s.find("<!DOCTYPE");
    if (start == s.npos)
        return {};
    const std::size_t subset = s.find('[', start), gt = s.find('>', start);
    const std::size_t end = subset < gt ? s.find("]>", subset) : gt;
    return s.substr(start, end == s.npos ? s.npos : end - start);
}

// The named differences; the first that applies, or nullptr.
const char* knownDifference(std::string_view bytes) {
    const std::string ascii = asciiView(bytes);
    const std::string_view doctype = doctypeOf(ascii);
    if (contains(doctype, "SYSTEM") || contains(doctype, "PUBLIC") || contains(doctype, "%"))
        return "external entities and DTDs are never read";
    if (const auto version = declaredVersion(ascii); version && *version != "1.0")
        return "XML 1.1 is not processed";
    return nullptr;
}

bool usesNamespaces(const lumidrop::XmlElement& e) {
    if (e.name.find(':') != std::string::npos)
        return true;
    for (const auto& [name, value] : e.attributes)
        if (name.find(':') != std::string::npos || name == "xmlns")
            return true;
    return std::any_of(e.children.begin(), e.children.end(), usesNamespaces);
}

// ---- libxml2 --------------------------------------------------------------------------------

xmlParserInputPtr refuseExternal(const char*, const char*, xmlParserCtxtPtr) {
    return nullptr;
}

// libxml2's messages are not shown; only whether one broke the namespace rules is kept, since
// the first such error may leave others after it (a declaration it drops, say) as the last.
bool namespaceErrorSeen = false;
// Likewise whether libxml2's bound on entity expansion stopped it ("entity reference loop").
bool entityLoopSeen = false;

void Quiet(void*, xmlErrorPtr error) {
    if (error != nullptr && error->code >= XML_NS_ERR_XML_NAMESPACE &&
        error->code <= XML_NS_ERR_COLON)
        namespaceErrorSeen = true;
    if (error != nullptr && error->code == XML_ERR_ENTITY_LOOP)
        entityLoopSeen = true;
}

// The encoding the byte-order mark names, or nullptr without one.
const char* bomEncoding(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return "UTF-8";
    if (bytes.substr(0, 2) == "\xFF\xFE")
        return "UTF-16LE";
    if (bytes.substr(0, 2) == "\xFE\xFF")
        return "UTF-16BE";
    return nullptr;
}

struct DocFree {
    void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
};
struct CtxtFree {
    void operator()(xmlParserCtxtPtr c) const { xmlFreeParserCtxt(c); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

struct LibxmlResult {
    Doc doc;                     // null when not well-formed
    std::string error;           // libxml2's message when not well-formed
    bool namespaceError = false; // some error on the way broke the namespace rules
    bool entityLoop = false;     // its bound on entity expansion stopped it
};

// UTF-16 without a byte-order mark, as expat tells it: a zero byte among the first two,
// big-endian when it is the first.
const char* bareUtf16(std::string_view bytes) {
    if (bytes.size() < 2 || bomEncoding(bytes) != nullptr)
        return nullptr;
    if (bytes[0] == '\0')
        return "UTF-16BE";
    if (bytes[1] == '\0')
        return "UTF-16LE";
    return nullptr;
}

// libxml2 reads `encoding` whatever a declaration says, or detects the encoding itself when it
// is null. By default the one the byte-order mark names.
LibxmlResult parseWithLibxml(std::string_view bytes, const char* encoding);

LibxmlResult parseWithLibxml(std::string_view bytes) {
    return parseWithLibxml(bytes, bomEncoding(bytes));
}

LibxmlResult parseWithLibxml(std::string_view bytes, const char* encoding) {
    std::unique_ptr<xmlParserCtxt, CtxtFree> ctxt(xmlNewParserCtxt());
    if (!ctxt)
        std::abort();
    // Entities substituted and attribute defaults of the internal subset applied, as expat
    // does; names by the rules of XML 1.0 before its fifth edition, which expat follows (the
    // fifth allows many more name characters, U+FEFF among them); no network, nothing
    // external loaded (refuseExternal), no messages.
    const int options = XML_PARSE_NOENT | XML_PARSE_DTDATTR | XML_PARSE_OLD10 | XML_PARSE_NONET |
                        XML_PARSE_NOCDATA | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    LibxmlResult result;
    namespaceErrorSeen = false;
    entityLoopSeen = false;
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt.get(), bytes.data(), static_cast<int>(bytes.size()),
                                      "lumidrop.cfg", encoding, options);
    if (doc != nullptr && ctxt->wellFormed)
        result.doc.reset(doc);
    else {
        if (doc != nullptr)
            xmlFreeDoc(doc);
        const xmlError* e = xmlCtxtGetLastError(ctxt.get());
        result.error = e && e->message ? e->message : "(no message)";
        result.namespaceError = namespaceErrorSeen;
        result.entityLoop = entityLoopSeen;
    }
    return result;
}

std::string QualifiedName(const xmlChar* name, const xmlNs* ns) {
    std::string q;
    if (ns != nullptr && ns->prefix != nullptr)
        q = std::string(reinterpret_cast<const char*>(ns->prefix)) + ":";
    return q + reinterpret_cast<const char*>(name);
}

std::string content(const xmlNode* node) {
    xmlChar* c = xmlNodeGetContent(node);
    std::string s = c ? reinterpret_cast<const char*>(c) : "";
    xmlFree(c);
    return s;
}

bool isBlank(const std::string& s) {
    return s.find_first_not_of(" \t\r\n") == std::string::npos;
}

// libxml2's element in the store's shape: text merged across comments and processing
// instructions, runs of white space between elements dropped.
lumidrop::XmlElement fromLibxml(const xmlNode* node) {
    lumidrop::XmlElement e;
    e.name = QualifiedName(node->name, node->ns);
    for (const xmlNs* ns = node->nsDef; ns != nullptr; ns = ns->next)
        e.attributes.emplace_back(
            ns->prefix ? "xmlns:" + std::string(reinterpret_cast<const char*>(ns->prefix))
                       : std::string("xmlns"),
            reinterpret_cast<const char*>(ns->href ? ns->href : BAD_CAST ""));
    for (const xmlAttr* a = node->properties; a != nullptr; a = a->next)
        e.attributes.emplace_back(QualifiedName(a->name, a->ns),
                                  content(reinterpret_cast<const xmlNode*>(a)));
    std::string text;
    const auto flush = [&] {
        if (!isBlank(text))
            e.children.push_back(lumidrop::XmlElement::textNode(text));
        text.clear();
    };
    for (const xmlNode* c = node->children; c != nullptr; c = c->next) {
        switch (c->type) {
        case XML_ELEMENT_NODE:
            flush();
            e.children.push_back(fromLibxml(c));
            break;
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            text += content(c);
            break;
        case XML_ENTITY_REF_NODE:
            text += "&" + std::string(reinterpret_cast<const char*>(c->name)) + ";";
            break;
        default: // comments, processing instructions
            break;
        }
    }
    flush();
    return e;
}

std::string Show(const lumidrop::XmlElement& e) {
    if (e.isText())
        return "text \"" + e.text + "\"";
    std::string s = "<" + e.name;
    for (const auto& [n, v] : e.attributes)
        s += " " + n + "=\"" + v + "\"";
    return s + "> with " + std::to_string(e.children.size()) + " children";
}

void compare(const lumidrop::XmlElement& store, const lumidrop::XmlElement& libxml,
             const std::string& path) {
    const std::string here = path + "/" + (store.isText() ? std::string("text()") : store.name);
    if (store.isText() != libxml.isText() || store.name != libxml.name ||
        store.text != libxml.text || store.children.size() != libxml.children.size())
        fault(here + ": store " + Show(store) + ", libxml2 " + Show(libxml));
    auto a = store.attributes, b = libxml.attributes;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a != b)
        fault(here + ": attributes differ: store " + Show(store) + ", libxml2 " + Show(libxml));
    for (std::size_t i = 0; i < store.children.size(); ++i)
        compare(store.children[i], libxml.children[i], here);
}

// What libxml2 has for a key where the store looks: the attribute of the first element "root"
// under the document element.
std::optional<std::string> libxmlKey(const lumidrop::XmlElement& root, const char* key) {
    for (const auto& child : root.children) {
        if (child.isText() || child.name != "root")
            continue;
        for (const auto& [n, v] : child.attributes)
            if (n == key)
                return v;
        return std::nullopt;
    }
    return std::nullopt;
}

// How expat, reading the input as the store does, ends: its error, the byte where it stopped
// and whether the document element was complete by then; and whether a name outside elements
// and attributes (a processing instruction's target, a declaration's names) holds U+00AA,
// U+00B5 or U+00BA, which expat's single-byte character table (used for UTF-16 below U+0100
// too) takes for name characters though XML 1.0 does not.
struct ExpatEnd {
    XML_Error error = XML_ERROR_NONE;
    std::size_t at = 0;
    bool closed = false;
    bool oddName = false;
};

bool isOddName(const XML_Char* name) {
    const std::string_view s(name != nullptr ? name : "");
    return s.find("\xC2\xAA") != s.npos || s.find("\xC2\xB5") != s.npos ||
           s.find("\xC2\xBA") != s.npos;
}

struct ExpatReading {
    int open = 0;
    XML_Parser parser = nullptr;
    ExpatEnd end;
};

void odd(void* d, const XML_Char* name) {
    static_cast<ExpatReading*>(d)->end.oddName |= isOddName(name);
}

ExpatEnd readWithExpat(std::string_view bytes, bool final = true) {
    using State = ExpatReading;
    State state;
    XML_Parser parser = XML_ParserCreate(nullptr);
    state.parser = parser;
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(
        parser, [](void* d, const XML_Char*, const XML_Char**) { ++static_cast<State*>(d)->open; },
        [](void* d, const XML_Char*) {
            auto* state = static_cast<State*>(d);
            state->end.closed = --state->open == 0;
        });
    XML_SetProcessingInstructionHandler(
        parser, [](void* d, const XML_Char* target, const XML_Char*) { odd(d, target); });
    XML_SetStartDoctypeDeclHandler(parser, [](void* d, const XML_Char* name, const XML_Char*,
                                              const XML_Char*, int) { odd(d, name); });
    XML_SetEntityDeclHandler(parser, [](void* d, const XML_Char* name, int, const XML_Char*, int,
                                        const XML_Char*, const XML_Char*, const XML_Char*,
                                        const XML_Char* notation) {
        odd(d, name);
        odd(d, notation);
    });
    XML_SetAttlistDeclHandler(parser,
                              [](void* d, const XML_Char* element, const XML_Char* attribute,
                                 const XML_Char*, const XML_Char*, int) {
                                  odd(d, element);
                                  odd(d, attribute);
                              });
    XML_SetElementDeclHandler(parser, [](void* d, const XML_Char* name, XML_Content* model) {
        odd(d, name);
        XML_FreeContentModel(static_cast<State*>(d)->parser, model);
    });
    XML_SetNotationDeclHandler(parser, [](void* d, const XML_Char* name, const XML_Char*,
                                          const XML_Char*, const XML_Char*) { odd(d, name); });
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    if (XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()),
                  final ? XML_TRUE : XML_FALSE) != XML_STATUS_OK) {
        state.end.error = XML_GetErrorCode(parser);
        state.end.at =
            static_cast<std::size_t>(std::max<XML_Index>(0, XML_GetCurrentByteIndex(parser)));
    }
    XML_ParserFree(parser);
    return state.end;
}

// The input's characters with the byte each starts at, as far as they are ASCII; any other
// character is 0x80. The code unit is two bytes where the input starts as UTF-16 does.
std::vector<std::pair<char, std::size_t>> asciiCharacters(std::string_view bytes) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    int unit = 1;
    bool littleEndian = false;
    if (bytes.size() >= 2) {
        if ((at(0) == 0xFE && at(1) == 0xFF) || at(0) == 0) {
            unit = 2;
        } else if ((at(0) == 0xFF && at(1) == 0xFE) || at(1) == 0) {
            unit = 2;
            littleEndian = true;
        }
    }
    std::vector<std::pair<char, std::size_t>> chars;
    for (std::size_t i = 0; i + unit <= bytes.size(); i += unit) {
        unsigned c = at(i);
        if (unit == 2)
            c = littleEndian ? (at(i + 1) == 0 ? at(i) : 0x80) : (at(i) == 0 ? at(i + 1) : 0x80);
        chars.emplace_back(static_cast<char>(c < 0x80 ? c : 0x80), i);
    }
    return chars;
}

// Whether expat stopped at a "<!DOCTYPE" that no white space follows, or in the run of
// characters after it, which it reads together with the keyword as one unknown name.
bool stopsRightAfterDoctype(std::string_view bytes, std::size_t stop) {
    const auto chars = asciiCharacters(bytes);
    static constexpr std::string_view keyword = "<!DOCTYPE";
    for (std::size_t i = 0; i + keyword.size() < chars.size(); ++i) {
        if (chars[i].second > stop)
            break;
        bool match = true;
        for (std::size_t k = 0; k < keyword.size() && match; ++k)
            match = chars[i + k].first == keyword[k];
        if (!match)
            continue;
        std::size_t j = i + keyword.size();
        if (std::string_view(" \t\r\n").find(chars[j].first) != std::string_view::npos)
            continue;
        if (chars[i].second == stop)
            return true;
        while (j < chars.size() && chars[j].second < stop &&
               std::string_view(" \t\r\n>[").find(chars[j].first) == std::string_view::npos)
            ++j;
        if (j == chars.size() || chars[j].second == stop)
            return true;
    }
    return false;
}

// Whether expat stopped at a "[" right after the ">" that closes a "<!DOCTYPE" without an
// internal subset: libxml2 reads such a "[" as the subset all the same.
bool stopsAtSubsetAfterDoctype(std::string_view bytes, std::size_t stop) {
    const auto chars = asciiCharacters(bytes);
    std::size_t at = 0;
    while (at < chars.size() && chars[at].second < stop)
        ++at;
    if (at == chars.size() || at < 1 || chars[at].second != stop || chars[at].first != '[' ||
        chars[at - 1].first != '>')
        return false;
    static constexpr std::string_view keyword = "<!DOCTYPE";
    for (std::size_t i = at - 1; i-- > 0;) {
        if (chars[i].first == '>' || chars[i].first == '[')
            return false;
        if (i + keyword.size() <= at - 1) {
            bool match = true;
            for (std::size_t k = 0; k < keyword.size() && match; ++k)
                match = chars[i + k].first == keyword[k];
            if (match)
                return true;
        }
    }
    return false;
}

// Refusals of the store that libxml2 does not share, and why each is right or accepted; the
// table in docs/settings-store.md names them. Each is decided on what the two parsers say of
// the very same bytes.
const char* storeOnlyRefusal(std::string_view bytes, const std::string& message) {
    // Billion laughs and its kin: expat bounds how far entities may amplify the input.
    if (contains(message, "limit on input amplification factor"))
        return "entity amplification";
    // The byte-order mark names the encoding; libxml2, told so, ignores a contradicting
    // declaration instead of failing.
    if (contains(message, XML_ErrorString(XML_ERROR_INCORRECT_ENCODING)))
        return "declaration contradicts the byte-order mark";
    // The store reads what expat decodes; libxml2 knows many more encodings through iconv.
    if (contains(message, "unknown encoding"))
        return "encoding expat does not know";
    const ExpatEnd end = readWithExpat(bytes);
    // libxml2 lets the document type's name follow "<!DOCTYPE" without the white space XML
    // asks for; expat reads the two as one unknown keyword.
    if ((end.error == XML_ERROR_INVALID_TOKEN || end.error == XML_ERROR_SYNTAX) &&
        stopsRightAfterDoctype(bytes, end.at))
        return "no white space after <!DOCTYPE";
    // libxml2 takes an internal subset after the ">" that closes "<!DOCTYPE name", as if that
    // ">" were not there.
    if (end.error == XML_ERROR_SYNTAX && stopsAtSubsetAfterDoctype(bytes, end.at))
        return "internal subset after the closed <!DOCTYPE";
    // After the document element libxml2 stops quietly where it meets a character it cannot
    // read (U+0000, bytes its decoder cannot convert, half a character or a lone byte of
    // UTF-16 at the very end), as if the input ended there.
    if (end.closed &&
        (end.error == XML_ERROR_INVALID_TOKEN || end.error == XML_ERROR_PARTIAL_CHAR ||
         end.error == XML_ERROR_UNCLOSED_TOKEN))
        return "unreadable character after the document element";
    // The same for a UTF-16 high surrogate without its low one, which the store refuses
    // (expat alone would read it and the next unit as one character).
    if (const std::size_t lone = lumidrop::fuzz::firstLoneHighSurrogate(bytes);
        lone != std::string_view::npos) {
        const ExpatEnd before = readWithExpat(bytes.substr(0, lone), false);
        if (before.error == XML_ERROR_NONE && before.closed)
            return "unreadable character after the document element";
    }
    return nullptr;
}

// Documents the store accepts and libxml2 refuses: a name that breaks the namespace rules
// (libxml2 holds every name to them, attribute names declared for elements that never appear
// too, and may then lose the rest of the declaration; the store reads names as XML 1.0 without
// namespaces).
bool libxmlOnlyRefusal(const LibxmlResult& libxml) {
    return libxml.namespaceError;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool initialised = [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(refuseExternal);
        xmlSetStructuredErrorFunc(nullptr, Quiet);
        return true;
    }();
    (void)initialised;
    static const std::string settingsPath =
        (lumidrop::fuzz::scratchFolder() / "lumidrop.cfg").string();

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // LUMIDROP_FUZZ_EXPLAIN set: each input's named difference, if any, goes to stderr, which
    // shows which seed stands for which row of the table in docs/settings-store.md.
    static const bool explain = std::getenv("LUMIDROP_FUZZ_EXPLAIN") != nullptr;
    const auto named = [](const char* difference) {
        if (explain && difference != nullptr)
            std::fprintf(stderr, "difference: %s\n", difference);
        return difference != nullptr;
    };
    if (named(knownDifference(bytes)))
        return 0;

    std::optional<lumidrop::XmlDocument> store;
    std::string storeError;
    try {
        store = lumidrop::XmlDocument::parse(bytes, "file:lumidrop.cfg");
    } catch (const lumidrop::SettingsError& e) {
        storeError = e.what();
    }
    LibxmlResult libxml = parseWithLibxml(bytes);

    if (!store) {
        if (libxml.doc && !named(storeOnlyRefusal(bytes, storeError)))
            fault("libxml2 accepts what the store refuses: " + storeError);
        return 0;
    }
    // Namespaces are not processed: to the store "a:b:c" is a name like any other, where
    // libxml2 checks it as a qualified name and may refuse the document.
    if (usesNamespaces(store->root()) && named("names with namespaces"))
        return 0;
    if (!libxml.doc && libxmlOnlyRefusal(libxml) && named("a name breaks the namespace rules"))
        return 0;
    // libxml2 bounds entity expansion by ratios of its own, already for a few KiB; expat's
    // limit sets in past 8 MiB. (A true loop the store refuses, too.)
    if (!libxml.doc && libxml.entityLoop && named("entity expansion libxml2 bounds"))
        return 0;
    // The store refuses U+00AA, U+00B5 and U+00BA in element and attribute names, which its
    // written form would hold; elsewhere in names they leave no trace in what it reads.
    if (!libxml.doc && readWithExpat(bytes).oddName && named("ª, µ or º in another name"))
        return 0;
    // libxml2 told the encoding up front fails some documents that it reads when it detects
    // the same encoding itself (seen: a processing instruction with a long target at the start
    // of UTF-16). Where the store accepts, no declaration contradicts the byte-order mark, so
    // both ways decode alike, and the comparison goes on with that reading.
    if (!libxml.doc && bomEncoding(bytes) != nullptr) {
        LibxmlResult detected = parseWithLibxml(bytes, nullptr);
        if (detected.doc && named("libxml2 fails the fixed encoding"))
            libxml = std::move(detected);
    }
    // UTF-16 without a byte-order mark: expat tells it by a zero byte among the first two,
    // libxml2 only by "<" or a declaration, and reads the bytes as UTF-8 otherwise. Told the
    // encoding expat found, it must read the same document.
    if (!libxml.doc && bareUtf16(bytes) != nullptr) {
        LibxmlResult told = parseWithLibxml(bytes, bareUtf16(bytes));
        if (told.doc && named("UTF-16 without byte-order mark"))
            libxml = std::move(told);
    }
    if (!libxml.doc)
        fault("the store accepts what libxml2 refuses: " + libxml.error);
    const lumidrop::XmlElement theirs = fromLibxml(xmlDocGetRootElement(libxml.doc.get()));
    compare(store->root(), theirs, "");

    // What the store would write of it reads the same in libxml2, too.
    const LibxmlResult written = parseWithLibxml(store->toText());
    if (!written.doc)
        fault("libxml2 refuses the store's written form: " + written.error + "\n" +
              store->toText());
    compare(store->root(), fromLibxml(xmlDocGetRootElement(written.doc.get())), "(written)");

    // The keys as the store reads them from a file.
    if (store->root().name != "CONFIG")
        return 0;
    {
        std::ofstream out(settingsPath, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    lumidrop::SettingsStore reader;
    reader.fileName = settingsPath;
    for (const char* key : kKeys) {
        const std::string read = reader.readString(key, "\x01(absent)");
        const auto expected = libxmlKey(theirs, key);
        if (read != expected.value_or("\x01(absent)"))
            fault(std::string(key) + ": store reads \"" + read + "\", libxml2 has \"" +
                  expected.value_or("(absent)") + "\"");
    }
    return 0;
}
