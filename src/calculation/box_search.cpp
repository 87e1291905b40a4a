// Facts 4 and 5 of the best plan's search (best_plan.cpp states them all in order): the
// fraction p / q nearest a target within a box of p and q, found without visiting it.
//
// Fact 4. Without lower bounds on p and q, the fractions closest to x from below and
// from above are its two neighbours in the set S = {p / q : p <= P2, q <= Q2}. S holds
// every Stern-Brocot ancestor of its members (an ancestor's terms are no larger), so the
// neighbours are where the Stern-Brocot descent towards x leaves S: a convergent of its
// continued fraction and the semiconvergent next to it. Euclid's algorithm finds them
// in a few dozen steps.
//
// Fact 5. With lower bounds P1 and Q1, a fraction of S counts when some multiple k p / k
// q of it lies in the box; the smallest such k gives its smallest p. The closest that
// counts on each side is found by walking S away from x from the neighbour on that side.
// Consecutive members of S are adjacent in the Stern-Brocot tree (one is the other's
// ancestor), so each step is (c0 + t a) / (e0 + t b) for the member a / b, the least
// solution (c0, e0) of a e - b c = +-1 and the largest t that stays in S. Every member
// whose denominator is at most Q2 - Q1 + 1 has a multiple in the q range, and likewise
// for p, so the walk is short unless a range is narrow; a range of at most NARROW_RANGE
// values is instead walked whole, each with the best value of the other, and so is the
// narrower range where the walk still meets too many members.
#include "calculation/box_search.h"

