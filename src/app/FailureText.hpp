#pragma once

#include <string>
#include <string_view>

namespace lumidrop {

// The error box's fixed sentences, in English unless the caller hands in their translations.
struct FailureSentences {
    std::string fullStop = ".";
    std::string okChoice = "Press OK to ignore and risk data corruption.";
    std::string cancelChoice = "Press Cancel to kill the program.";
};

// The error box's text for a failure message: the message as UTF-8 (text that is not valid
// UTF-8 is taken as Latin-1), a full stop added unless it ends with one, then an empty line
// and the two choices, each line ended by a carriage return.
std::string composeFailureText(std::string_view message, const FailureSentences& sentences = {});

bool isValidUtf8(std::string_view text);
// The text itself when it is valid UTF-8, else the text read as Latin-1.
std::string asUtf8(std::string_view text);

} // namespace lumidrop
