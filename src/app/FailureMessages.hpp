#pragma once

#include <string>

namespace lumidrop {

// A failure's message in the user's language: the messages the program itself raises are
// recognised by their English wording and their fixed words translated, the variable parts
// (file names, positions, the XML parser's own reason) kept as they are. Any other message
// comes back unchanged; one that is not UTF-8 is read as Latin-1.
std::string translateFailureMessage(const std::string& message);

} // namespace lumidrop
