// Unsigned 128-bit integers for the exact plan search. The products it compares (the
// frequency's digits times a divider times the reference's digits) reach about 2^105,
// past 64 bits. One portable implementation on two 64-bit halves serves every target:
// 32-bit x86 compilers have no 128-bit type, and one code path prints the same bytes
// everywhere by construction.
#pragma once

#include <bit>
#include <cassert>
#include <cstdint>

namespace pllcfg {

struct u128 {
  std::uint64_t high = 0;
  std::uint64_t low = 0;

  constexpr u128() = default;
  constexpr u128(std::uint64_t value) : low(value) {}  // NOLINT: widening, like the built-ins
  constexpr u128(std::uint64_t high_half, std::uint64_t low_half)
      : high(high_half), low(low_half) {}

  friend constexpr bool operator==(const u128&, const u128&) = default;
  friend constexpr bool operator<(const u128& a, const u128& b) {
    return a.high != b.high ? a.high < b.high : a.low < b.low;
  }
  friend constexpr bool operator>(const u128& a, const u128& b) { return b < a; }
  friend constexpr bool operator<=(const u128& a, const u128& b) { return !(b < a); }
  friend constexpr bool operator>=(const u128& a, const u128& b) { return !(a < b); }
};

inline constexpr u128 operator+(const u128& a, const u128& b) {
  const std::uint64_t low = a.low + b.low;
  const u128 sum{a.high + b.high + (low < a.low ? 1u : 0u), low};
  assert(sum >= a && "u128 sum overflows");
  return sum;
}

// a - b for a >= b.
inline constexpr u128 operator-(const u128& a, const u128& b) {
  assert(a >= b && "u128 difference below zero");
  return {a.high - b.high - (a.low < b.low ? 1u : 0u), a.low - b.low};
}

// The full 128-bit product of two 64-bit values, from 32-bit halves.
inline constexpr u128 multiply(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t HALF = 0xffffffffu;
  const std::uint64_t a0 = a & HALF, a1 = a >> 32, b0 = b & HALF, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const std::uint64_t middle = (p00 >> 32) + (p01 & HALF) + (p10 & HALF);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & HALF)};
}

// a x b; the product must fit in 128 bits, which every use here bounds in its comment.
inline constexpr u128 operator*(const u128& a, std::uint64_t b) {
  const u128 low = multiply(a.low, b);
  const u128 high = multiply(a.high, b);
  assert(high.high == 0 && high.low <= ~low.high && "u128 product overflows");
  return {low.high + high.low, low.low};
}

inline constexpr u128 shift_left(const u128& a, int bits) {
  if (bits == 0) return a;
  if (bits >= 64) return {a.low << (bits - 64), 0};
  return {(a.high << bits) | (a.low >> (64 - bits)), a.low << bits};
}

inline constexpr u128 shift_right(const u128& a, int bits) {
  if (bits == 0) return a;
  if (bits >= 64) return {0, a.high >> (bits - 64)};
  return {a.high >> bits, (a.low >> bits) | (a.high << (64 - bits))};
}

// The number of significant bits: 0 for 0, 128 for the largest value.
// One instruction on most targets: long division asks for it at every step.
inline constexpr int bit_length(const u128& a) {
  return a.high != 0 ? 64 + static_cast<int>(std::bit_width(a.high))
                     : static_cast<int>(std::bit_width(a.low));
}

struct u128_division {
  u128 quotient;
  u128 remainder;
};

// Long division, one quotient bit a step from the divisor's top bit aligned with the
// dividend's: at most 128 steps, and one 64-bit division where both fit in 64 bits.
inline constexpr u128_division divide(const u128& dividend, const u128& divisor) {
  assert(divisor != u128{} && "u128 division by zero");
  if (dividend.high == 0 && divisor.high == 0) {
    return {dividend.low / divisor.low, dividend.low % divisor.low};
  }
  if (dividend < divisor) return {0, dividend};
  const int shift = bit_length(dividend) - bit_length(divisor);
  u128 quotient;
  u128 remainder = dividend;
  for (int bit = shift; bit >= 0; --bit) {
    const u128 part = shift_left(divisor, bit);
    if (remainder >= part) {
      remainder = remainder - part;
      quotient = quotient + shift_left(u128{1}, bit);
    }
  }
  return {quotient, remainder};
}

inline constexpr u128 gcd(u128 a, u128 b) {
  while (b != u128{}) {
    const u128 r = divide(a, b).remainder;
    a = b;
    b = r;
  }
  return a;
}

}  // namespace pllcfg
