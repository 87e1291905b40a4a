// The distinct prime factors of a number below 2^39, for the divisors that fact 3 of the
// best plan's search enumerates (best_plan.cpp).
#pragma once

#include <cstdint>

namespace pllcfg {

// The largest number factored: the N1 x N31 of any valid set stays below it
// (708,750 x 404,000 < 2^39).
inline constexpr std::uint64_t FACTORED_BELOW = std::uint64_t{1} << 39;

// A number below 2^39 has at most 11 distinct primes (2 x 3 x ... x 31 < 2^39 < that x
// 37); a list holds 16, so that the five primes of 2h (2, 3, 5, 7, 11) fit beside any 11.
inline constexpr int MOST_PRIMES = 16;
struct prime_list {
  std::uint64_t p[MOST_PRIMES];
  int count;
};

// The distinct primes of n (1 <= n < FACTORED_BELOW), smallest first.
prime_list prime_factors(std::uint64_t n);

}  // namespace pllcfg
