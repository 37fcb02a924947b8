#include "settings/XmlElement.hpp"

namespace lumidrop {

XmlElement XmlElement::Text(std::string content) {
    XmlElement node;
    node.text = std::move(content);
    return node;
}

XmlElement* XmlElement::FindChild(const std::string& childName) {
    for (auto& child : children) {
        if (!child.IsText() && child.name == childName)
            return &child;
    }
    return nullptr;
}

const XmlElement* XmlElement::FindChild(const std::string& childName) const {
    return const_cast<XmlElement*>(this)->FindChild(childName);
}

const std::string* XmlElement::FindAttribute(const std::string& attributeName) const {
    for (const auto& [key, value] : attributes) {
        if (key == attributeName)
            return &value;
    }
    return nullptr;
}

bool XmlElement::SetAttribute(const std::string& attributeName, const std::string& value) {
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
