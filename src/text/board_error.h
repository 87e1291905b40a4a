// The message for a board refused: which option, the value given, and what is wrong
// with it, before the rule the option's value must follow.
#pragma once

#include <cstddef>
#include <string_view>

#include "calculation/ratio_text.h"
#include "pllcfg/pllcfg.h"

namespace pllcfg {

// What a refused ratio is held to, after its fault.
inline constexpr std::string_view RATIO_RULE =
    "a ratio is plain decimal numbers joined by * and /, read left to right, as 148.5/1.001";

// What is wrong with a ratio, as a refusal names it after the value: "divides by zero".
std::string_view ratio_fault_text(ratio_fault fault);

// Writes into `out` (BOARD_ERROR_CAPACITY bytes) the message for F written as a ratio
// and refused (PLLCFG_BAD_RATIO), without its line end, and returns its length. It fits
// a record's message, as every message of an argument does; the record holds the text.
//   error in argument - ratio divides by zero: use plain decimals joined by * and /
std::size_t format_ratio_error(std::string_view argument, char* out);

// Room for the longest message: the rule (under PLLCFG_MESSAGE_CAPACITY), the value as
// shown (SHOWN_CAPACITY) and its fault.
inline constexpr std::size_t BOARD_ERROR_CAPACITY = 512;

// Writes into `out` (BOARD_ERROR_CAPACITY bytes) the message for `b` refused with
// `status`, without its line end, and returns its length. For a value refused, the
// value and its fault after the option's name, then the rule:
//   error in option --in1 - "156.25MHz" has a unit after the number: input 1's
//   frequency is a plain decimal number of MHz from 0.008 to 808, of at most 19 digits
// A frequency written as a ratio that cannot be read is held to RATIO_RULE instead. For
// the statuses that name no one value (an empty window, a board without --best), the
// status's text alone; 0 for a status that is not a board's.
std::size_t format_board_error(const pllcfg_board& b, pllcfg_status status, char* out);

}  // namespace pllcfg
