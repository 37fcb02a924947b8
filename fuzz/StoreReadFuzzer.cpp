// Feeds arbitrary bytes to the settings store as lumidrop.cfg and reads every key the main
// window reads. Only SettingsError may come out; anything else (a crash, a sanitizer report,
// another exception) is a fault.
//
// What the store reads is checked against a reader of this target's own, straight on expat's
// callbacks: the store must accept exactly the documents that one accepts (but for the two
// refusals the store adds on purpose), build the same tree, and read every key as the attribute
// of the first "root" under CONFIG there. A parsed document must also read back from its own
// written form as the same tree, and that form must not change when written again.
#include "BrokenUtf16.hpp"
#include "FuzzScratch.hpp"
#include "SettingsError.hpp"
#include "SettingsStore.hpp"
#include "XmlDocument.hpp"

#include <expat.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using lumidrop::fuzz::firstLoneHighSurrogate;

constexpr std::array<const char*, 13> kKeys = {
    "WinPosX", "WinPosY", "Color",  "Color1", "Color2", "Color3",  "Color4",
    "Color5",  "Color6",  "Color7", "Color8", "Color9", "Color10",
};

[[noreturn]] void fault(const std::string& what) {
    std::fprintf(stderr, "store read fault: %s\n", what.c_str());
    std::abort();
}

bool blank(const std::string& s) {
    return s.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Characters expat's ISO-8859-1 decoder lets into names although XML does not (U+00AA, U+00B5,
// U+00BA): the store refuses them, since its UTF-8 written form would not read again.
bool latin1OnlyName(std::string_view name) {
    return name.find("\xC2\xAA") != name.npos || name.find("\xC2\xB5") != name.npos ||
           name.find("\xC2\xBA") != name.npos;
}

// The reference reader: expat's elements, attributes and character data in the store's shape
// (text merged up to the next tag, runs of white space between tags dropped).
class ReferenceReader {
public:
    std::optional<lumidrop::XmlElement> root; // nothing when expat refuses the document
    bool storeMayRefuse = false;              // a name or declaration the store refuses

    explicit ReferenceReader(std::string_view bytes) {
        utf8Bom_ = bytes.substr(0, 3) == "\xEF\xBB\xBF";
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, this);
        XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
        XML_SetXmlDeclHandler(parser, &ReferenceReader::onDeclaration);
        XML_SetElementHandler(parser, &ReferenceReader::onStart, &ReferenceReader::onEnd);
        XML_SetCharacterDataHandler(parser, &ReferenceReader::onText);
        const bool ok = XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE) ==
                        XML_STATUS_OK;
        XML_ParserFree(parser);
        // An encoding error, though expat reads past it.
        if (ok && firstLoneHighSurrogate(bytes) == std::string_view::npos)
            root = std::move(done_);
    }

private:
    std::vector<lumidrop::XmlElement> open_;
    std::vector<std::string> text_;
    std::optional<lumidrop::XmlElement> done_;
    bool utf8Bom_ = false;

    void flush() {
        if (!blank(text_.back())) {
            lumidrop::XmlElement text;
            text.text = text_.back();
            open_.back().children.push_back(std::move(text));
        }
        text_.back().clear();
    }

    static void onDeclaration(void* data, const XML_Char*, const XML_Char* encoding, int) {
        auto& self = *static_cast<ReferenceReader*>(data);
        if (!self.utf8Bom_ || encoding == nullptr)
            return;
        std::string name(encoding);
        for (char& ch : name)
            ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
        self.storeMayRefuse = self.storeMayRefuse || name != "utf-8";
    }

    static void onStart(void* data, const XML_Char* name, const XML_Char** atts) {
        auto& self = *static_cast<ReferenceReader*>(data);
        if (!self.open_.empty())
            self.flush();
        lumidrop::XmlElement element;
        element.name = name;
        self.storeMayRefuse = self.storeMayRefuse || latin1OnlyName(name);
        for (const XML_Char** a = atts; *a != nullptr; a += 2) {
            element.attributes.emplace_back(a[0], a[1]);
            self.storeMayRefuse = self.storeMayRefuse || latin1OnlyName(a[0]);
        }
        self.open_.push_back(std::move(element));
        self.text_.emplace_back();
    }

    static void onEnd(void* data, const XML_Char*) {
        auto& self = *static_cast<ReferenceReader*>(data);
        self.flush();
        lumidrop::XmlElement element = std::move(self.open_.back());
        self.open_.pop_back();
        self.text_.pop_back();
        if (self.open_.empty())
            self.done_ = std::move(element);
        else
            self.open_.back().children.push_back(std::move(element));
    }

    static void onText(void* data, const XML_Char* s, int len) {
        auto& self = *static_cast<ReferenceReader*>(data);
        if (!self.text_.empty())
            self.text_.back().append(s, static_cast<std::size_t>(len));
    }
};

