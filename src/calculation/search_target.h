// The target of the best plan's search, x = in1 / reference, in terms the search holds:
// the exact ratio where it fits, or one that every comparison the search makes finds in
// the same place (search_target.cpp proves it).
#pragma once

#include "calculation/best_plan.h"
#include "calculation/wide_integer.h"
#include "calculation/wide_integer_256.h"

namespace pllcfg {

// a / b as num / den: (a's num x b's den) / (b's num x a's den), with the factors the two
// numerators share and the two denominators share taken out first, so in lowest terms
// for a and b in lowest terms. Both below 2^64 x 2^70.
struct quotient {
  u256 num;
  u256 den;
};
quotient quotient_of(const exact_mhz& a, const exact_mhz& b);

// A quotient's num and den where both fit 128 bits, else the largest value each can hold
// (any bound the search sets refuses it).
u128 saturated(const u256& value);

// The largest terms the search takes for x (its scaled_pair: products with N31 and N32,
// below 2^19, and with a step d stay inside 128 bits).
inline constexpr int MOST_TARGET_BITS = 80;

// x = n / m for the search: the quotient itself where both terms are below
// 2^MOST_TARGET_BITS (every pair of plain decimals: each is below 808 x 10^21 on the
// scale of the more decimals), exact; otherwise the simplest fraction between x's two
// neighbours among the fractions of denominators up to 2^40, or x itself where its
// denominator is that small (exact then too).
struct search_target {
  u128 n;
  u128 m;
  bool exact;
};
search_target target_of(const quotient& x);

}  // namespace pllcfg
