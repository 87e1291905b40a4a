// The --json record of one frequency: a JSON object on one line.
#pragma once

#include <cstddef>

#include "pllcfg/pllcfg.h"

namespace pllcfg {

// Writes the line `pllcfg --json` prints for `result`, its line feed included, into
// `out` (no NUL), or only counts it when `out` is nullptr, and returns its length: the
// argument, the status the text form exits with, "plan":"best" for the best plan, the
// unread text when there is some, then either every value of the solution or the
// message. Nothing (0) for a status that is not the program's. Count first: the line
// is as long as its argument makes it.
std::size_t write_json_line(const pllcfg_result& result, char* out);

}  // namespace pllcfg
