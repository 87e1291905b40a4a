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

// The inverse of an odd number modulo 2^64, by Newton's iteration, which doubles the bits
// that are right: o x o = 1 mod 8 for odd o, and five steps give 3 x 2^5 = 96 >= 64.
// With it, n x inverse is n / o wherever o divides n: a multiplication for a division.
constexpr std::uint64_t inverse_of_odd(std::uint64_t o) {
  std::uint64_t inverse = o;
  for (int step = 0; step < 5; ++step) inverse *= 2 - o * inverse;
  return inverse;
}

// The distinct primes of n (1 <= n < FACTORED_BELOW), smallest first.
prime_list prime_factors(std::uint64_t n);

}  // namespace pllcfg
