#pragma once

#include <string>
#include <string_view>

namespace lumidrop {

// The error box's text for a failure message: the message as UTF-8 (text that is not valid
// UTF-8 is taken as Latin-1), a full stop added unless it ends with one, then an empty line
// and the two choices, each line ended by a carriage return.
std::string composeFailureText(std::string_view message);

bool isValidUtf8(std::string_view text);

} // namespace lumidrop
