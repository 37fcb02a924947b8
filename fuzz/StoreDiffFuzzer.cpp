// The settings store's reader against a second, independent XML parser, libxml2. Every
// document the store accepts must be well-formed for libxml2 too, and must give the same tree:
// the same elements, the same attributes with the same values, the same text; so must the
// store's own written form of it. Every key the store reads must read the same as libxml2
// has it. Documents libxml2 accepts but the store
// refuses are allowed only for the reasons in StoreOnlyRefusal below.
//
// Where the two are not meant to agree the input is passed over, named in kDifferences:
//   - external entities and the external DTD subset are never read by the store (libxml2 is
//     told not to read them either, but then judges references to what they might declare
//     differently);
//   - XML 1.1: the store reads every document by the rules of XML 1.0;
//   - namespaces are not processed: "a:b" is just a name to the store.
// libxml2 is given the encoding a byte-order mark names, as XML says it decides; left to
// itself it lets a declaration contradict the mark, as expat did.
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

void Quiet(void*, xmlErrorPtr) {}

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
    Doc doc;           // null when not well-formed
    std::string error; // libxml2's message when not well-formed
};

LibxmlResult parseWithLibxml(std::string_view bytes) {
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
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt.get(), bytes.data(), static_cast<int>(bytes.size()),
                                      "lumidrop.cfg", bomEncoding(bytes), options);
    if (doc != nullptr && ctxt->wellFormed)
        result.doc.reset(doc);
    else {
        if (doc != nullptr)
            xmlFreeDoc(doc);
        const xmlError* e = xmlCtxtGetLastError(ctxt.get());
        result.error = e && e->message ? e->message : "(no message)";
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

// Whether expat, reading the input as the store does, gets to the end of the document
// element before it fails.
bool failsAfterTheDocumentElement(std::string_view bytes) {
    struct Depth {
        int open = 0;
        bool closed = false;
    } depth;
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &depth);
    XML_SetElementHandler(
        parser, [](void* d, const XML_Char*, const XML_Char**) { ++static_cast<Depth*>(d)->open; },
        [](void* d, const XML_Char*) {
            auto* depth = static_cast<Depth*>(d);
            depth->closed = --depth->open == 0;
        });
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    const bool failed =
        XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE) != XML_STATUS_OK;
    XML_ParserFree(parser);
    return failed && depth.closed;
}

// Refusals of the store that libxml2 does not share, and why each is right or accepted.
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
    // libxml2 lets the document type's name follow "<!DOCTYPE" without the white space XML
    // asks for: the store must accept the document with a space put there.
    std::string repaired(bytes);
    const char* reason = nullptr;
    if (const std::size_t at = repaired.find("<!DOCTYPE"); at != repaired.npos) {
        const std::size_t after = at + 9;
        if (after < repaired.size() &&
            std::string_view(" \t\r\n").find(repaired[after]) == repaired.npos) {
            repaired.insert(after, " ");
            reason = "no white space after <!DOCTYPE";
        }
    }
    std::string error = message;
    if (reason != nullptr) {
        try {
            lumidrop::XmlDocument::parse(repaired, "file:lumidrop.cfg");
            return reason;
        } catch (const lumidrop::SettingsError& e) {
            error = e.what();
        }
    }
    // After the document element libxml2 stops quietly where it meets a character it cannot
    // read (U+0000, or bytes its decoder cannot convert), as if the input ended there.
    if (contains(error, "not well-formed (invalid token)") &&
        failsAfterTheDocumentElement(repaired))
        return "unreadable character after the document element";
    return nullptr;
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
    if (knownDifference(bytes) != nullptr)
        return 0;

    std::optional<lumidrop::XmlDocument> store;
    std::string storeError;
    try {
        store = lumidrop::XmlDocument::parse(bytes, "file:lumidrop.cfg");
    } catch (const lumidrop::SettingsError& e) {
        storeError = e.what();
    }
    const LibxmlResult libxml = parseWithLibxml(bytes);

    if (!store) {
        if (libxml.doc && storeOnlyRefusal(bytes, storeError) == nullptr)
            fault("libxml2 accepts what the store refuses: " + storeError);
        return 0;
    }
    // Namespaces are not processed: to the store "a:b:c" is a name like any other, where
    // libxml2 checks it as a qualified name and may refuse the document.
    if (usesNamespaces(store->root()))
        return 0;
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
