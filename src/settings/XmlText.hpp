#pragma once

#include <string>
#include <string_view>

namespace lumidrop {

// `utf8` as text an XML 1.0 file can hold: each character XML excludes (control characters
// other than tab, line feed and carriage return, U+FFFE, U+FFFF) and each broken piece of
// UTF-8 (the longest start of a valid sequence, or a single byte) becomes U+FFFD. Anything
// else is kept byte for byte, so valid text comes back unchanged.
std::string toXmlText(std::string_view utf8);

} // namespace lumidrop