std::string show(const lumidrop::XmlElement& e) {
    if (e.isText())
        return "text \"" + e.text + "\"";
    std::string s = "<" + e.name;
    for (const auto& [n, v] : e.attributes)
        s += " " + n + "=\"" + v + "\"";
    return s + "> with " + std::to_string(e.children.size()) + " children";
}

// The two trees alike: names, attributes (in the order read, unless `sorted`: the written form
// puts them in its own order), text, children.
void compare(const lumidrop::XmlElement& store, const lumidrop::XmlElement& reference,
             const std::string& what, bool sorted, const std::string& path) {
    const std::string here = path + "/" + (store.isText() ? std::string("text()") : store.name);
    auto a = store.attributes, b = reference.attributes;
    if (sorted) {
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
    }
    if (store.name != reference.name || store.text != reference.text || a != b ||
        store.children.size() != reference.children.size())
        fault(what + " at " + here + ": store " + show(store) + ", expected " + show(reference));
    for (std::size_t i = 0; i < store.children.size(); ++i)
        compare(store.children[i], reference.children[i], what, sorted, here);
}

// The value the store must read for a key: the attribute of the first "root" under CONFIG.
std::optional<std::string> expectedKey(const lumidrop::XmlElement& root, const char* key) {
    for (const auto& child : root.children) {
        if (child.name != "root")
            continue;
        for (const auto& [name, value] : child.attributes)
            if (name == key)
                return value;
        return std::nullopt;
    }
    return std::nullopt;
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
    std::optional<std::string> failure;
    std::array<std::string, kKeys.size()> read;
    try {
        store.restore();
        store.readInteger("WinPosX", 200);
        store.readInteger("WinPosY", 200);
        for (std::size_t k = 0; k < kKeys.size(); ++k)
            read[k] = store.readString(kKeys[k], "\x01(absent)");
    } catch (const lumidrop::SettingsError& e) {
        failure = e.what();
    }

    const ReferenceReader reference(bytes);
    std::optional<lumidrop::XmlDocument> parsed;
    try {
        parsed = lumidrop::XmlDocument::parse(bytes, "file:lumidrop.cfg");
    } catch (const lumidrop::SettingsError& e) {
        if (!failure)
            fault("parse fails where the store read: " + std::string(e.what()));
        if (reference.root && !reference.storeMayRefuse)
            fault("the store refuses what expat reads: " + std::string(e.what()));
        return 0;
    }
    if (!reference.root)
        fault("the store reads what expat refuses");
    compare(parsed->root(), *reference.root, "read", false, "");

    if (reference.root->name != "CONFIG") {
        if (!failure || *failure != "XML file has wrong root element name")
            fault("a document element other than CONFIG reads as settings");
    } else {
        if (failure)
            fault("a readable settings file fails: " + *failure);
        for (std::size_t k = 0; k < kKeys.size(); ++k) {
            const std::string expected =
                expectedKey(*reference.root, kKeys[k]).value_or("\x01(absent)");
            if (read[k] != expected)
                fault(std::string(kKeys[k]) + ": store reads \"" + read[k] + "\", expected \"" +
                      expected + "\"");
        }
    }

    // The written form holds the same document and is a fixed point.
    const std::string once = parsed->toText();
    const lumidrop::XmlDocument again = lumidrop::XmlDocument::parse(once, "file:lumidrop.cfg");
    compare(again.root(), *reference.root, "written form", true, "");
    if (again.toText() != once)
        fault("written form changes when read back:\n" + once + "\n---\n" + again.toText());
    return 0;
}
