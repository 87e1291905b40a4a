// The N31 steps: the least N31 that some N1 of some family serves through some N2_HS,
// against that rule applied N1 by N1; and the prime list, over which every modulus of
// every family and N2_HS factors, also where b's primes leave no room for those of 2h in
// a list sized for b alone.
#include "calculation/n31_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <sstream>
#include <vector>

namespace {

TEST(N31Steps, EveryModulusFactorsOverTheList) {
  // F = 8.86 kHz on one scale with input 1: b of ten primes, lacking both 7 and 11.
  static const struct {
    std::uint64_t b;
    const char* what;
  } cases[] = {
      {2ull * 3 * 5 * 13 * 17 * 19 * 23 * 29 * 31 * 37, "ten primes, no 7 or 11"},
      {2ull * 3 * 5 * 7 * 11 * 13 * 17 * 19 * 23 * 29 * 31, "the eleven smallest"},
      {155520000, "155.52 MHz's 2^10 x 3^5 x 5^4"},
  };
  const pllcfg::frequency f{8860, 1000000};  // 0.00886 MHz
  const pllcfg::output_options o = pllcfg::find_output_options(f, 1, 1);
  ASSERT_GT(o.count, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const pllcfg::input_rule r = pllcfg::find_input_rule(o, 1, c.b);
    ASSERT_TRUE(r.possible);
    for (int i = 0; i < o.count; ++i) {
      for (int h = 0; h < pllcfg::FEEDBACK_HIGH_SPEEDS; ++h) {
        std::uint64_t rest = r.modulus[i][h];
        for (int k = 0; k < r.primes.count; ++k) {
          while (rest % r.primes.p[k] == 0) rest /= r.primes.p[k];
        }
        EXPECT_EQ(rest, 1u) << "family " << i << ", N2_HS " << 4 + h;
      }
    }
  }
}

// The least N31 up to `last` that some N1 = hs x step x k of a family serves through
// some N2_HS h, straight from the rule: 2hb divides N1 x N31 x a. Each (family, h, k)
// serves the multiples of 2hb / gcd(2hb, N1 x a).
std::vector<std::uint64_t> least_served(const pllcfg::output_options& o, std::uint64_t a,
                                        std::uint64_t b, std::uint64_t last) {
  // Indexed by N31, which a window keeps far below 2^32 on every target.
  const auto at = [](std::uint64_t n31) { return static_cast<std::size_t>(n31); };
  std::vector<bool> served(at(last) + 1, false);
  for (int i = 0; i < o.count; ++i) {
    const pllcfg::output_family& f = o.family[i];
    for (std::uint64_t h = 4; h <= 11; ++h) {
      for (std::uint64_t k = f.first_k; k <= f.last_k; ++k) {
        const std::uint64_t need = 2 * h * b / std::gcd(2 * h * b, f.hs * f.step * k * a);
        for (std::uint64_t n31 = need; n31 <= last; n31 += need) served[at(n31)] = true;
      }
    }
  }
  std::vector<std::uint64_t> least;
  std::vector<bool> covered(at(last) + 1, false);
  for (std::uint64_t d = 1; d <= last; ++d) {
    if (!served[at(d)] || covered[at(d)]) continue;
    least.push_back(d);
    for (std::uint64_t n31 = d; n31 <= last; n31 += d) covered[at(n31)] = true;
  }
  return least;
}

// Compares the steps with least_served; how many there are.
int expect_least_served(const pllcfg::output_options& o, std::uint64_t a, std::uint64_t b,
                        std::uint64_t last) {
  const pllcfg::input_rule r = pllcfg::find_input_rule(o, a, b);
  EXPECT_TRUE(r.possible);
  const pllcfg::n31_steps s = pllcfg::find_n31_steps(o, r, last);
  EXPECT_TRUE(s.complete);
  std::vector<std::uint64_t> found(s.d, s.d + s.count);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, least_served(o, a, b, last));
  return s.count;
}

TEST(N31Steps, TheLeastServedOfEveryFamilyAndN2HighSpeed) {
  // Random families, runs from one k (served k by k) to 40 (walked), and a b of small
  // primes, so that the walk's bounds and its test of the families' N1 meet their ends.
  std::mt19937_64 random(52);
  auto below = [&](std::uint64_t n) { return random() % n; };
  int compared = 0;
  for (int n = 0; n < 400; ++n) {
    pllcfg::output_options o{};
    o.count = 1 + static_cast<int>(below(6));
    for (int i = 0; i < o.count; ++i) {
      const std::uint64_t first = 1 + below(60);
      o.family[i] = {static_cast<std::uint32_t>(6 + below(6)), 1 + below(12), first,
                     first + (below(2) == 0 ? below(8) : below(40))};
    }
    std::uint64_t b = 1;
    for (const std::uint64_t p : {2u, 3u, 5u, 7u, 13u}) {
      for (std::uint64_t e = below(p == 2 ? 6 : 3); e > 0; --e) b *= p;
    }
    std::uint64_t a = 1 + below(300);
    while (std::gcd(a, b) != 1) ++a;
    const std::uint64_t last = 200 + below(3000);
    std::ostringstream board;
    board << "a=" << a << " b=" << b << " last N31=" << last << " families:";
    for (int i = 0; i < o.count; ++i) {
      const pllcfg::output_family& f = o.family[i];
      board << " " << f.hs << "x" << f.step << "x[" << f.first_k << "," << f.last_k << "]";
    }
    SCOPED_TRACE(board.str());
    compared += expect_least_served(o, a, b, last);
  }
  EXPECT_GT(compared, 400);  // most boards have steps to compare
}

TEST(N31Steps, APrimeOfBPast2To20) {
  // The one prime of b that the walk's factoring divides by rather than multiplies by
  // its inverse: every step a multiple of it.
  pllcfg::output_options o{};
  o.count = 2;
  o.family[0] = {6, 4, 10, 40};
  o.family[1] = {11, 3, 1, 5};
  static const struct {
    std::uint64_t a, b;
    const char* what;
  } cases[] = {
      {7, 1048583, "the prime alone"},
      {7, 8 * 3 * 1048583, "with 2 and 3"},
      {8, 25 * 1048583, "with 5, and m_h odd for N2_HS 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_GT(expect_least_served(o, c.a, c.b, 3 * 1048583), 0);
  }
}

TEST(N31Steps, AnInput1OfThousandsOfDivisors) {
  // Input 1 = 803.134332 MHz = 2^3 x 3^3 x 5 x 7 x 11 x 13 x 17 x 19 x 23 / 10^7 beside
  // F near 9 kHz: hundreds of steps, within a ratio of four of one another, found again
  // by several N2_HS; more than the 256 once kept, so that the search walked them again.
  static const std::uint64_t f_digits[] = {93629, 81691, 92346};  // F = digits / 10^7 MHz
  const std::uint64_t in1 = 8031343320;
  for (const std::uint64_t digits : f_digits) {
    SCOPED_TRACE(testing::Message() << "F = " << digits << " / 10^7 MHz");
    const pllcfg::output_options o =
        pllcfg::find_output_options(pllcfg::frequency{digits, 10000000}, 1, 1);
    const std::uint64_t common = std::gcd(digits, in1);
    EXPECT_GT(expect_least_served(o, digits / common, in1 / common, 401567), 180);
  }
}

}  // namespace
