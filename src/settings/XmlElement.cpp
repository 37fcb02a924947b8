/*
 * Searches and changes tree nodes by linear scans of their vectors. The returned pointers refer
 * into those vectors, so adding to the same vector can invalidate them.
 */
#include "XmlElement.hpp"

namespace lumidrop {

XmlElement XmlElement::textNode(std::string content) {
    XmlElement node;
    node.text = std::move(content);
    return node;
}

XmlElement* XmlElement::findChild(const std::string& childName) {
    for (auto& child : children) {
        // Without the text check, an empty childName would match a text node.
        if (!child.isText() && child.name == childName)
            return &child;
    }
    return nullptr;
}

const XmlElement* XmlElement::findChild(const std::string& childName) const {
    // The other overload only reads, so casting const away here modifies nothing.
    return const_cast<XmlElement*>(this)->findChild(childName);
}

const std::string* XmlElement::findAttribute(const std::string& attributeName) const {
    for (const auto& [key, value] : attributes) {
        if (key == attributeName)
            return &value;
    }
    return nullptr;
}

bool XmlElement::setAttribute(const std::string& attributeName, const std::string& value) {
    for (auto& [key, old] : attributes) {
        if (key == attributeName) {
            if (old == value)
                return false;
            old = value;
            return true;
        }
    }
    attributes.emplace_back(attributeName, value);
    return true;
}

} // namespace lumidrop
