// What the program says on standard error beside its output: text it did not read, and
// options written after a frequency.
#pragma once

#include <string>

#include "pllcfg/pllcfg.h"

// The line that says what was not read, for standard error: empty when the number took
// the whole argument but blanks, or when no number was read.
//   pllcfg: warning: read "8,13" as 8 MHz; ",13" was not read
std::string unread_warning(const pllcfg_result& result);

// Whether a word is meant as an option rather than a number: a dash and then no digit
// or point ("-5" and "-.5" are numbers, refused as below the range).
bool looks_like_option(const char* word);
