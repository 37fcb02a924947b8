/*
 * Reads and writes settings kept as attributes in an XML file. Each read or write loads the file
 * afresh through OpenDocument, turns the key into a path with SplitKey, and walks the tree with
 * Find or FindOrCreate. WriteString passes a changed tree to WriteDocument, which replaces the
 * whole file, while Rewrite builds a new tree and replaces the file itself. With Active set,
 * Restore must have succeeded before Save parses anything.
 */
#include "settings/TXMLPropStorage.hpp"

#include "colour/EConvertError.hpp"
#include "colour/TextPrimitives.hpp"
#include "settings/ESettingsError.hpp"
#include "settings/SettingsFile.hpp"
#include "settings/XmlDocument.hpp"
#include "settings/XmlText.hpp"

#include <algorithm>

namespace lumidrop {

namespace {

const char* const kRootElement = "CONFIG";

struct KeyPath {
    std::vector<std::string> elements;
    std::string attribute;
};

// An empty part (as in a leading "/") names no element and is skipped.
KeyPath SplitKey(const std::string& rootNodePath, const std::string& key) {
    // Dots are replaced before the key is appended, so a dot inside a key stays part of a name.
    // With root path "app.ui" and key "main.win/left", the elements are app, ui and main.win, and
    // the attribute is left.
    std::string path = rootNodePath;
    std::replace(path.begin(), path.end(), '.', '/');
    path += '/';
    path += key;

    KeyPath result;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) {
            result.attribute = path.substr(start);
            return result;
        }
        if (slash > start)
            result.elements.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
}

const XmlElement* Find(const XmlElement& root, const KeyPath& path) {
    const XmlElement* element = &root;
    for (const auto& name : path.elements) {
        element = element->FindChild(name);
        if (element == nullptr)
            return nullptr;
    }
    return element;
}

XmlElement& FindOrCreate(XmlElement& root, const KeyPath& path) {
    XmlElement* element = &root;
    for (const auto& name : path.elements) {
        XmlElement* child = element->FindChild(name);
        if (child == nullptr) {
            XmlElement created;
            created.name = name;
            element->children.push_back(std::move(created));
            // Taken only after push_back, which may move the siblings to new storage. The parent's
            // own vector is not touched, so element stays valid.
            child = &element->children.back();
        }
        element = child;
    }
    return *element;
}

std::string Address(const std::string& fileName) {
    std::string address = "file:" + fileName;
    std::replace(address.begin(), address.end(), '\\', '/');
    return address;
}

} // namespace

XmlDocument TXMLPropStorage::OpenDocument() const {
    const SettingsFile file(FileName);
    const SettingsFile::State state = file.Probe();
    // A missing file or a folder gives an empty tree, so reads return their defaults. For a
    // folder, the failure comes only when WriteDocument is reached.
    if (state == SettingsFile::State::Missing || state == SettingsFile::State::Folder)
        return XmlDocument(kRootElement);

    XmlDocument document = XmlDocument::Parse(file.ReadAll(), Address(FileName));
    if (document.Root().name != kRootElement)
        throw ESettingsError("XML file has wrong root element name");
    return document;
}

void TXMLPropStorage::WriteDocument(const XmlDocument& document) const {
    const SettingsFile file(FileName);
    const SettingsFile::State state = file.Probe();
    if (state == SettingsFile::State::Folder || state == SettingsFile::State::ReadOnly)
        file.ThrowCreateError();
    file.Replace(document.ToText());
}

void TXMLPropStorage::Restore() {
    if (!Active)
        return;
    OpenDocument();
    restored_ = true;
}

void TXMLPropStorage::Save() {
    if (Active && !restored_)
        return;
    OpenDocument();
}

std::string TXMLPropStorage::ReadString(const std::string& key, const std::string& def) {
    const XmlDocument document = OpenDocument();
    const KeyPath path = SplitKey(RootNodePath, key);
    if (const XmlElement* element = Find(document.Root(), path)) {
        if (const std::string* value = element->FindAttribute(path.attribute))
            return *value;
    }
    return def;
}

std::int32_t TXMLPropStorage::ReadInteger(const std::string& key, std::int32_t def) {
    // An absent key makes the default travel through text and back, so both cases share one
    // conversion.
    const std::string text = ReadString(key, IntToStr(def));
    try {
        return StrToInt(text);
    } catch (const EConvertError&) {
        return def;
    }
}

void TXMLPropStorage::WriteString(const std::string& key, const std::string& value) {
    XmlDocument document = OpenDocument();
    const KeyPath path = SplitKey(RootNodePath, key);
    // An element created on the way has no attributes, so SetAttribute then reports a change;
    // false means the tree is as it was read. The comparison uses the converted text, so repeating
    // a value that ToXmlText altered causes no second write.
    if (FindOrCreate(document.Root(), path).SetAttribute(path.attribute, ToXmlText(value)))
        WriteDocument(document);
}

void TXMLPropStorage::WriteInteger(const std::string& key, std::int32_t value) {
    WriteString(key, IntToStr(value));
}

void TXMLPropStorage::Rewrite(const std::vector<std::pair<std::string, std::string>>& values) {
    const SettingsFile file(FileName);
    const SettingsFile::State state = file.Probe();
    switch (state) {
    case SettingsFile::State::ReadOnly: {
        // The old file stays; so the writes must all find their value already there.
        const XmlDocument document = OpenDocument();
        // An empty list passes and leaves the file in place, though OpenDocument still throws if
        // the file does not parse. A key listed twice with values that differ after conversion is
        // refused, as only one can match.
        for (const auto& [key, value] : values) {
            const KeyPath path = SplitKey(RootNodePath, key);
            const XmlElement* element = Find(document.Root(), path);
            const std::string* old = element ? element->FindAttribute(path.attribute) : nullptr;
            if (old == nullptr || *old != ToXmlText(value))
                file.ThrowCreateError();
        }
        return;
    }
    case SettingsFile::State::Folder:
        if (!values.empty())
            file.ThrowCreateError();
        return;
    case SettingsFile::State::Missing:
    case SettingsFile::State::Replaceable:
        break;
    }

    if (values.empty()) {
        file.Remove();
        return;
    }
    // Starting from a bare root drops whatever keys the old file held beyond the list. If a key is
    // repeated, its last value wins.
    XmlDocument document(kRootElement);
    for (const auto& [key, value] : values) {
        const KeyPath path = SplitKey(RootNodePath, key);
        FindOrCreate(document.Root(), path).SetAttribute(path.attribute, ToXmlText(value));
    }
    const std::string text = document.ToText();
    // A file that already holds exactly this is left alone, as an unchanged write is. One that
    // cannot be read is simply replaced, as before.
    if (state == SettingsFile::State::Replaceable) {
        try {
            // Bytes are compared, not settings: a file with the same values but other spacing or
            // attribute order is replaced.
            if (file.ReadAll() == text)
                return;
        } catch (const ESettingsError&) {
        }
    }
    file.Replace(text);
}

} // namespace lumidrop