namespace pllcfg {

namespace {

// A range of p or q at most this long is walked value by value, a few microseconds; so
// is the narrower range when the walk through S gives up.
constexpr std::uint64_t NARROW_RANGE = 512;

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
    // The largest t keeping before + t x last inside the bounds; before is inside, and
    // a zero term (0 / 1 or 1 / 0) bounds nothing.
    std::uint64_t room = ~std::uint64_t{0};
    if (last.num != 0) room = (most_p - before.num) / last.num;
    if (last.den != 0) {
      const std::uint64_t room_q = (most_q - before.den) / last.den;
      if (room_q < room) room = room_q;
    }
    if (term.quotient > u128{room}) {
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

// a^-1 modulo m, for a and m coprime and m >= 1 (0 when m is 1).
std::int64_t inverse_modulo(std::int64_t a, std::int64_t m) {
  std::int64_t r0 = m, r1 = a % m, s0 = 0, s1 = 1;
  while (r1 != 0) {
    const std::int64_t q = r0 / r1;
    const std::int64_t r2 = r0 - q * r1, s2 = s0 - q * s1;
    r0 = r1, r1 = r2, s0 = s1, s1 = s2;
  }
  return ((s0 % m) + m) % m;
}

// The member of S = {p / q : p <= b.p_last, q <= b.q_last} next to `f` (a member, in
// lowest terms) below it (`down`) or above it; false when f is S's last on that side.
// The neighbour is adjacent to f (fact 5): its terms are (c0 + t a, e0 + t b), where
// a e0 - b c0 = +1 below and -1 above with 0 <= e0 < b, for the largest t within S.
// Every term is below 2^19, so the products stay far inside 64 bits.
bool next_member(const fraction& f, bool down, const box& b, fraction& next) {
  if (f.den == 0 || (down && f.num == 0)) return false;
  const auto a = static_cast<std::int64_t>(f.num), den = static_cast<std::int64_t>(f.den);
  const std::int64_t inverse = inverse_modulo(a, den);
  const std::int64_t e0 = down ? inverse : (den - inverse) % den;
  const std::int64_t c0 = (a * e0 + (down ? -1 : 1)) / den;  // exact; -1 only for e0 = 0
  const std::int64_t t_first = e0 == 0 ? 1 : 0;              // a zero denominator is no member
  std::int64_t t_last = (static_cast<std::int64_t>(b.q_last) - e0) / den;
  if (a > 0) {
    const std::int64_t by_p = (static_cast<std::int64_t>(b.p_last) - c0) / a;
    if (by_p < t_last) t_last = by_p;
  }
  if (static_cast<std::int64_t>(b.q_last) < e0 || t_last < t_first) return false;
  next = {static_cast<std::uint64_t>(c0 + t_last * a),
          static_cast<std::uint64_t>(e0 + t_last * den)};
  return true;
}

// The closest fraction to x / d on one side, from `start` (S's neighbour of x / d on that
// side) outwards, that has a multiple in the box: that multiple, with its smallest k.
// Past P1 / Q2 below, or P2 / Q1 above, no member has one. After the first step, each
// next member comes from the last two, as in a Farey sequence: the members adjacent to
// `near` on the far side from `last` are (k near - last) for whole k, and the one in S
// closest to `near` has the largest k that keeps both terms within S's bounds.
// Gives up after WALK_LIMIT members: near a fraction of small terms S can be dense
// enough for a long walk, where going through the narrower range value by value costs
// less.
constexpr int WALK_LIMIT = 2 * static_cast<int>(NARROW_RANGE);

enum class walk_end { found, none, too_long };

walk_end walk_side(const fraction& start, bool down, const box& b, fraction& found) {
  fraction last{0, 0}, near = start;
  for (int steps = 0; steps < WALK_LIMIT; ++steps) {
    if (near.den == 0 || near.num == 0) return walk_end::none;
    if (down ? near.num * b.q_last < b.p_first * near.den
             : near.num * b.q_first > b.p_last * near.den) {
      return walk_end::none;
    }
    if (const std::uint64_t k = first_multiple(near, b); k != 0) {
      found = {k * near.num, k * near.den};
      return walk_end::found;
    }
    fraction next;
    if (last.den == 0) {
      if (!next_member(near, down, b, next)) return walk_end::none;
    } else {
      // Both terms of k near - last grow with k; the largest k within S, if it leaves a
      // positive denominator and a numerator of at least 0.
      std::uint64_t k = (b.q_last + last.den) / near.den;
      const std::uint64_t by_p = (b.p_last + last.num) / near.num;
      if (by_p < k) k = by_p;
      if (k * near.den <= last.den || k * near.num < last.num) return walk_end::none;
      next = {k * near.num - last.num, k * near.den - last.den};
    }
    last = near;
    near = next;
  }
  return walk_end::too_long;
}

// The closest fraction to n / m on each side within a box one of whose ranges is
// narrow, by walking that range value by value with the best value of the other
// (fact 5). Of equal fractions the first, with the smallest terms, is kept.
void walk_narrow_range(const u128& n, const u128& m, const box& b, fraction sides[2]) {
  sides[0] = sides[1] = {0, 0};
  auto keep = [&sides](int side, std::uint64_t p, std::uint64_t q) {
    const fraction& kept = sides[side];
    // below: the larger p / q; above: the smaller.
    const bool closer =
        kept.den == 0 || (side == 0 ? p * kept.den > kept.num * q : p * kept.den < kept.num * q);
    if (closer) sides[side] = {p, q};
  };
  // floor(value x steps / over) for steps = first, first + 1, ..., without a division
  // each: the quotient and remainder grow by those of value / over.
  struct running_quotient {
    u128 over, quotient, remainder, step_quotient, step_remainder;
    running_quotient(const u128& value, const u128& divisor, std::uint64_t first) : over(divisor) {
      const u128_division at = divide(value * first, divisor), step = divide(value, divisor);
      quotient = at.quotient, remainder = at.remainder;
      step_quotient = step.quotient, step_remainder = step.remainder;
    }
    std::uint64_t floor() const { return quotient.low; }
    std::uint64_t ceil() const { return quotient.low + (remainder != u128{} ? 1u : 0u); }
    void advance() {
      quotient = quotient + step_quotient;
      remainder = remainder + step_remainder;
      if (remainder >= over) {
        remainder = remainder - over;
        quotient = quotient + u128{1};
      }
    }
  };
  if (b.q_last - b.q_first <= b.p_last - b.p_first) {
    // For each q: floor(q n / m) below, the next integer above, each moved into the p
    // range. (q n / m is below 2^64: n / m is at most 808 / 0.008 per divider.)
    running_quotient at(n, m, b.q_first);
    for (std::uint64_t q = b.q_first; q <= b.q_last; ++q, at.advance()) {
      const std::uint64_t below = at.floor() < b.p_last ? at.floor() : b.p_last;
      if (below >= b.p_first) keep(0, below, q);
      const std::uint64_t above = at.ceil() > b.p_first ? at.ceil() : b.p_first;
      if (above <= b.p_last) keep(1, above, q);
    }
  } else {
    // For each p: p / q <= n / m for q >= p m / n, so the smallest such q below, the
    // largest q <= p m / n above, each moved into the q range.
    running_quotient at(m, n, b.p_first);
    for (std::uint64_t p = b.p_first; p <= b.p_last; ++p, at.advance()) {
      const std::uint64_t below = at.ceil() > b.q_first ? at.ceil() : b.q_first;
      if (below <= b.q_last) keep(0, p, below);
      const std::uint64_t above = at.floor() < b.q_last ? at.floor() : b.q_last;
      if (above >= b.q_first && above >= 1) keep(1, p, above);
    }
  }
}

}  // namespace

void closest_in_box(const u128& n, const u128& m, const box& b, fraction sides[2]) {
  if (b.p_last - b.p_first < NARROW_RANGE || b.q_last - b.q_first < NARROW_RANGE) {
    walk_narrow_range(n, m, b, sides);
    return;
  }
  fraction near[2];
  neighbours(n, m, b.p_last, b.q_last, near[0], near[1]);
  bool too_long = false;
  for (int side = 0; side < 2; ++side) {
    const walk_end end = walk_side(near[side], side == 0, b, sides[side]);
    if (end == walk_end::none) sides[side] = {0, 0};
    too_long = too_long || end == walk_end::too_long;
  }
  if (too_long) walk_narrow_range(n, m, b, sides);
}

}  // namespace pllcfg
