// The nearest fraction in a box (facts 4 and 5 of the best plan's search) against every
// fraction of the box, on boxes where the neighbours count, where lower bounds leave the
// walk long (a target near a fraction of small terms, a narrow range of either term),
// and where the nearest lies at either end of a range.
#include "calculation/box_search.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

using pllcfg::box;
using pllcfg::fraction;
using pllcfg::u128;

namespace {

// The nearest on each side by trying every q, of equal fractions the smallest terms.
void every_fraction(std::uint64_t n, std::uint64_t m, const box& b, fraction sides[2]) {
  sides[0] = sides[1] = {0, 0};
  for (std::uint64_t q = b.q_first; q <= b.q_last; ++q) {
    const std::uint64_t floor = q * n / m, ceil = (q * n + m - 1) / m;
    const std::uint64_t below = floor < b.p_last ? floor : b.p_last;
    const std::uint64_t above = ceil > b.p_first ? ceil : b.p_first;
    const fraction& low = sides[0];
    if (below >= b.p_first && (low.den == 0 || below * low.den > low.num * q))
      sides[0] = {below, q};
    const fraction& high = sides[1];
    if (above <= b.p_last && (high.den == 0 || above * high.den < high.num * q))
      sides[1] = {above, q};
  }
}

void expect_as_every_fraction(std::uint64_t n, std::uint64_t m, const box& b) {
  fraction fast[2], slow[2];
  pllcfg::closest_in_box(u128{n}, u128{m}, b, fast);
  every_fraction(n, m, b, slow);
  for (int side = 0; side < 2; ++side) {
    EXPECT_EQ(fast[side].den == 0, slow[side].den == 0);
    if (slow[side].den == 0) continue;
    EXPECT_EQ(fast[side].num, slow[side].num) << (side == 0 ? "below" : "above");
    EXPECT_EQ(fast[side].den, slow[side].den) << (side == 0 ? "below" : "above");
  }
}

#define BOX_TRACE(n, m, b)                                                                 \
  SCOPED_TRACE(testing::Message() << (n) << " / " << (m) << " in p " << (b).p_first << "-" \
                                  << (b).p_last << ", q " << (b).q_first << "-" << (b).q_last)

TEST(BoxSearch, NamedBoxes) {
  static const struct {
    std::uint64_t n, m;
    box b;
  } cases[] = {
      {1, 2, {1, 500, 1, 1000}},                  // the neighbours count at once
      {1, 2, {301, 301, 1, 1000}},                // one p: 301 / 602
      {1000001, 2000000, {1, 3, 5, 9}},           // x just past 1/2, no multiple of it in reach
      {999999, 1000000, {2000, 2010, 1, 4000}},   // x just below 1, p narrow
      {1000001, 1000000, {1, 4000, 2000, 2003}},  // x just above 1, q narrow
      {355, 113, {400, 4000, 130, 140}},          // pi's convergent, multiples out of the box
      {7, 3, {8, 8, 1, 100}},                     // one p, the nearest at the q range's end
      {1, 2, {301, 301, 1, 100}},                 // one p, every q below x: above at q's end
      {1, 2, {301, 301, 700, 900}},               // one p, every q above x: below at q's start
      {7, 3, {1, 100, 97, 97}},                   // one q
      {2, 1, {1, 1, 1, 1}},                       // a box of one fraction
      {1, 1000, {5, 9, 1, 100}},                  // nothing below: p at least 5 is above x
  };
  for (const auto& c : cases) {
    BOX_TRACE(c.n, c.m, c.b);
    expect_as_every_fraction(c.n, c.m, c.b);
  }
}

TEST(BoxSearch, RandomBoxesAgainstEveryFraction) {
  std::mt19937_64 random(5);
  for (int k = 0; k < 3000; ++k) {
    // A target near u / v of small terms (where the walk was long), or anywhere.
    const std::uint64_t u = 1 + random() % 12, v = 1 + random() % 12,
                        scale = 1 + random() % 1000000;
    const std::uint64_t m = v * scale + random() % 3, n = u * scale + random() % 5;
    const std::uint64_t last_q = 1 + random() % 3000, first_q = 1 + random() % last_q;
    // p around x q, a range of any width down to one value, or all of it.
    const std::uint64_t centre = first_q * n / m + 1, width = random() % (k % 3 == 0 ? 3000 : 40);
    const std::uint64_t first_p = centre > width ? centre - width : 1;
    const box b = k % 5 == 0 ? box{1, 1 + random() % 3000, first_q, last_q}
                             : box{first_p, first_p + random() % (2 * width + 1), first_q, last_q};
    BOX_TRACE(n, m, b);
    expect_as_every_fraction(n, m, b);
  }
}

}  // namespace
