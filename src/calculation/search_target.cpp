// Why a stand-in for x chooses what x would. The search compares x = in1 / reference with
// fractions N31 / N32 and compares errors |x - N31 / N32|, nothing else: it finds the
// nearest fraction of a box below and above x (box_search.cpp) and keeps the lower error
// of two choices (best_plan.cpp, trade_off_walk.cpp). Both N31 and N32 are at most
// 808 MHz / 2 kHz = 404,000 < 2^19. Whether p / q lies below, at or above x, and which of
// two fractions is nearer x, depend only on where x lies among these points:
// - every fraction p / q with q < 2^19, which decides a side;
// - every midpoint (p q' + p' q) / (2 q q') of two of them, with 2 q q' < 2^39: on the same
//   side of x the nearer fraction is the one between, which its side already says; on
//   opposite sides it is the nearer one exactly when x lies on its side of the midpoint.
// All of them are fractions of denominator at most M = 2^40. Between two neighbours of
// Farey's sequence of order M lies no fraction of denominator up to M, so every x'
// strictly between the two neighbours of x makes every one of these comparisons as x
// does. Their mediant is such an x', of denominator at most 2M = 2^41 and numerator below
// 808 / 0.008 x 2^41 < 2^58: inside the search's bounds, where x's own terms may reach
// 2^134. Where x itself has a denominator up to M (so where two errors can tie, or an
// error be 0), it is taken exactly.
//
// The neighbours come from x's continued fraction: with convergents p_k / q_k, the first
// q_k above M ends it; then p_{k-1} / q_{k-1} and the semiconvergent (p_{k-2} + t p_{k-1})
// / (q_{k-2} + t q_{k-1}) with the largest t keeping its denominator up to M are x's two
// neighbours of order M (a theorem of best approximations; the tests compare the choice
// with the comparisons of x itself on random ratios).
#include "calculation/search_target.h"

namespace pllcfg {

namespace {

constexpr std::uint64_t FAREY_ORDER = std::uint64_t{1} << 40;

}  // namespace

quotient quotient_of(const exact_mhz& a, const exact_mhz& b) {
  const u128 nums = gcd(a.num(), b.num()), dens = gcd(a.den(), b.den());
  return {multiply(divide(a.num(), nums).quotient, divide(b.den(), dens).quotient),
          multiply(divide(b.num(), nums).quotient, divide(a.den(), dens).quotient)};
}

u128 saturated(const u256& value) {
  if (value.limb[2] != 0 || value.limb[3] != 0) return u128{~std::uint64_t{0}, ~std::uint64_t{0}};
  return u128{value.limb[1], value.limb[0]};
}

search_target target_of(const quotient& x) {
  if (bit_length(x.num) <= MOST_TARGET_BITS && bit_length(x.den) <= MOST_TARGET_BITS) {
    return {saturated(x.num), saturated(x.den), true};
  }
  // Convergents p_k / q_k of num / den (x above 1e-5, so q stays below 2^41 and p below
  // 2^58 until the loop ends), from p_{-2} / q_{-2} = 0 / 1 and p_{-1} / q_{-1} = 1 / 0.
  std::uint64_t p_before = 0, q_before = 1, p = 1, q = 0;
  u256 a = x.num, b = x.den;
  while (b != u256{}) {
    const u256_division step = divide(a, b);
    // A quotient past 2^41 takes q past M at once: only its size matters then.
    const std::uint64_t term =
        bit_length(step.quotient) > 41 ? FAREY_ORDER + 1 : step.quotient.limb[0];
    // The first term, floor(x) below 2^17, gives q_0 = 1; each later one checked.
    if (q != 0 && term > (FAREY_ORDER - q_before) / q) {
      // q_k would pass M: the neighbours are p / q and the largest semiconvergent.
      const std::uint64_t t = (FAREY_ORDER - q_before) / q;
      const std::uint64_t p_side = p_before + t * p, q_side = q_before + t * q;
      return {u128{p + p_side}, u128{q + q_side}, false};
    }
    const std::uint64_t p_next = term * p + p_before, q_next = term * q + q_before;
    p_before = p;
    q_before = q;
    p = p_next;
    q = q_next;
    a = b;
    b = step.remainder;
  }
  // x itself, of denominator up to M.
  return {u128{p}, u128{q}, true};
}

}  // namespace pllcfg
