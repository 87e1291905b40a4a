// What the best plan's search shares between the files of its facts: exact values,
// fractions, the box of input dividers, and the small integer helpers they all use.
// The facts themselves are stated in order at the top of best_plan.cpp.
#pragma once

#include <bit>
#include <cstdint>
#include <utility>

#include "calculation/wide_integer.h"

namespace pllcfg {

// An exact frequency as a ratio of integers, digits / scale MHz: exact_mhz's num / den.
struct frequency {
  u128 digits;
  u128 scale;
};

// One division brings the larger to below the smaller, then Stein's binary steps, each
// a shift and a subtraction where Euclid's would divide: the frequency plan's moduli
// (up to 2^44) meet N1 and N31 (below 2^20) hundreds of times a board.
inline std::uint64_t gcd64(std::uint64_t a, std::uint64_t b) {
  if (a < b) std::swap(a, b);
  if (b == 0) return a;
  a %= b;
  if (a == 0) return b;
  const int shift = std::countr_zero(a | b);
  a >>= std::countr_zero(a);
  do {
    b >>= std::countr_zero(b);
    if (a > b) std::swap(a, b);
    b -= a;  // even, and a stays odd
  } while (b != 0);
  return a << shift;
}

inline std::uint64_t ceil_div(std::uint64_t a, std::uint64_t b) {
  return a / b + (a % b != 0 ? 1u : 0u);
}

// A fraction p / q; 0 / 1 and 1 / 0 stand for "none on this side".
struct fraction {
  std::uint64_t num;
  std::uint64_t den;
};

// The fractions p / q that one step d allows: p = N31 / d and q = N32 within their
// ranges, both ends included.
struct box {
  std::uint64_t p_first, p_last;
  std::uint64_t q_first, q_last;
};

}  // namespace pllcfg
