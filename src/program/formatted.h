// The library's formatting calls, for the front end: whole texts, however long.
#pragma once

#include <cstddef>
#include <string>

#include "pllcfg/pllcfg.h"

using format_call = pllcfg_status (*)(const pllcfg_result*, char*, std::size_t, std::size_t*);

// The text `format` (pllcfg_format_report or pllcfg_format_json) gives for `result`.
// Most fit a buffer on the stack; a long argument's record (up to 6 bytes of JSON a
// byte) gets one from the heap. Empty when the call refuses the result.
std::string formatted(format_call format, const pllcfg_result& result);
