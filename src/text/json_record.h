// The --json record of one frequency: a JSON object on one line.
#pragma once

#include <string>

#include "pllcfg/pllcfg.h"

namespace pllcfg {

// The line `pllcfg --json` prints for `result`, its line feed included: the argument,
// the status the text form exits with, "plan":"best" for the best plan, the unread text
// when there is some, then either every value of the solution or the message. Empty
// for a status that is not the program's.
std::string json_line(const pllcfg_result& result);

}  // namespace pllcfg
