// Unsigned 256-bit integers for checking a divider set typed by hand: its products of a
// frequency's digits, a scale of up to 10^21 and three dividers reach about 2^210,
// past 128 bits. Four 64-bit limbs, least significant first, in portable code as u128.
#pragma once

#include <bit>
#include <cassert>
#include <cstdint>

#include "calculation/wide_integer.h"

namespace pllcfg {

struct u256 {
  std::uint64_t limb[4] = {0, 0, 0, 0};  // limb[0] least significant

  constexpr u256() = default;
  constexpr u256(const u128& value) : limb{value.low, value.high, 0, 0} {}  // NOLINT: widening

  friend constexpr bool operator==(const u256&, const u256&) = default;
  friend constexpr bool operator<(const u256& a, const u256& b) {
    for (int i = 3; i >= 0; --i) {
      if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i];
    }
    return false;
  }
  friend constexpr bool operator>(const u256& a, const u256& b) { return b < a; }
  friend constexpr bool operator<=(const u256& a, const u256& b) { return !(b < a); }
  friend constexpr bool operator>=(const u256& a, const u256& b) { return !(a < b); }
};

inline constexpr u256 operator+(const u256& a, const u256& b) {
  u256 sum;
  std::uint64_t carry = 0;
  for (int i = 0; i < 4; ++i) {
    const std::uint64_t partial = a.limb[i] + carry;
    const std::uint64_t next = partial < carry ? 1u : 0u;
    sum.limb[i] = partial + b.limb[i];
    carry = next + (sum.limb[i] < partial ? 1u : 0u);
  }
  assert(carry == 0 && "u256 sum overflows");
  return sum;
}

// a - b for a >= b.
inline constexpr u256 operator-(const u256& a, const u256& b) {
  assert(a >= b && "u256 difference below zero");
  u256 difference;
  std::uint64_t borrow = 0;
  for (int i = 0; i < 4; ++i) {
    const std::uint64_t take = b.limb[i] + borrow;
    const std::uint64_t next = (take < borrow || a.limb[i] < take) ? 1u : 0u;
    difference.limb[i] = a.limb[i] - take;
    borrow = next;
  }
  return difference;
}

// a x b; the product must fit in 256 bits, which every use bounds in its comment.
inline constexpr u256 operator*(const u256& a, std::uint64_t b) {
  u256 product;
  std::uint64_t carry = 0;
  for (int i = 0; i < 4; ++i) {
    const u128 part = multiply(a.limb[i], b) + u128{carry};
    product.limb[i] = part.low;
    carry = part.high;
  }
  assert(carry == 0 && "u256 product overflows");
  return product;
}

inline constexpr u256 shift_left(const u256& a, int bits) {
  u256 shifted;
  const int whole = bits / 64, part = bits % 64;
  for (int i = 3; i >= whole; --i) {
    std::uint64_t value = a.limb[i - whole] << part;
    if (part != 0 && i - whole - 1 >= 0) value |= a.limb[i - whole - 1] >> (64 - part);
    shifted.limb[i] = value;
  }
  return shifted;
}

inline constexpr u256 shift_right(const u256& a, int bits) {
  u256 shifted;
  const int whole = bits / 64, part = bits % 64;
  for (int i = 0; i + whole < 4; ++i) {
    std::uint64_t value = a.limb[i + whole] >> part;
    if (part != 0 && i + whole + 1 < 4) value |= a.limb[i + whole + 1] << (64 - part);
    shifted.limb[i] = value;
  }
  return shifted;
}

// The full 256-bit product of two 128-bit values.
inline constexpr u256 multiply(const u128& a, const u128& b) {
  return u256{u128{a.low}} * b.low + shift_left(u256{u128{a.high}} * b.low, 64) +
         shift_left(u256{u128{a.low}} * b.high, 64) + shift_left(u256{u128{a.high}} * b.high, 128);
}

// The number of significant bits: 0 for 0.
inline constexpr int bit_length(const u256& a) {
  for (int i = 3; i >= 0; --i) {
    if (a.limb[i] != 0) return 64 * i + static_cast<int>(std::bit_width(a.limb[i]));
  }
  return 0;
}

// The low 64 bits.
inline constexpr std::uint64_t low_bits(const u256& a) { return a.limb[0]; }
inline constexpr std::uint64_t low_bits(const u128& a) { return a.low; }

// Which of a x b and c x d is larger, exactly, by their full 512-bit products: -1, 0 or
// 1. The outputs' tolerance compares errors of up to 2^180 with tolerances of up to
// 2^84 against products of as many bits; no bound has to be argued for each.
inline constexpr int compare_products(const u256& a, const u256& b, const u256& c, const u256& d) {
  const auto product = [](const u256& x, const u256& y, std::uint64_t(&out)[8]) {
    for (std::uint64_t& limb : out) limb = 0;
    for (int i = 0; i < 4; ++i) {
      std::uint64_t carry = 0;
      for (int j = 0; j < 4; ++j) {
        const u128 part = multiply(x.limb[i], y.limb[j]) + u128{out[i + j]} + u128{carry};
        out[i + j] = part.low;
        carry = part.high;
      }
      out[i + 4] = carry;
    }
  };
  std::uint64_t left[8], right[8];
  product(a, b, left);
  product(c, d, right);
  for (int i = 7; i >= 0; --i) {
    if (left[i] != right[i]) return left[i] < right[i] ? -1 : 1;
  }
  return 0;
}

struct u256_division {
  u256 quotient;
  u256 remainder;
};

// Long division, one quotient bit a step: at most 256 steps. Only a check of a set
// typed by hand divides so, a few times.
inline constexpr u256_division divide(const u256& dividend, const u256& divisor) {
  assert(divisor != u256{} && "u256 division by zero");
  if (dividend < divisor) return {u256{}, dividend};
  const int shift = bit_length(dividend) - bit_length(divisor);
  u256 quotient;
  u256 remainder = dividend;
  for (int bit = shift; bit >= 0; --bit) {
    const u256 part = shift_left(divisor, bit);
    if (remainder >= part) {
      remainder = remainder - part;
      quotient = quotient + shift_left(u256{u128{1}}, bit);
    }
  }
  return {quotient, remainder};
}

}  // namespace pllcfg
