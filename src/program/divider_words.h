// The dividers of `pllcfg --check`, as NAME=VALUE words: from the command line, or from
// the lines of standard input, where a report's own lines name them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pllcfg/pllcfg.h"

// The lines of `input` that are one NAME=VALUE word (letters, digits and "_", then "=",
// and no blank), their CR LF or LF and a report's leading CR left off: a report's divider
// lines, and not its others, whose words are several.
std::vector<std::string> divider_lines(std::string_view input);

// Reads `words` into `dividers`; what is wrong with them, or empty: a word that is not
// NAME=VALUE, an unknown name, a name given twice, a value that is not a whole number in
// range, a required name missing.
std::string read_divider_words(const std::vector<std::string>& words, pllcfg_dividers& dividers);
