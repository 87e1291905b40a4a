// The best plan's search. Four facts make it short and exact:
//
// 1. The error depends on N31 and N32 alone: input 2's output is reference x N2 / (N32 x
//    N1) = reference x N31 / N32. So the search is for the fraction N31 / N32 closest to
//    x = F / reference, over the N31 that some valid N1 and N2 allow, and N1 and N2 are
//    picked afterwards for the chosen N31.
//
// 2. Which N31 are allowed is a divisibility question. N2 = N31 x N1 must be N2_HS x an
//    even N2_LS, that is, a multiple of 2h for some h in 4-11 (N2_LS stays below 2^20
//    by itself: f3 >= 2 kHz holds N2 = fosc / f3 to at most 5670 / 0.002 = 2,835,000,
//    and 2,835,000 / 4 < 2^20). When NC1_LS is even, h = N1_HS does it for every N31:
//    N31 x N1 = N1_HS x (N31 x NC1_LS). Only N1 = N1_HS (NC1_LS = 1, above 440 MHz)
//    restricts N31, to the multiples of 2h / gcd(2h, N1_HS) for some h. So the allowed
//    N31 are the multiples d x p of a few small numbers d.
//
// 3. The f3 window bounds both N31 (F / N31 within it) and N32 (reference / N32 within
//    it), above and below: for each d, p / q must lie in the box P1 <= p <= P2, Q1 <= q
//    <= Q2. Without lower bounds (the default window, from 2 kHz up), the fractions p /
//    q closest to x / d from below and from above are its two neighbours in the set S =
//    {p / q : p <= P2, q <= Q2}. S holds every Stern-Brocot ancestor of its members (an
//    ancestor's terms are no larger), so the neighbours are where the Stern-Brocot
//    descent towards x / d leaves S: a convergent of its continued fraction and the
//    semiconvergent next to it. Euclid's algorithm finds them in a few dozen steps.
//
// 4. With lower bounds, a fraction of S counts when some multiple k p / k q of it lies
//    in the box; the smallest such k gives its smallest N31. The closest that counts on
//    each side is found by walking S away from x / d from the neighbour on that side.
//    Consecutive members of S are adjacent in the Stern-Brocot tree (one is the other's
//    ancestor), so each step is (c0 + t a) / (e0 + t b) for the member a / b, the least
//    solution (c0, e0) of a e - b c = +-1 and the largest t that stays in S. Every
//    member whose denominator is at most Q2 - Q1 + 1 has a multiple in the q range, and
//    likewise for p, so the walk is short unless a range is narrow; a range of at most
//    NARROW_RANGE values is instead walked whole, each with the best value of the other,
//    and so is the narrower range where the walk still meets too many members.
//
// Every comparison is of integers: errors are compared cross-multiplied, in 128 bits.
#include "calculation/best_plan.h"

#include <cstdint>

#include "calculation/chip_limits.h"
#include "calculation/nearest_double.h"
#include "calculation/wide_integer.h"

