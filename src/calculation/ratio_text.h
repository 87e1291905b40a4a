// A frequency written as a ratio: plain decimals joined by '*' and '/', read left to
// right, exactly (148.5/1.001, 9953.28*255/237/16), for the rates no decimal writes:
// video's 1000/1001, telecom's 255/237.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "calculation/wide_integer.h"

namespace pllcfg {

// The most numbers a ratio joins: far more than a rate takes, few enough that the
// factors are kept apart and reduced one pair at a time (ratio_text.cpp).
inline constexpr std::size_t MOST_RATIO_NUMBERS = 16;

// What keeps a text from being a ratio, in the order a user would mend it.
enum class ratio_fault {
  none,
  not_a_ratio,       // no '*' or '/': a plain decimal, read as one
  empty_number,      // "1/", "/3", "148.5//1.001": an operator with no number on a side
  not_plain,         // a character that is neither a digit, a point nor an operator
  too_many_digits,   // a number of more than 19 significant digits
  too_many_numbers,  // more than MOST_RATIO_NUMBERS numbers
  division_by_zero,
  too_large,  // in lowest terms, the numerator or the denominator is 2^64 or more
};

// The value num / den in lowest terms (num 0 for a product with a zero), or the fault.
struct ratio_reading {
  ratio_fault fault;
  std::uint64_t num;
  std::uint64_t den;
};

// Reads `text` whole as a ratio. A text without '*' and '/' is not_a_ratio; one with
// them is a ratio or refused, never read in part.
ratio_reading read_ratio(std::string_view text);

// Whether `text` is written as a ratio, well formed or not: it has a '*' or a '/'.
bool looks_like_ratio(std::string_view text);

}  // namespace pllcfg
