#pragma once

#include <cstddef>
#include <string_view>

namespace lumidrop::fuzz {

// Where input that reads as UTF-16 (a byte-order mark, or a zero byte among the first two) holds a
// high surrogate that a low one does not follow, or npos. Written apart from the store's own
// check, which expat needs since it takes such a unit and the next for a pair. A surrogate that
// the end of the input cuts off does not count: expat reports that itself.
std::size_t firstLoneHighSurrogate(std::string_view bytes);

} // namespace lumidrop::fuzz
