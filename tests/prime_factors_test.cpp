// Factoring below 2^39: the cases each route of prime_factors takes (trial division,
// a prime cofactor, a square, two primes above the trial bound split by the rho), and
// random products checked by trial division.
#include "calculation/prime_factors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using pllcfg::prime_factors;

namespace {

std::vector<std::uint64_t> primes_of(std::uint64_t n) {
  const pllcfg::prime_list list = prime_factors(n);
  return {list.p, list.p + list.count};
}

bool is_prime_by_trial(std::uint64_t n) {
  if (n < 2) return false;
  for (std::uint64_t d = 2; d * d <= n; ++d) {
    if (n % d == 0) return false;
  }
  return true;
}

TEST(PrimeFactors, EachRoute) {
  static const struct {
    std::uint64_t n;
    std::vector<std::uint64_t> primes;
  } cases[] = {
      {1, {}},
      {2, {2}},
      {238, {2, 7, 17}},
      {std::uint64_t{1} << 38, {2}},
      {200560490130, {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31}},
      {8191ull * 8191 * 8191, {8191}},         // below the trial bound
      {67108879, {67108879}},                  // a prime just past 8192^2
      {549755813881, {549755813881}},          // the largest prime below 2^39
      {8209ull * 8209, {8209}},                // a square past the trial bound
      {8209ull * 8219, {8209, 8219}},          // two primes just past it
      {741431ull * 741373, {741373, 741431}},  // two near the square root of 2^39
      {6ull * 8209 * 8219, {2, 3, 8209, 8219}},
  };
  for (const auto& c : cases) EXPECT_EQ(primes_of(c.n), c.primes) << c.n;
}

TEST(PrimeFactors, RandomProductsRebuild) {
  std::mt19937_64 random(39);
  for (int n = 0; n < 300; ++n) {
    // Every third a product of two random numbers above the trial bound.
    const std::uint64_t value = n % 3 == 0 ? (8193 + random() % 66000) * (8193 + random() % 8000000)
                                           : 1 + random() % pllcfg::FACTORED_BELOW;
    if (value >= pllcfg::FACTORED_BELOW) continue;
    std::uint64_t rest = value;
    std::uint64_t before = 1;
    for (const std::uint64_t p : primes_of(value)) {
      EXPECT_GT(p, before) << value;
      EXPECT_TRUE(is_prime_by_trial(p)) << p << " of " << value;
      EXPECT_EQ(rest % p, 0u) << p << " of " << value;
      while (rest % p == 0) rest /= p;
      before = p;
    }
    EXPECT_EQ(rest, 1u) << value;
  }
}

}  // namespace
