// Facts 4 and 5 of the best plan's search (best_plan.cpp states them all in order): the
// fraction p / q nearest a target x within a box of p and q, found without visiting it.
//
// Fact 4. Without lower bounds on p and q, the fractions closest to x from below and
// from above are its two neighbours in the set S = {p / q : p <= P2, q <= Q2}. S holds
// every Stern-Brocot ancestor of its members (an ancestor's terms are no larger), so the
// neighbours are where the Stern-Brocot descent towards x leaves S: a convergent of its
// continued fraction and the semiconvergent next to it. Euclid's algorithm finds them
// in a few dozen steps. A neighbour counts when a multiple k p / k q of it lies in the
// box, the smallest k giving its smallest p; then nothing in the box is nearer on its
// side.
//
// Fact 5. Otherwise (lower bounds P1 and Q1 leave the neighbour no multiple in the box),
// the nearest box fraction on a side is found in logarithmic time. Take the side below,
// and a / b the neighbour below: no member of S lies in (a / b, x], so for every q <= Q2
// the best p <= x is floor(q a / b) wherever that is at most P2 (were p + 1 <= P2 below
// x, (p + 1) / q would be a member above a / b), and P2 where it is more. So the box
// splits by q into three runs: none where floor(q a / b) < P1; P2 / q where it passes P2,
// nearest at the run's smallest q; and between, p = floor(q a / b), whose distance to a
// / b is r(q) / (q b) with r(q) = q a mod b. Of that middle run the nearest has the least
// r(q) / q. A q is beaten by any larger q of no larger r, so only the records met
// walking down from the run's largest q can be least: each the first q' < q with r(q')
// < r(q). Walking down one q adds a' = -a mod b to r, modulo b, so the next record lies
// d steps down for the least d at which v + d a' wraps below v, which is the first time
// the walk round the circle of b points lands in [0, v - 1] (modular_walk.h, Euclid's
// descent); its value is v - g for a gap g. While the remainder stays at least g that
// same d gives each next record, g lower (no shorter step lands below a larger v, and d
// still does), so the records come in runs along which r and q both fall linearly and
// r / q is monotone: only a run's two ends are candidates. A run ends with the remainder
// below g, and the next run's step answers the Euclid-like recursion of a' and b, so the
// runs are few: a few dozen descents of a few dozen steps, whatever the box. The side
// above is the same with the neighbour above, ceil(q c / d), remainders -q c mod d, and
// P1 where the ceiling falls short of P1.
#include "calculation/box_search.h"

#include "calculation/modular_walk.h"

