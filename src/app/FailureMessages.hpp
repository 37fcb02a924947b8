#pragma once

#include <string>

namespace lumidrop {

// A failure's message in the user's language: the messages the program itself raises are
// recognised by their English wording and their fixed words translated, the variable parts
// (file names, positions, the XML parser's own reason) kept as they are. Any other message,
// and one that is not UTF-8, comes back unchanged.
std::string translateFailureMessage(const std::string& message);

} // namespace lumidrop
