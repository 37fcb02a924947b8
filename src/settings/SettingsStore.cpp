/*
 * Keeps string and integer settings as attributes in an XML file. Each access probes the file,
 * parses it into a document, splits the key into an element path and an attribute name, and looks
 * that place up; a write then turns the changed document back into text and replaces the file. The
 * integer calls go through the string ones. A bulk rewrite builds its document from nothing
 * instead of changing the old one.
 */
#include "SettingsStore.hpp"

#include "ConvertError.hpp"
#include "SettingsError.hpp"
#include "SettingsFile.hpp"
#include "TextPrimitives.hpp"
#include "XmlDocument.hpp"
#include "XmlText.hpp"

#include <algorithm>

namespace lumidrop {

namespace {

const char* const kRootElement = "CONFIG";

// With root path "app.ui" and key "window/width" the elements are app, ui and window, and the
// attribute is width.
struct KeyPath {
    std::vector<std::string> elements;
    std::string attribute;
};

// An empty part (as in a leading "/") names no element and is skipped.
KeyPath splitKey(const std::string& rootNodePath, const std::string& key) {
    std::string path = rootNodePath;
    // Done before the key is appended, so a dot inside a key stays part of its name.
    std::replace(path.begin(), path.end(), '.', '/');
    path += '/';
    path += key;

    KeyPath result;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) {
            // What follows the last slash is the attribute, so a key ending in "/" gives an empty
            // attribute name.
            result.attribute = path.substr(start);
            return result;
        }
        if (slash > start)
            result.elements.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
}

const XmlElement* find(const XmlElement& root, const KeyPath& path) {
    const XmlElement* element = &root;
    for (const auto& name : path.elements) {
        element = element->findChild(name);
        if (element == nullptr)
            return nullptr;
    }
    return element;
}

XmlElement& findOrCreate(XmlElement& root, const KeyPath& path) {
    XmlElement* element = &root;
    for (const auto& name : path.elements) {
        XmlElement* child = element->findChild(name);
        if (child == nullptr) {
            XmlElement created;
            created.name = name;
            element->children.push_back(std::move(created));
            // Taken from the list after the insertion, because `created` has been moved from and
            // is about to go out of scope.
            child = &element->children.back();
        }
        element = child;
    }
    return *element;
}

// Names the file in parse errors only: "C:\a\b.cfg" becomes "file:C:/a/b.cfg".
std::string address(const std::string& fileName) {
    std::string address = "file:" + fileName;
    std::replace(address.begin(), address.end(), '\\', '/');
    return address;
}

// The document in `file`, which the caller has just probed.
XmlDocument readDocument(const SettingsFile& file, SettingsFile::State state,
                         const std::string& fileName) {
    // An empty document lets reads fall back to their defaults and gives a first write something
    // to add to.
    if (state == SettingsFile::State::Missing || state == SettingsFile::State::Folder)
        return XmlDocument(kRootElement);

    XmlDocument document = XmlDocument::parse(file.readAll(), address(fileName));
    // Keeps writeString() from adding settings to some other well-formed XML file.
    if (document.root().name != kRootElement)
        throw SettingsError("XML file has wrong root element name");
    return document;
}

} // namespace

XmlDocument SettingsStore::openDocument() const {
    SettingsFile file(fileName);
    return readDocument(file, file.probe(), fileName);
}

void SettingsStore::restore() {
    if (!active)
        return;
    // The document is dropped; the call matters for the exception it throws, which skips the mark
    // below.
    openDocument();
    restored_ = true;
}

void SettingsStore::save() {
    if (active && !restored_)
        return;
    openDocument();
}

std::string SettingsStore::readString(const std::string& key, const std::string& def) {
    const XmlDocument document = openDocument();
    const KeyPath path = splitKey(rootNodePath, key);
    if (const XmlElement* element = find(document.root(), path)) {
        // An attribute stored as empty text is returned as such; `def` stands in only for a
        // missing element or attribute.
        if (const std::string* value = element->findAttribute(path.attribute))
            return *value;
    }
    return def;
}

std::int32_t SettingsStore::readInteger(const std::string& key, std::int32_t def) {
    // An absent key yields the default's own text, which converts back to `def`. Only ConvertError
    // is caught, so a file that cannot be read or parsed still reaches the caller as
    // SettingsError.
    const std::string text = readString(key, intToStr(def));
    try {
        return strToInt(text);
    } catch (const ConvertError&) {
        return def;
    }
}

// The file is probed once for both the read and the write.
void SettingsStore::writeString(const std::string& key, const std::string& value) {
    SettingsFile file(fileName);
    const SettingsFile::State state = file.probe();
    XmlDocument document = readDocument(file, state, fileName);
    const KeyPath path = splitKey(rootNodePath, key);
    // Elements created here exist only in memory until replace(). Leaving before the state check
    // lets an unchanged value be "written" to a read-only file without failure.
    if (!findOrCreate(document.root(), path).setAttribute(path.attribute, toXmlText(value)))
        return;
    if (state == SettingsFile::State::Folder || state == SettingsFile::State::ReadOnly)
        file.throwCreateError();
    file.replace(document.toText());
}

void SettingsStore::writeInteger(const std::string& key, std::int32_t value) {
    writeString(key, intToStr(value));
}

void SettingsStore::rewrite(const std::vector<std::pair<std::string, std::string>>& values) {
    SettingsFile file(fileName);
    const SettingsFile::State state = file.probe();
    switch (state) {
    case SettingsFile::State::ReadOnly: {
        // The old file stays; so the writes must all find their value already there.
        const XmlDocument document = readDocument(file, state, fileName);
        for (const auto& [key, value] : values) {
            const KeyPath path = splitKey(rootNodePath, key);
            const XmlElement* element = find(document.root(), path);
            const std::string* old = element ? element->findAttribute(path.attribute) : nullptr;
            // Compared in the stored form, since that is what the file holds. Further keys in the
            // file do not matter, and an empty list passes.
            if (old == nullptr || *old != toXmlText(value))
                file.throwCreateError();
        }
        return;
    }
    case SettingsFile::State::Folder:
        if (!values.empty())
            file.throwCreateError();
        return;
    case SettingsFile::State::Missing:
    case SettingsFile::State::Replaceable:
        break;
    }

    if (values.empty()) {
        // Also reached when the file is missing, where the failed deletion goes unnoticed.
        file.remove();
        return;
    }
    // The old file is not parsed on this path, so one with broken XML is replaced rather than
    // reported, and keys not in `values` disappear.
    XmlDocument document(kRootElement);
    for (const auto& [key, value] : values) {
        const KeyPath path = splitKey(rootNodePath, key);
        findOrCreate(document.root(), path).setAttribute(path.attribute, toXmlText(value));
    }
    const std::string text = document.toText();
    // A file that already holds exactly this is left alone, as an unchanged write is. One that
    // cannot be read is simply replaced, as before. A file of another size is not read at all.
    if (state == SettingsFile::State::Replaceable && file.probedSize() == text.size()) {
        try {
            if (file.readAll() == text)
                return;
        } catch (const SettingsError&) {
        }
    }
    file.replace(text);
}

} // namespace lumidrop
