#include "frequency_check.h"

#include <cstdint>

#include "argument.h"
#include "exit_status.h"
#include "wide_integer.h"

namespace {

constexpr char NOT_A_FLOAT[] = "error in argument - not a float\n";
constexpr char TOO_LOW[] =
    "error in argument - the freuqnecy must be greater than or equal to 0.008 MHz\n";
// No line end: the contract prints this one without.
constexpr char TOO_HIGH[] =
    "error in argument - the frequency must be less than or equal to 808 MHz";
constexpr char TOO_MANY_DIGITS[] =
    "error in argument - --best computes with at most 19 significant digits\n";
static_assert(MAX_EXACT_DIGITS == 19, "the message names the limit");

// What the reader took and left of `argument`.
void describe_reading(frequency_check& check, const frequency_argument& read,
                      std::string_view argument) {
  if (!read.is_number) return;
  check.number = argument.substr(read.start, read.end - read.start);
  const std::string_view rest = argument.substr(read.end);
  for (char c : rest) {
    if (!is_blank(c)) {
      check.unread = rest;
      return;
    }
  }
}

// The sign of (digits x 10^exponent, plus something when `more`) - bound x 10^bound_exponent,
// for a positive value. A value of up to MAX_EXACT_DIGITS digits and a bound of a few lie
// on a common grid of 10^(lower exponent); equal kept digits with more behind are above.
int compare_exact(const exact_decimal& value, std::uint64_t bound, std::int64_t bound_exponent) {
  auto magnitude = [](std::uint64_t digits, std::int64_t exponent) {
    std::int64_t order = exponent;
    for (; digits >= 10; digits /= 10) ++order;
    return order;  // the power of ten of the leading digit
  };
  const std::int64_t order = magnitude(value.digits, value.exponent);
  const std::int64_t bound_order = magnitude(bound, bound_exponent);
  if (order != bound_order) return order < bound_order ? -1 : 1;
  // Same leading power, so the exponents differ by less than 20 digits: 10^38 < 2^128.
  u128 a{value.digits}, b{bound};
  for (std::int64_t e = value.exponent; e > bound_exponent; --e) a = a * 10;
  for (std::int64_t e = bound_exponent; e > value.exponent; --e) b = b * 10;
  if (a != b) return a < b ? -1 : 1;
  return value.more ? 1 : 0;
}

}  // namespace

frequency_check check_frequency(std::string_view argument) {
  const frequency_argument read = read_frequency_argument(argument);
  frequency_check check{EXIT_USAGE, NOT_A_FLOAT, 0.0, {}, {}, {}};
  describe_reading(check, read, argument);
  if (!read.is_number) return check;
  const double requested = read.mhz;
  if (requested < LOWEST_MHZ) {
    check.message = TOO_LOW;
  } else if (read.mhz > HIGHEST_MHZ) {
    check.message = TOO_HIGH;
  } else {
    check.status = EXIT_REPORT;
    check.message = nullptr;
    check.mhz = requested;
  }
  return check;
}

frequency_check check_exact_frequency(std::string_view argument) {
  const frequency_argument read = read_frequency_argument(argument);
  frequency_check check{EXIT_USAGE, NOT_A_FLOAT, 0.0, {}, {}, {}};
  describe_reading(check, read, argument);
  if (!read.is_number) return check;
  const exact_decimal& exact = read.exact;
  // 0.008 = 8 x 10^-3 and 808 = 808 x 10^0.
  if (exact.negative || exact.digits == 0 || compare_exact(exact, 8, -3) < 0) {
    check.message = TOO_LOW;
  } else if (compare_exact(exact, 808, 0) > 0) {
    check.message = TOO_HIGH;
  } else if (exact.more) {
    check.message = TOO_MANY_DIGITS;
  } else {
    // In range: an exponent of at least 0 leaves a whole number of at most 808, and
    // decimals are at most MAX_EXACT_DECIMALS (19 digits from the 10^-3 place).
    std::uint64_t digits = exact.digits;
    for (std::int64_t e = exact.exponent; e > 0; --e) digits *= 10;
    check.exact = {digits, static_cast<int>(exact.exponent < 0 ? -exact.exponent : 0)};
    check.status = EXIT_REPORT;
    check.message = nullptr;
    check.mhz = static_cast<double>(read.mhz);
  }
  return check;
}

std::string unread_warning(const frequency_check& check, std::string_view argument) {
  if (check.unread.empty()) return {};
  // Escaped as C would write them, and cut, so that any bytes make one short line.
  auto escaped = [](std::string_view text) {
    constexpr std::size_t SHOWN = 40;
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < SHOWN; ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (c == '"' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c >= 0x20 && c < 0x7f) {
        out += static_cast<char>(c);
      } else {
        constexpr char HEX[] = "0123456789abcdef";
        out += "\\x";
        out += HEX[c >> 4];
        out += HEX[c & 15];
      }
    }
    if (text.size() > SHOWN) out += "...";
    return out;
  };
  return "pllcfg: warning: read \"" + escaped(argument) + "\" as " + escaped(check.number) +
         " MHz; \"" + escaped(check.unread) + "\" was not read";
}
