#include "calculation/nearest_float.h"

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace pllcfg {

namespace {

// An unsigned integer of up to LIMBS x 32 bits, least significant limb first. The
// largest the reading makes is 10^170 times 2^28 for the division's shifts, about 593
// bits, well inside 768.
constexpr int LIMBS = 24;

struct big {
  std::uint32_t limb[LIMBS] = {};
  int used = 0;  // limbs in use; the top one is nonzero
};

void multiply_add(big& n, std::uint32_t factor, std::uint32_t addend) {
  std::uint64_t carry = addend;
  for (int k = 0; k < n.used; ++k) {
    const std::uint64_t product = std::uint64_t{n.limb[k]} * factor + carry;
    n.limb[k] = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) {
    assert(n.used < LIMBS && "nearest_float: integer out of room");
    n.limb[n.used++] = static_cast<std::uint32_t>(carry);
  }
}

// n x 10^power, by the largest power of ten a limb holds at a time.
void scale_by_ten(big& n, std::int64_t power) {
  for (; power >= 9; power -= 9) multiply_add(n, 1000000000u, 0);
  std::uint32_t rest = 1;
  for (; power > 0; --power) rest *= 10;
  multiply_add(n, rest, 0);
}

int bit_length(const big& n) {
  if (n.used == 0) return 0;
  return 32 * (n.used - 1) + static_cast<int>(std::bit_width(n.limb[n.used - 1]));
}

void shift_left(big& n, int bits) {
  if (n.used == 0 || bits == 0) return;
  const int limbs = bits / 32, rest = bits % 32;
  big shifted;
  for (int k = n.used - 1; k >= 0; --k) {
    const std::uint64_t wide = std::uint64_t{n.limb[k]} << rest;
    shifted.limb[k + limbs] |= static_cast<std::uint32_t>(wide);
    if ((wide >> 32) != 0) {
      assert(k + limbs + 1 < LIMBS && "nearest_float: integer out of room");
      shifted.limb[k + limbs + 1] |= static_cast<std::uint32_t>(wide >> 32);
    }
  }
  shifted.used = n.used + limbs + 1 < LIMBS ? n.used + limbs + 1 : LIMBS;
  while (shifted.used > 0 && shifted.limb[shifted.used - 1] == 0) --shifted.used;
  n = shifted;
}

void shift_right_one(big& n) {
  for (int k = 0; k < n.used; ++k) {
    n.limb[k] >>= 1;
    if (k + 1 < n.used) n.limb[k] |= n.limb[k + 1] << 31;
  }
  if (n.used > 0 && n.limb[n.used - 1] == 0) --n.used;
}

int compare(const big& a, const big& b) {
  if (a.used != b.used) return a.used < b.used ? -1 : 1;
  for (int k = a.used - 1; k >= 0; --k) {
    if (a.limb[k] != b.limb[k]) return a.limb[k] < b.limb[k] ? -1 : 1;
  }
  return 0;
}

// a - b, for a >= b.
void subtract(big& a, const big& b) {
  std::uint32_t borrow = 0;
  for (int k = 0; k < a.used; ++k) {
    const std::uint64_t taken = std::uint64_t{k < b.used ? b.limb[k] : 0u} + borrow;
    borrow = a.limb[k] < taken ? 1u : 0u;
    a.limb[k] = static_cast<std::uint32_t>(std::uint64_t{a.limb[k]} +
                                           (std::uint64_t{borrow} << 32) - taken);
  }
  while (a.used > 0 && a.limb[a.used - 1] == 0) --a.used;
}

// A float's 24 significant bits, its smallest subnormal 2^-149 and its largest exponent.
constexpr int FLOAT_BITS = 24;
constexpr int SMALLEST_BIT = -149;
constexpr int LARGEST_EXPONENT = 127;
// The quotient's bits: two more than a float keeps, to round by, so it needs 26 to 27.
constexpr int QUOTIENT_BITS = FLOAT_BITS + 2;

}  // namespace

float nearest_float(const char* digits, int count, std::int64_t exponent) {
  assert(count >= 1 && count <= MAX_FLOAT_DIGITS && exponent >= MIN_FLOAT_EXPONENT &&
         exponent + count <= MAX_FLOAT_EXPONENT);
  // The value as a ratio of integers, numerator / denominator.
  big numerator, denominator;
  denominator.limb[0] = 1;
  denominator.used = 1;
  for (int k = 0; k < count; ++k) {
    multiply_add(numerator, 10, static_cast<std::uint32_t>(digits[k] - '0'));
  }
  if (numerator.used == 0) return 0.0f;
  scale_by_ten(exponent >= 0 ? numerator : denominator, exponent >= 0 ? exponent : -exponent);

  // Scaled by 2^shift, the ratio lies in (2^(QUOTIENT_BITS - 1), 2^(QUOTIENT_BITS + 1)):
  // its integer part has QUOTIENT_BITS or one more bits, found by long division.
  const int shift = QUOTIENT_BITS - (bit_length(numerator) - bit_length(denominator));
  if (shift > 0) shift_left(numerator, shift);
  if (shift < 0) shift_left(denominator, -shift);
  shift_left(denominator, QUOTIENT_BITS + 1);
  std::uint64_t quotient = 0;
  for (int bit = QUOTIENT_BITS + 1; bit >= 0; --bit) {
    quotient <<= 1;
    if (compare(numerator, denominator) >= 0) {
      subtract(numerator, denominator);
      quotient |= 1;
    }
    shift_right_one(denominator);
  }
  const bool sticky = numerator.used != 0;

  // value = (quotient + a fraction, nonzero when sticky) x 2^-shift. Its last kept bit
  // weighs 2^lowest: 23 below its leading bit, but never below the smallest subnormal.
  const int leading = static_cast<int>(std::bit_width(quotient)) - 1 - shift;
  int lowest = leading - (FLOAT_BITS - 1);
  if (lowest < SMALLEST_BIT) lowest = SMALLEST_BIT;
  const int dropped = lowest + shift;            // at least 2: the quotient has 26 bits or more
  if (dropped > QUOTIENT_BITS + 2) return 0.0f;  // below half the smallest subnormal
  std::uint64_t mantissa = quotient >> dropped;
  const std::uint64_t rest = quotient & ((std::uint64_t{1} << dropped) - 1);
  const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
  if (rest > half || (rest == half && (sticky || (mantissa & 1) != 0))) ++mantissa;
  if (mantissa == std::uint64_t{1} << FLOAT_BITS) {
    mantissa >>= 1;
    ++lowest;
  }
  if (lowest + FLOAT_BITS - 1 > LARGEST_EXPONENT) return std::numeric_limits<float>::infinity();
  std::uint32_t bits = static_cast<std::uint32_t>(mantissa);  // a subnormal's own pattern
  if (mantissa >= std::uint64_t{1} << (FLOAT_BITS - 1)) {
    const auto biased = static_cast<std::uint32_t>(lowest + (FLOAT_BITS - 1) + LARGEST_EXPONENT);
    bits = (biased << (FLOAT_BITS - 1)) | (bits & ((1u << (FLOAT_BITS - 1)) - 1));
  }
  float value;  // std::bit_cast, which emscripten's C++ library lacks
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace pllcfg
