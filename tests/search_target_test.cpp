// The search's stand-in for x = in1 / reference: every comparison the search makes, of x
// with a fraction N31 / N32 and of two such fractions' distances to x, comes out as for
// x itself.
#include "calculation/search_target.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

using namespace pllcfg;

namespace {

// -1, 0 or 1 as a / b is below, at or above p / q (a, b below 2^140; p, q below 2^64).
int side(const u256& a, const u256& b, std::uint64_t p, std::uint64_t q) {
  const u256 left = a * q, right = b * p;
  return left < right ? -1 : left == right ? 0 : 1;
}

// |a / b - p / q| x b x q.
u256 distance(const u256& a, const u256& b, std::uint64_t p, std::uint64_t q) {
  const u256 left = a * q, right = b * p;
  return left > right ? left - right : right - left;
}

// -1, 0 or 1 as p / q lies nearer a / b than r / s, as near, or farther: the distances
// over b q and b s, compared cross-multiplied (below 2^160 x 2^19).
int nearer(const u256& a, const u256& b, std::uint64_t p, std::uint64_t q, std::uint64_t r,
           std::uint64_t s) {
  const u256 one = distance(a, b, p, q) * s, two = distance(a, b, r, s) * q;
  return one < two ? -1 : one == two ? 0 : 1;
}

TEST(SearchTarget, ComparesAsTheExactRatioDoes) {
  std::mt19937_64 random(148);
  int stood_in = 0;
  for (int n = 0; n < 3000; ++n) {
    // Two ratios of large coprime terms, 0.008 to 808 MHz, so that x's terms pass 2^80.
    auto frequency = [&random]() {
      for (;;) {
        const std::uint64_t den = (random() >> (random() % 40)) | 1;
        const std::uint64_t num = den / 1000 * (random() % 800000 + 8) + random() % 1000 + 1;
        const u128 g = gcd(u128{num}, u128{den});
        const std::uint64_t n1 = divide(u128{num}, g).quotient.low,
                            d1 = divide(u128{den}, g).quotient.low;
        if (u128{n1} * 1000 >= u128{d1} * 8 && u128{n1} <= u128{d1} * 808) {
          return exact_mhz::ratio(n1, d1);
        }
      }
    };
    const exact_mhz in1 = frequency(), reference = frequency();
    const quotient x = quotient_of(in1, reference);
    const search_target t = target_of(x);
    ASSERT_LT(bit_length(t.n), MOST_TARGET_BITS + 1);
    ASSERT_LT(bit_length(t.m), MOST_TARGET_BITS + 1);
    if (!t.exact) ++stood_in;
    const u256 tn{t.n}, tm{t.m};
    // Fractions of denominators below 2^19 next to x, where the comparisons are hard: the
    // nearest numerators for random denominators, and their midpoints' sides.
    for (int k = 0; k < 40; ++k) {
      const std::uint64_t q = random() % 524287 + 1, s = random() % 524287 + 1;
      const std::uint64_t p = divide(x.num * q, x.den).quotient.limb[0] + random() % 2;
      const std::uint64_t r = divide(x.num * s, x.den).quotient.limb[0] + random() % 2;
      SCOPED_TRACE(testing::Message()
                   << "case " << n << ": " << p << "/" << q << ", " << r << "/" << s);
      EXPECT_EQ(side(tn, tm, p, q), side(x.num, x.den, p, q));
      EXPECT_EQ(nearer(tn, tm, p, q, r, s), nearer(x.num, x.den, p, q, r, s));
    }
  }
  EXPECT_GT(stood_in, 1000);
}

// Where it matters most: x a hair beside the midpoint c of two fractions p / q and r / s
// (denominators below 2^19, so c's up to 2^39), on either side. A stand-in from
// neighbours of too low an order would often land on c's other side.
TEST(SearchTarget, KeepsTheSideOfEveryMidpoint) {
  std::mt19937_64 random(4850);
  for (int n = 0; n < 2000; ++n) {
    const std::uint64_t q = random() % 262144 + 262143, s = random() % 262144 + 262143;
    const std::uint64_t p = q * (random() % 100 + 1) / 7 + random() % 5 + 1;
    const std::uint64_t r = p * s / q + 1 + random() % 3;  // just above p / q
    // c = (p s + r q) / (2 q s), then x = (c's num x 2^50 +- 1) / (c's den x 2^50).
    const u256 c_num = u256{multiply(p, s)} + u256{multiply(r, q)},
               c_den = u256{multiply(2 * q, s)};
    const bool above = random() % 2 == 1;
    const u256 x_num = shift_left(c_num, 50), x_den = shift_left(c_den, 50);
    const quotient x{above ? x_num + u256{u128{1}} : x_num - u256{u128{1}}, x_den};
    const search_target t = target_of(x);
    SCOPED_TRACE(testing::Message() << "case " << n << ": " << p << "/" << q << ", " << r << "/"
                                    << s << (above ? ", above" : ", below"));
    const u256 tn{t.n}, tm{t.m};
    EXPECT_EQ(nearer(tn, tm, p, q, r, s), nearer(x.num, x.den, p, q, r, s));
    EXPECT_EQ(side(tn, tm, p, q), side(x.num, x.den, p, q));
    EXPECT_EQ(side(tn, tm, r, s), side(x.num, x.den, r, s));
  }
}

TEST(SearchTarget, ExactWhereTheTermsFitOrXIsSimple) {
  // Two plain decimals: x's own terms.
  const search_target decimals =
      target_of(quotient_of(exact_mhz::decimal(25, 0), exact_mhz::decimal(114285, 3)));
  EXPECT_TRUE(decimals.exact);
  EXPECT_EQ(decimals.n * 22857, decimals.m * 5000);
  // Large terms whose ratio is simple: 3 / 2 exactly.
  const std::uint64_t big = 18446744073709551557u;  // a prime below 2^64
  const search_target simple = target_of(
      quotient_of(exact_mhz::ratio(3 * (big / 4), big), exact_mhz::ratio(2 * (big / 4), big)));
  EXPECT_TRUE(simple.exact);
  EXPECT_EQ(simple.n, u128{3});
  EXPECT_EQ(simple.m, u128{2});
}

}  // namespace
