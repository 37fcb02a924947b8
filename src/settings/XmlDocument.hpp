#pragma once

#include "XmlElement.hpp"

#include <string>
#include <string_view>

namespace lumidrop {

// A whole settings document as plain data: read with expat, written in the store's one
// byte-exact form.
class XmlDocument {
public:
    explicit XmlDocument(std::string rootName);

    // Parses a complete file in any encoding expat knows by declaration or byte-order mark
    // (UTF-8, UTF-16, ISO-8859-1, US-ASCII). Runs of white space between tags are dropped.
    // External entities are never loaded. Throws SettingsError with the message
    // "In '<address>' (line L pos P): <reason>".
    static XmlDocument parse(std::string_view bytes, const std::string& address);

    XmlElement& root() { return root_; }
    const XmlElement& root() const { return root_; }

    // The written form: declaration, one element per CR LF line indented two spaces per
    // level, attributes shortest name first, UTF-8 without byte-order mark.
    std::string toText() const;

private:
    XmlElement root_;
};

} // namespace lumidrop
