#pragma once

#include <string>
#include <utility>
#include <vector>

namespace lumidrop {

// One node of a parsed document. An element has a name; a text node has an empty name and
// carries only `text`. Attributes keep the order in which they were read or added; the
// written form sorts them itself.
struct XmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<XmlElement> children;
    std::string text;

    static XmlElement textNode(std::string content);

    bool isText() const { return name.empty(); }

    // First child element called exactly `childName`, or nullptr.
    XmlElement* findChild(const std::string& childName);
    const XmlElement* findChild(const std::string& childName) const;

    // Value of the attribute, or nullptr when it is absent.
    const std::string* findAttribute(const std::string& attributeName) const;

    // Returns true when the attribute was absent or held another value.
    bool setAttribute(const std::string& attributeName, const std::string& value);
};

} // namespace lumidrop
