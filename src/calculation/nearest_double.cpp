#include "calculation/nearest_double.h"

#include <cassert>
#include <cstdint>

#include "calculation/exact_arithmetic.h"

namespace pllcfg {

namespace {

// A double's 53 significant bits, two more to round by, and a sticky bit for anything
// below them: enough to round correctly to nearest, ties to even.
constexpr int KEPT_BITS = 55;
constexpr int MANTISSA_BITS = 52;
constexpr int EXPONENT_BIAS = 1023;

// The same steps for either width.
template <typename Wide>
double nearest(const Wide& numerator, const Wide& denominator) {
  if (numerator == Wide{}) return 0.0;
  // The quotient's bits, most significant first: the integer part, then one fraction
  // bit a step by long division until KEPT_BITS are known. `exponent` is the weight of
  // the last bit taken.
  const auto whole = divide(numerator, denominator);
  Wide remainder = whole.remainder;
  bool sticky = false;
  int exponent = 0;
  Wide kept = whole.quotient;
  if (bit_length(kept) > KEPT_BITS) {
    const int drop = bit_length(kept) - KEPT_BITS;
    sticky = shift_left(shift_right(kept, drop), drop) != kept;
    kept = shift_right(kept, drop);
    exponent = drop;
  }
  while (bit_length(kept) < KEPT_BITS) {
    // remainder < denominator < 2^127 (2^255), so doubling it cannot overflow.
    remainder = shift_left(remainder, 1);
    kept = shift_left(kept, 1);
    if (remainder >= denominator) {
      remainder = remainder - denominator;
      kept = kept + Wide{u128{1}};
    }
    --exponent;
  }
  sticky = sticky || remainder != Wide{};

  std::uint64_t mantissa = low_bits(kept) >> 2;
  const std::uint64_t rest = low_bits(kept) & 3;  // the two bits below the mantissa
  exponent += 2;
  if (rest > 2 || (rest == 2 && (sticky || (mantissa & 1) != 0))) ++mantissa;
  if (mantissa == std::uint64_t{1} << (MANTISSA_BITS + 1)) {
    mantissa >>= 1;
    ++exponent;
  }
  const int biased = exponent + MANTISSA_BITS + EXPONENT_BIAS;
  assert(biased > 0 && biased < 2 * EXPONENT_BIAS + 1 && "ratio outside the normal doubles");
  return double_from_bits((static_cast<std::uint64_t>(biased) << MANTISSA_BITS) |
                          (mantissa & ((std::uint64_t{1} << MANTISSA_BITS) - 1)));
}

}  // namespace

double nearest_double(const u128& numerator, const u128& denominator) {
  return nearest(numerator, denominator);
}

double nearest_double(const u256& numerator, const u256& denominator) {
  return nearest(numerator, denominator);
}

}  // namespace pllcfg
