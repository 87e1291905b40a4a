// Parts of a text, for the library, which links with the C library alone.
#pragma once

#include <cstddef>
#include <string_view>

namespace pllcfg {

// text.substr(from, count), without its bounds check: std::string_view::substr throws
// out_of_range, which would make libpllcfg.a need the C++ runtime that throws it. Every
// caller's `from` lies within the text; `count` may reach past its end.
inline std::string_view part_of(std::string_view text, std::size_t from,
                                std::size_t count = std::string_view::npos) {
  const std::size_t rest = text.size() - from;
  return {text.data() + from, count < rest ? count : rest};
}

}  // namespace pllcfg