namespace pllcfg {

namespace {

constexpr std::uint64_t KHZ_PER_MHZ = 1000;
static_assert(DEFAULT_BOARD.f3_min_khz.digits == 2 && DEFAULT_BOARD.f3_min_khz.decimals == 0 &&
                  PHASE_DETECTOR_FLOOR_KHZ == 2.0,
              "the default window's floor is the chip's, as the contract's plan keeps it");

constexpr std::uint64_t WINDOW_MIN_MHZ = 4850;
constexpr std::uint64_t WINDOW_MAX_MHZ = 5670;
static_assert(WINDOW_MIN_MHZ == OSCILLATOR_MIN_MHZ && WINDOW_MAX_MHZ == OSCILLATOR_MAX_MHZ,
              "one oscillator window for both plans");

// A range of N31 / d or N32 at most this long is walked value by value (fact 4), a few
// microseconds; so is the narrower range when the walk through S gives up.
constexpr std::uint64_t NARROW_RANGE = 512;

// F = digits / scale, scale = 10^decimals.
struct frequency {
  u128 digits;
  u128 scale;
};

// value x 10^exponent, for exponent >= 0.
u128 times_power_of_ten(u128 value, int exponent) {
  for (int k = 0; k < exponent; ++k) value = value * 10;
  return value;
}

u128 power_of_ten(int exponent) { return times_power_of_ten(u128{1}, exponent); }

// The N1 options for F: the N1_HS whose NC1_LS = 1 fits the window, and, per N1_HS, the
// even NC1_LS = 2k with the smallest k that fits it.
struct output_options {
  bool single[LAST_N1_HIGH_SPEED + 1];
  std::uint64_t first_half_ls[LAST_N1_HIGH_SPEED + 1];  // 0: no even NC1_LS fits
  bool any_even;
};

// The smallest k >= 1 with 2k <= the last NC1_LS and F x hs x 2k inside the window, or 0.
std::uint64_t first_half_low_speed(const frequency& f, std::uint64_t hs) {
  // F x hs x 2k >= 4850 <=> k >= 4850 x scale / (2 x hs x digits), rounded up.
  const u128 step = f.digits * (2 * hs);
  const u128_division lowest = divide(f.scale * WINDOW_MIN_MHZ, step);
  u128 k = lowest.quotient + u128{lowest.remainder != u128{} ? 1u : 0u};
  if (k == u128{}) k = 1;
  if (k > u128{LAST_NC1_LOW_SPEED / 2}) return 0;
  // The product is at most 2^19 x 11 x 2 x 808 x scale: far inside 128 bits.
  if (step * k.low > f.scale * WINDOW_MAX_MHZ) return 0;
  return k.low;
}

output_options find_output_options(const frequency& f) {
  output_options o{};
  for (std::uint32_t hs = FIRST_N1_HIGH_SPEED; hs <= LAST_N1_HIGH_SPEED; ++hs) {
    const u128 oscillator = f.digits * hs;  // x scale
    o.single[hs] = oscillator >= f.scale * WINDOW_MIN_MHZ && oscillator <= f.scale * WINDOW_MAX_MHZ;
    o.first_half_ls[hs] = first_half_low_speed(f, hs);
    o.any_even = o.any_even || o.first_half_ls[hs] != 0;
  }
  return o;
}

std::uint64_t gcd64(std::uint64_t a, std::uint64_t b) {
  while (b != 0) {
    const std::uint64_t r = a % b;
    a = b;
    b = r;
  }
  return a;
}

// The smallest N2_HS h with N2 = h x an even N2_LS, or 0.
std::uint32_t smallest_feedback_high_speed(std::uint64_t n2) {
  for (std::uint32_t h = FIRST_N2_HIGH_SPEED; h <= LAST_N2_HIGH_SPEED; ++h) {
    if (n2 % (2 * h) == 0) return h;
  }
  return 0;
}

// The numbers d whose multiples are the allowed N31 (fact 2), none a multiple of
// another. At most one per (N1_HS, h) pair.
struct n31_steps {
  std::uint64_t d[64];
  int count;
};

void add_step(n31_steps& s, std::uint64_t d) {
  for (int i = 0; i < s.count; ++i) {
    if (d % s.d[i] == 0) return;
  }
  int kept = 0;
  for (int i = 0; i < s.count; ++i) {
    if (s.d[i] % d != 0) s.d[kept++] = s.d[i];
  }
  s.count = kept;
  s.d[s.count++] = d;
}

n31_steps find_n31_steps(const output_options& o) {
  n31_steps s{};
  if (o.any_even) {
    add_step(s, 1);
    return s;
  }
  for (std::uint32_t hs = FIRST_N1_HIGH_SPEED; hs <= LAST_N1_HIGH_SPEED; ++hs) {
    if (!o.single[hs]) continue;
    for (std::uint64_t h = FIRST_N2_HIGH_SPEED; h <= LAST_N2_HIGH_SPEED; ++h) {
      add_step(s, 2 * h / gcd64(2 * h, hs));
    }
  }
  return s;
}

struct fraction {
  std::uint64_t num;
  std::uint64_t den;
};

// The neighbours of n / m among the fractions p / q with p <= most_p and q <= most_q
// (fact 3): `below` <= n / m <= `above`, both n / m itself when it is a member. A side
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

// F and the reference on one scale: each x 10^D, D the larger count of decimals (at
// most MAX_EXACT_DECIMALS), so each is below 808 x 10^21 < 2^80.
struct scaled_pair {
  u128 frequency;
  u128 reference;
};

scaled_pair on_one_scale(const exact_mhz& requested, const exact_mhz& reference) {
  const int decimals =
      requested.decimals > reference.decimals ? requested.decimals : reference.decimals;
  return {times_power_of_ten(requested.digits, decimals - requested.decimals),
          times_power_of_ten(reference.digits, decimals - reference.decimals)};
}

// |reference x n31 / n32 - F| x 10^D x n32 = |reference' x n31 - F' x n32| (both on one
// scale), whose ratio to n32 orders the errors. Both terms are below 2^80 x 2^19 = 2^99:
// n31 and n32 are at most 808 MHz / 2 kHz = 404,000 < 2^19.
u128 error_numerator(const scaled_pair& s, std::uint64_t n31, std::uint64_t n32) {
  const u128 output = s.reference * n31;
  const u128 request = s.frequency * n32;
  return output > request ? output - request : request - output;
}

struct choice {
  std::uint64_t n31;
  std::uint64_t n32;
  u128 error;  // error_numerator
};

// a before b: the lower error (cross-multiplied, below 2^118), then the smaller N31,
// then the smaller N32. (N1 follows from N31 alone.) Equal errors come from one ratio
// reached through several d, or from the two sides of x exactly halfway.
bool better(const choice& a, const choice& b) {
  const u128 left = a.error * b.n32;
  const u128 right = b.error * a.n32;
  if (left != right) return left < right;
  if (a.n31 != b.n31) return a.n31 < b.n31;
  return a.n32 < b.n32;
}

// (a x 1000) / b for an exact frequency a in MHz and an f3 b in kHz, as a ratio of
// integers: the powers of ten cancel into one side, which stays below 2^90 (a <= 808 MHz
// with at most 21 decimals, b below 10^9 kHz with at most 18).
u128_division per_khz(const exact_mhz& a, const exact_mhz& b) {
  const int shift = 3 - a.decimals + b.decimals;
  if (shift >= 0) return divide(times_power_of_ten(a.digits, shift), u128{b.digits});
  return divide(u128{a.digits}, times_power_of_ten(b.digits, -shift));
}

std::uint64_t floor_of(const u128_division& r) { return r.quotient.low; }
std::uint64_t ceil_of(const u128_division& r) {
  return r.quotient.low + (r.remainder != u128{} ? 1u : 0u);
}

// The divider range the window leaves for `value` / N (MHz over the dividers, f3 in kHz):
// value / N <= max, so N >= value / max (at least 1), and value / N >= min. Both ends lie
// in 1 to 404,000, or the range is empty.
struct divider_range {
  std::uint64_t first;
  std::uint64_t last;
};

divider_range window_range(const exact_mhz& value, const board& b) {
  divider_range r{1, floor_of(per_khz(value, b.f3_min_khz))};
  if (b.f3_max_khz.digits != 0) {
    const std::uint64_t first = ceil_of(per_khz(value, b.f3_max_khz));
    if (first > r.first) r.first = first;
  }
  return r;
}

// The fractions p / q that one d allows: p = N31 / d and q = N32 within their ranges.
struct box {
  std::uint64_t p_first, p_last, q_first, q_last;
};

std::uint64_t ceil_div(std::uint64_t a, std::uint64_t b) { return a / b + (a % b != 0 ? 1u : 0u); }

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
// The neighbour is adjacent to f (fact 4): its terms are (c0 + t a, e0 + t b), where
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
// (fact 4). Of equal fractions the first, with the smallest terms, is kept.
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

struct output_choice {
  std::uint32_t hs;
  std::uint32_t ls;
};

// The smallest N1 for `n31`, of two equal the smaller N1_HS. NC1_LS = 1 gives N1 <= 11,
// below every even NC1_LS's 12 or more.
output_choice smallest_output_divider(const output_options& o, std::uint64_t n31) {
  for (std::uint32_t hs = FIRST_N1_HIGH_SPEED; hs <= LAST_N1_HIGH_SPEED; ++hs) {
    if (o.single[hs] && smallest_feedback_high_speed(n31 * hs) != 0) return {hs, 1};
  }
  output_choice best{0, 0};
  for (std::uint32_t hs = FIRST_N1_HIGH_SPEED; hs <= LAST_N1_HIGH_SPEED; ++hs) {
    if (o.first_half_ls[hs] == 0) continue;
    const auto ls = static_cast<std::uint32_t>(2 * o.first_half_ls[hs]);
    if (best.hs == 0 || std::uint64_t{hs} * ls < std::uint64_t{best.hs} * best.ls) best = {hs, ls};
  }
  return best;
}

int exact_rate_code(const frequency& f) {
  for (int code = 0; code < 5; ++code) {
    if (f.digits < f.scale * static_cast<std::uint64_t>(RATE_CODE_EDGES_MHZ[code])) return code;
  }
  return 5;
}

// Everything the search needs that depends only on F and the board.
struct search_setup {
  frequency f;
  output_options outputs;
  n31_steps steps;
  scaled_pair s;
  divider_range n31, n32;
};

search_setup prepare(const exact_mhz& requested, const board& b) {
  search_setup setup{};
  setup.f = {requested.digits, power_of_ten(requested.decimals)};
  setup.outputs = find_output_options(setup.f);
  setup.steps = find_n31_steps(setup.outputs);
  setup.s = on_one_scale(requested, b.reference_mhz);
  setup.n31 = window_range(requested, b);
  setup.n32 = window_range(b.reference_mhz, b);
  return setup;
}

// The best choice among the valid sets with N31 at most `n31_last`; false when there is
// none.
bool best_choice(const search_setup& setup, std::uint64_t n31_last, choice& best) {
  bool found = false;
  for (int i = 0; i < setup.steps.count; ++i) {
    const std::uint64_t d = setup.steps.d[i];
    const box allowed{ceil_div(setup.n31.first, d), n31_last / d, setup.n32.first, setup.n32.last};
    if (allowed.p_first > allowed.p_last || allowed.q_first > allowed.q_last) continue;
    // x / d = F / (reference x d), both on one scale.
    const u128 n = setup.s.frequency, m = setup.s.reference * d;
    fraction sides[2];
    if (allowed.p_last - allowed.p_first < NARROW_RANGE ||
        allowed.q_last - allowed.q_first < NARROW_RANGE) {
      walk_narrow_range(n, m, allowed, sides);
    } else {
      fraction near[2];
      neighbours(n, m, allowed.p_last, allowed.q_last, near[0], near[1]);
      bool too_long = false;
      for (int side = 0; side < 2; ++side) {
        const walk_end end = walk_side(near[side], side == 0, allowed, sides[side]);
        if (end == walk_end::none) sides[side] = {0, 0};
        too_long = too_long || end == walk_end::too_long;
      }
      if (too_long) walk_narrow_range(n, m, allowed, sides);
    }
    for (const fraction& side : sides) {
      if (side.num == 0 || side.den == 0) continue;
      // With its smallest multiple in the box, so the smallest N31 for this d. A ratio
      // that another d reaches with a smaller N31 is that d's choice too, and wins the
      // tie below.
      const choice c{d * side.num, side.den, error_numerator(setup.s, d * side.num, side.den)};
      if (!found || better(c, best)) best = c;
      found = true;
    }
  }
  return found;
}

// The plan of `best`, every field and value of it.
void fill_plan(const exact_mhz& requested, const board& b, const search_setup& setup,
               const choice& best, divider_plan& plan, solver_values& values) {
  const frequency& f = setup.f;
  const output_choice out = smallest_output_divider(setup.outputs, best.n31);
  plan.N1_HS = out.hs;
  plan.NC1_LS = out.ls;
  plan.N1 = out.hs * out.ls;
  const std::uint64_t n2 = best.n31 * plan.N1;  // at most 2,835,000 (fact 2)
  plan.N2_HS = smallest_feedback_high_speed(n2);
  plan.N2_LS = static_cast<std::uint32_t>(n2 / plan.N2_HS);
  plan.N2 = static_cast<std::uint32_t>(n2);
  plan.N31 = plan.N33 = plan.N34 = static_cast<std::uint32_t>(best.n31);
  plan.N32 = static_cast<std::uint32_t>(best.n32);
  set_fixed_words(plan);
  for (std::uint32_t& ls : plan.NC_LS_out) ls = plan.NC1_LS;
  const int code = exact_rate_code(f);
  for (std::int32_t& rate : plan.in_rate_code) rate = code;
  plan.in_rate_code[1] =
      exact_rate_code({b.reference_mhz.digits, power_of_ten(b.reference_mhz.decimals)});

  // Each printed value the double nearest its exact ratio: fosc = F x N1,
  // f3 = 1000 x F / N31 kHz, LBW = f3 / 25, and the error in ppm.
  values.fosc = nearest_double(f.digits * plan.N1, f.scale);
  values.f3 = nearest_double(f.digits * KHZ_PER_MHZ, f.scale * best.n31);
  values.lbw = nearest_double(f.digits * (KHZ_PER_MHZ / 25), f.scale * best.n31);
  values.error_ppm = exact_error_ppm(requested, b.reference_mhz, best.n31, best.n32);
}

// The frequencies of the plan: F at every output and input but input 2, at the reference.
void set_frequencies(const search_setup& setup, const board& b, divider_plan& plan) {
  const double requested_mhz = nearest_double(setup.f.digits, setup.f.scale);
  for (double& out : plan.out_freq) out = requested_mhz;
  for (double& in : plan.in_freq) in = requested_mhz;
  plan.in_freq[1] = nearest_double_of(b.reference_mhz);
}

}  // namespace

int best_plan(const exact_mhz& requested, const board& b, divider_plan& plan,
              solver_values& values) {
  const search_setup setup = prepare(requested, b);
  set_frequencies(setup, b, plan);
  choice best{};
  if (!best_choice(setup, setup.n31.last, best)) {
    plan.N2 = NO_N2;
    return 1;
  }
  fill_plan(requested, b, setup, best, plan, values);
  return 0;
}

// The trade-off from its far end: the best plan is its last set, and the set before any
// set S is the best plan among the sets of smaller N31 than S's. That set has the
// lowest error of all of them, so it has a higher f3 than S and a lower error than any
// set of higher f3 still (equal errors go to the smaller N31); and every set between the
// two in N31 has an error no lower than it, so none is missed. Each step is one search
// of the best plan on a smaller box, so the cost follows the sets found.
std::size_t walk_trade_off(const exact_mhz& requested, const board& b, trade_off_visit visit,
                           void* context) {
  const search_setup setup = prepare(requested, b);
  std::size_t count = 0;
  choice c{};
  for (std::uint64_t last = setup.n31.last; last >= setup.n31.first; last = c.n31 - 1) {
    if (!best_choice(setup, last, c)) break;
    visit(context, {static_cast<std::uint32_t>(c.n31), static_cast<std::uint32_t>(c.n32)});
    ++count;
  }
  return count;
}

void plan_of_set(const exact_mhz& requested, const board& b, const trade_off_set& set,
                 divider_plan& plan, solver_values& values) {
  const search_setup setup = prepare(requested, b);
  set_frequencies(setup, b, plan);
  fill_plan(requested, b, setup, {set.n31, set.n32, u128{}}, plan, values);
}

double exact_error_ppm(const exact_mhz& requested, const exact_mhz& reference_mhz,
                       std::uint64_t n31, std::uint64_t n32) {
  const scaled_pair s = on_one_scale(requested, reference_mhz);
  // 10^6 x |reference x N31 / N32 - F| / F = 10^6 x error_numerator / (F' x N32), below
  // 2^99 x 2^20 over 2^80 x 2^19.
  return nearest_double(error_numerator(s, n31, n32) * 1000000, s.frequency * n32);
}

double nearest_double_of(const exact_mhz& value) {
  return nearest_double(value.digits, power_of_ten(value.decimals));
}

bool exact_fosc_in_window(const exact_mhz& requested, std::uint32_t n1) {
  const frequency f{requested.digits, power_of_ten(requested.decimals)};
  const u128 oscillator = f.digits * n1;  // x scale; below 2^64 x 2^20
  return oscillator >= f.scale * WINDOW_MIN_MHZ && oscillator <= f.scale * WINDOW_MAX_MHZ;
}

}  // namespace pllcfg
