// Reading the requested frequency from the command-line argument.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pllcfg {

// The most significant digits the exact reading keeps: all that a 64-bit integer holds.
inline constexpr int MAX_EXACT_DIGITS = 19;

// The number as typed, exactly: digits x 10^exponent, trailing zeros dropped from the
// digits. Only the first MAX_EXACT_DIGITS significant digits are kept; `more` says
// that a nonzero digit follows them, so the value lies strictly above the kept one.
struct exact_decimal {
  bool negative;
  std::uint64_t digits;  // 0 for a zero
  std::int64_t exponent;
  bool more;
};

struct frequency_argument {
  bool is_number;       // false when no digit was found where the number must start
  float mhz;            // the single-precision value nearest the decimal text
  std::size_t end;      // where the number ends in the text: what follows it was not read
  std::size_t start;    // where its first character (sign, digit or point) is
  exact_decimal exact;  // the same number before rounding
};

// The blanks the reader skips before a number (space, \t, \n, \v, \f, \r): also what
// may follow it without anything being left unread, and what makes a line blank.
inline bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads a decimal number from the start of `text` the way the "%f" conversion does in
// the C locale: blanks (space, \t, \n, \v, \f, \r) skipped, one optional sign, digits
// with an optional point, an optional exponent after a digit; the first character
// that does not fit ends the number. No hexadecimal, infinity or NaN forms. A value
// beyond single precision becomes an infinity or a zero of its sign.
frequency_argument read_frequency_argument(std::string_view text);

}  // namespace pllcfg
