// The printf-style texts of the register contract, formatted into a buffer.
//
// Texts are printf-style formats with three conversions: %lf (six decimals),
// %<width>.<decimals>lf and %<width>ld (a 32-bit value as a signed decimal; the width,
// for the trade-off's table, is optional). Numbers follow
// format_fixed and format_integer. On the wire every line feed becomes a carriage
// return plus line feed (widen_line_ends); nothing else changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace pllcfg {

// One value for a conversion: a double for %lf, a divider or code for %ld.
struct print_arg {
  print_arg(double value) : is_integer(false), real(value), integer(0) {}
  print_arg(std::int32_t value) : is_integer(true), real(0), integer(value) {}
  // Dividers are unsigned but all fit in 31 bits, so the signed view shows the same value.
  print_arg(std::uint32_t value)
      : is_integer(true), real(0), integer(static_cast<std::int32_t>(value)) {}
  bool is_integer;
  double real;
  std::int32_t integer;
};

// Longest text one format_text can produce before line ends are widened.
inline constexpr std::size_t MAX_FORMATTED_LENGTH = 4096;

// Formats `format` with `args` into `out` (MAX_FORMATTED_LENGTH bytes) and returns the
// length. Line feeds are left as they are; a conversion without a matching argument,
// or of the other kind, prints nothing.
std::size_t format_text(std::string_view format, std::initializer_list<print_arg> args, char* out);

// Copies `text` into `out` (2 x text.size() bytes at most) with every line feed
// preceded by a carriage return, as the serial console the contract's texts were made
// for expects; returns the length.
std::size_t widen_line_ends(std::string_view text, char* out);

}  // namespace pllcfg
