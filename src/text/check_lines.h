// The lines `pllcfg --check` prints after the report of a divider set: one for each rule
// the set breaks, naming the value and the limit, then how far each input may drift.
#pragma once

#include <cstddef>

#include "pllcfg/pllcfg.h"

namespace pllcfg {

// Writes the lines for the check `r` into `out` (MAX_FORMATTED_LENGTH bytes), each
// beginning "\n\r" as the report's do and none ending (the report's closing line feed
// follows them); returns the length.
std::size_t format_check_lines(const pllcfg_result& r, char* out);

// The name a record gives each rule broken ("N1_HS", "fosc", ...), in bit order; nullptr
// past the last.
const char* rule_name(int bit);

}  // namespace pllcfg