namespace pllcfg {

namespace {

// The neighbours of n / m among the fractions p / q with p <= most_p and q <= most_q
// (fact 4): `below` <= n / m <= `above`, both n / m itself when it is a member. A side
// with no member other than 0 / 1 or 1 / 0 has a zero num or den.
void neighbours(u128 n, u128 m, std::uint64_t most_p, std::uint64_t most_q, fraction& below,
                fraction& above) {
  // Convergents i - 2 and i - 1, starting from 0 / 1 and 1 / 0.
  fraction before{0, 1};
  fraction last{1, 0};
  for (bool even = true;; even = !even) {
    const u128_division term = divide(n, m);
    // Convergent i = before + term x last while it stays inside the bounds (before is
    // inside, and a zero term, 0 / 1 or 1 / 0, bounds nothing): t x step <= left asks a
    // product where the room, floor(left / step), would ask a division, which only the
    // last term needs.
    const auto fits = [&term](std::uint64_t step, std::uint64_t left) {
      return step == 0 || (term.quotient.high == 0 && multiply(term.quotient.low, step) <= left);
    };
    if (!fits(last.num, most_p - before.num) || !fits(last.den, most_q - before.den)) {
      // The largest t keeping before + t x last inside the bounds.
      std::uint64_t room = ~std::uint64_t{0};
      if (last.num != 0) room = (most_p - before.num) / last.num;
      if (last.den != 0) {
        const std::uint64_t room_q = (most_q - before.den) / last.den;
        if (room_q < room) room = room_q;
      }
      // Convergent i leaves the set: the semiconvergent with t = room is the neighbour
      // on its side (below for even i), convergent i - 1 the one on the other.
      const fraction semi{before.num + room * last.num, before.den + room * last.den};
      below = even ? semi : last;
      above = even ? last : semi;
      return;
    }
    const std::uint64_t a = term.quotient.low;
    const fraction next{a * last.num + before.num, a * last.den + before.den};
    if (term.remainder == u128{}) {  // n / m is the member `next`
      below = above = next;
      return;
    }
    before = last;
    last = next;
    n = m;
    m = term.remainder;
  }
}

// The smallest k with k x f inside the box, or 0 when there is none.
std::uint64_t first_multiple(const fraction& f, const box& b) {
  if (f.num == 0 || f.den == 0) return 0;
  std::uint64_t low = ceil_div(b.q_first, f.den), high = b.q_last / f.den;
  const std::uint64_t p_low = ceil_div(b.p_first, f.num), p_high = b.p_last / f.num;
  if (p_low > low) low = p_low;
  if (p_high < high) high = p_high;
  return low <= high ? low : 0;
}

// Of the q from `first` to `last` (first <= last), the one with the least r(q) / q for
// r(q) = q a mod b (b >= 1), as r and q: the records walking down from `last` (fact 5).
struct remainder_at {
  std::uint64_t r;
  std::uint64_t q;
};

remainder_at least_relative_remainder(std::uint64_t a, std::uint64_t b, std::uint64_t first,
                                      std::uint64_t last) {
  const std::uint64_t down = (b - a % b) % b;          // r(q - 1) = r(q) + down, mod b
  std::uint64_t q = last, v = last % b * (a % b) % b;  // products below 2^40
  remainder_at least{v, q};
  const auto consider = [&least](std::uint64_t r, std::uint64_t at) {
    if (r * least.q < least.r * at) least = {r, at};
  };
  while (v != 0 && q > first) {
    // The first record below q: d = j + 1 steps down, the first landing in [0, v - 1].
    const std::uint64_t horizon = q - first - 1;
    const std::uint64_t j = first_within_modulo(b, (v + down) % b, down, v - 1, horizon);
    if (j > horizon) break;
    const std::uint64_t d = j + 1;
    const std::uint64_t gap = v - (v + d % b * down) % b;
    // The run of records d apart, each gap lower: while the remainder allows, and q stays
    // in the range.
    std::uint64_t run = v / gap;
    if ((q - first) / d < run) run = (q - first) / d;
    consider(v - gap, q - d);
    consider(v - run * gap, q - run * d);
    v -= run * gap;
    q -= run * d;
  }
  return least;
}

// p / q nearer to the target than `kept` on the side below (`below`) or above; a zero
// denominator in `kept` is none.
bool nearer(std::uint64_t p, std::uint64_t q, const fraction& kept, bool below) {
  if (kept.den == 0) return true;
  return below ? p * kept.den > kept.num * q : p * kept.den < kept.num * q;
}

// The nearest fraction of the box to the target on the side below, given S's neighbour
// below, a / b, that has no multiple in the box (fact 5); {0, 0} when there is none.
fraction nearest_below(const fraction& neighbour, const box& b) {
  const std::uint64_t a = neighbour.num, den = neighbour.den;
  if (a == 0 || den == 0) return {0, 0};
  fraction found{0, 0};
  // floor(q a / b) >= P1 from q = ceil(P1 b / a); <= P2 up to q = ((P2 + 1) b - 1) / a.
  std::uint64_t low = ceil_div(b.p_first * den, a);
  const std::uint64_t high = ((b.p_last + 1) * den - 1) / a;
  if (low < b.q_first) low = b.q_first;
  const std::uint64_t middle_last = high < b.q_last ? high : b.q_last;
  if (low <= middle_last) {
    const remainder_at least = least_relative_remainder(a, den, low, middle_last);
    found = {(least.q * a - least.r) / den, least.q};
  }
  // Past the middle run p stays at P2: nearest at the run's smallest q.
  const std::uint64_t past = high + 1 > b.q_first ? high + 1 : b.q_first;
  if (past <= b.q_last && nearer(b.p_last, past, found, true)) found = {b.p_last, past};
  return found;
}

// The same above, given S's neighbour above, c / d: ceil(q c / d) from P1 to P2 in the
// middle run, P1 before it, nearest at that run's largest q.
fraction nearest_above(const fraction& neighbour, const box& b) {
  const std::uint64_t c = neighbour.num, den = neighbour.den;
  if (c == 0 || den == 0) return {0, 0};
  fraction found{0, 0};
  // ceil(q c / d) >= P1 from q = (P1 - 1) d / c + 1; <= P2 up to q = P2 d / c.
  const std::uint64_t before = (b.p_first - 1) * den / c;
  std::uint64_t low = before + 1;
  std::uint64_t high = b.p_last * den / c;
  if (low < b.q_first) low = b.q_first;
  if (high > b.q_last) high = b.q_last;
  if (low <= high) {
    // ceil(q c / d) - q c / d = r(q) / (q d) with r(q) = -q c mod d.
    const remainder_at least = least_relative_remainder(den - c % den, den, low, high);
    found = {(least.q * c + least.r) / den, least.q};
  }
  const std::uint64_t last_short = before < b.q_last ? before : b.q_last;
  if (last_short >= b.q_first && last_short >= 1 && nearer(b.p_first, last_short, found, false)) {
    found = {b.p_first, last_short};
  }
  return found;
}

// The smallest multiple of `f` in the box (it has one), so its smallest terms there.
fraction smallest_in_box(const fraction& f, const box& b) {
  const std::uint64_t common = gcd64(f.num, f.den);
  const fraction lowest{f.num / common, f.den / common};
  const std::uint64_t k = first_multiple(lowest, b);
  return {k * lowest.num, k * lowest.den};
}

// A box of a few p, as a frequency plan's larger steps of N31 leave, p by p: p / q <= x =
// n / m exactly when q >= p m / n, so p's nearest below takes the least such q in the
// box, and its nearest above the largest q <= p m / n. (p m = p x reference x d, below
// 2^99.) Of the p, the nearest on each side; of equal fractions the first p, the
// smallest terms, as only a strictly nearer one replaces it.
void few_numerators(const u128& n, const u128& m, const box& b, fraction sides[2]) {
  sides[0] = sides[1] = {0, 0};
  for (std::uint64_t p = b.p_first; p <= b.p_last; ++p) {
    const u128_division at = divide(m * p, n);
    const u128 floor = at.quotient, ceil = at.remainder == u128{} ? floor : floor + 1;
    if (ceil <= u128{b.q_last}) {
      const std::uint64_t q = ceil > u128{b.q_first} ? ceil.low : b.q_first;
      if (nearer(p, q, sides[0], true)) sides[0] = {p, q};
    }
    if (floor >= u128{b.q_first}) {
      const std::uint64_t q = floor < u128{b.q_last} ? floor.low : b.q_last;
      if (nearer(p, q, sides[1], false)) sides[1] = {p, q};
    }
  }
}

// Boxes of at most this many p are answered p by p: each costs a division, where
// Euclid's descent costs a few dozen.
constexpr std::uint64_t FEW_NUMERATORS = 4;

}  // namespace

void closest_in_box(const u128& n, const u128& m, const box& b, fraction sides[2]) {
  if (b.p_last - b.p_first < FEW_NUMERATORS) {
    few_numerators(n, m, b, sides);
    return;
  }
  fraction near[2];
  neighbours(n, m, b.p_last, b.q_last, near[0], near[1]);
  for (int side = 0; side < 2; ++side) {
    if (const std::uint64_t k = first_multiple(near[side], b); k != 0) {
      sides[side] = {k * near[side].num, k * near[side].den};
      continue;
    }
    const fraction found = side == 0 ? nearest_below(near[side], b) : nearest_above(near[side], b);
    sides[side] = found.den == 0 ? found : smallest_in_box(found, b);
  }
}

}  // namespace pllcfg
