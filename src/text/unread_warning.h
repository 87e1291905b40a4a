// The line the program prints on standard error when text after the number was not read.
#pragma once

#include <cstddef>

#include "pllcfg/pllcfg.h"

namespace pllcfg {

// Room for the longest warning: three parts of at most 40 bytes, each escaped to at most
// four characters a byte and cut with "...", in a sentence of 44 characters.
inline constexpr std::size_t WARNING_CAPACITY = 1024;

// Writes into `out` (WARNING_CAPACITY bytes) the warning for `r`, without its line end,
// and returns its length: 0 when the number took the whole argument but blanks, or when
// no number was read.
//   pllcfg: warning: read "8,13" as 8 MHz; ",13" was not read
std::size_t format_unread_warning(const pllcfg_result& r, char* out);

}  // namespace pllcfg
