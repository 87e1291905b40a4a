#include "calculation/argument.h"

#include <cstdint>
#include <limits>

#include "calculation/exact_arithmetic.h"
#include "calculation/nearest_float.h"

namespace pllcfg {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Keeping this many significant digits, plus a final 1 standing for any nonzero digits
// dropped after them, rounds to the same float as the full text. Every point halfway
// between two floats is an odd number below 2^25 times 2^-150 or a larger power of
// two, so it has at most 113 significant digits: it lies on the grid of the kept
// digits, and a text that differs from the kept digits only further down lies
// strictly between the same two grid points as the sticky 1 does.
constexpr int KEPT_DIGITS = MAX_FLOAT_DIGITS - 1;

// Decimal exponents (value = 0.d1d2... x 10^point) outside these bounds are certain:
// 10^39 exceeds the largest float, and 10^-46 is below half the smallest subnormal.
constexpr std::int64_t OVERFLOW_POINT = 40;
constexpr std::int64_t UNDERFLOW_POINT = -46;
static_assert(OVERFLOW_POINT <= MAX_FLOAT_EXPONENT &&
                  UNDERFLOW_POINT + 1 - (KEPT_DIGITS + 1) >= MIN_FLOAT_EXPONENT,
              "every number between the bounds, with its sticky digit, is nearest_float's");

// Exponent digits beyond this only make the result more certainly infinite or zero;
// saturating here keeps the sum with any argument length far from overflow.
constexpr std::int64_t EXPONENT_CAP = std::int64_t{1} << 40;

// The first significant digits, trailing zeros dropped, as an integer with its power of
// ten (the value is 0.d1d2...dk x 10^point = d1d2...dk x 10^(point - k)).
exact_decimal exact_of(bool negative, const char* kept, int kept_count, bool dropped_nonzero,
                       std::int64_t point) {
  int significant = kept_count;
  while (significant > 0 && kept[significant - 1] == '0') --significant;
  const int taken = significant < MAX_EXACT_DIGITS ? significant : MAX_EXACT_DIGITS;
  std::uint64_t digits = 0;
  for (int k = 0; k < taken; ++k) digits = digits * 10 + static_cast<std::uint64_t>(kept[k] - '0');
  return {negative, digits, point - taken, dropped_nonzero || significant > taken};
}

}  // namespace

frequency_argument read_frequency_argument(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && is_blank(text[i])) ++i;
  const std::size_t start = i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  char kept[KEPT_DIGITS + 1];
  int kept_count = 0;
  bool dropped_nonzero = false;
  bool any_digit = false;
  std::int64_t point = 0;  // position of the point relative to the first kept digit
  bool seen_point = false;
  bool seen_significant = false;
  for (; i < n; ++i) {
    const char c = text[i];
    if (c == '.' && !seen_point) {
      seen_point = true;
      continue;
    }
    if (!is_digit(c)) break;
    any_digit = true;
    if (!seen_significant && c == '0') {
      if (seen_point) --point;  // a leading zero after the point lowers the magnitude
      continue;
    }
    seen_significant = true;
    if (!seen_point) ++point;
    if (kept_count < KEPT_DIGITS) {
      kept[kept_count++] = c;
    } else if (c != '0') {
      dropped_nonzero = true;
    }
  }
  if (!any_digit) return {false, 0.0f, 0, 0, {}};

  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool exponent_negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) exponent_negative = text[i++] == '-';
    std::int64_t exponent = 0;
    for (; i < n && is_digit(text[i]); ++i) {
      if (exponent < EXPONENT_CAP) exponent = exponent * 10 + (text[i] - '0');
    }
    point += exponent_negative ? -exponent : exponent;
  }
  const exact_decimal exact = exact_of(negative, kept, kept_count, dropped_nonzero, point);

  const float sign = negative ? -1.0f : 1.0f;
  if (kept_count == 0 || point <= UNDERFLOW_POINT) return {true, sign * 0.0f, i, start, exact};
  if (point >= OVERFLOW_POINT) {
    return {true, sign * std::numeric_limits<float>::infinity(), i, start, exact};
  }

  // The kept digits and a final 1 for any nonzero digits dropped after them, rounded
  // exactly: the bounds above leave exponents that nearest_float takes.
  if (dropped_nonzero) kept[kept_count++] = '1';
  return {true, sign * nearest_float(kept, kept_count, point - kept_count), i, start, exact};
}

}  // namespace pllcfg
