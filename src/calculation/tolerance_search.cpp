// The best choice when the outputs may lie within a tolerance. Input 2's error still
// depends on N31 and N32 alone (fact 1 of best_plan.cpp), but which N31 are served is no
// longer a matter of steps d: a set within the tolerance may serve any N31. So the N31
// are taken in order of their error, and the first that some set serves is the choice.
//
// An N31's error is that of its nearest N32 in the window: with r = reference / in1,
// |r x N31 - N32| / N32, least at floor(r x N31) or the next, moved into the window.
// The N31 are met in stages: each takes every N31 whose error lies above the last
// stage's bound and at most its own, 2^(j-100) for stage j; the first stage is that of
// the least error in the box (the box search's nearest fraction, so no stage before it
// can hold one), and each later one four times the bound, or, once a walk below would
// take the whole circle, the last: every error (all below 2^36). An N31 is asked whether
// a set serves it (output_tolerance.h) in the stage of its error, once; the first stage
// with a served N31 holds the answer, the lowest error, the smaller N31 and N32 among
// them, since every lower error lay in an earlier stage and was not served. In the last
// stage, until one is served, each N31 is asked before its error is worked out: every
// N31 asked earlier was refused, so any served one is new to it.
//
// Finding a stage's N31 without visiting them all:
// - Where r x N31 lies below the window's least N32, the nearest is that N32 and the
//   error falls as N31 grows; above the window's largest, it rises with N31. Both runs
//   are met in order, one pointer each, moving outward from the window a stage at a time.
// - Between them, an error at most theta means r x N31 lies within theta x N32 of a whole
//   number: within theta x (r x U + 1) for N31 up to U. Over N31 from L to U (a range
//   of one power of two, so the bound is at most twice what each N31 needs) the
//   fractional parts of r x N31 walk round a circle, and the first landing within the
//   bound comes from Euclid's descent (modular_walk.h). The circle is r's fractional part
//   in 64-bit fixed point, taken below r: the walk's N31-th point lies below the true
//   fractional part by less than N31 < 2^20 units, so the window is widened by 2^20
//   units. A landing is a candidate only; its error is worked out exactly.
#include "calculation/tolerance_search.h"

#include <algorithm>
#include <bit>

#include "calculation/box_search.h"
#include "calculation/chip_limits.h"
#include "calculation/modular_walk.h"
#include "calculation/nearest_double.h"
#include "calculation/output_tolerance.h"
#include "calculation/search_target.h"

namespace pllcfg {

namespace {

// Stage j's bound is 2^(j - THETA_SHIFT); the last stage bounds every error: they are
// at most r x N31 < 2^17 x 2^19.
constexpr int THETA_SHIFT = 100;
constexpr int LAST_STAGE = THETA_SHIFT + 40;
// The walk's rounding: below 2^20 units for N31 below 2^20.
constexpr std::uint64_t WALK_ROUNDING = std::uint64_t{1} << 20;
// Past a quarter of the circle, every N31 of a range is visited.
constexpr std::uint64_t WHOLE_CIRCLE = std::uint64_t{1} << 62;

struct stages {
  const search_setup& setup;
  std::uint64_t p_first, p_last;
  std::uint64_t q_first, q_last;
  double r_guess;        // r, for first guesses of floor(r x N31)
  std::uint64_t circle;  // r's fractional part x 2^64, rounded down
  int stage = 0;
  bool found = false;
  choice best{};

  // floor(r x n31) = floor(reference' x n31 / in1'), products below 2^99.
  std::uint64_t floor_r(std::uint64_t n31) const {
    const u128 scaled = setup.s.reference * n31;
    std::uint64_t g = static_cast<std::uint64_t>(static_cast<double>(n31) * r_guess);
    while (g > 0 && setup.s.input1 * g > scaled) --g;
    while (setup.s.input1 * (g + 1) <= scaled) ++g;
    return g;
  }

  choice choice_of(std::uint64_t n31) const {
    const std::uint64_t below = floor_r(n31);
    choice c{};
    bool have = false;
    for (std::uint64_t n32 : {below, below + 1}) {
      n32 = n32 < q_first ? q_first : (n32 > q_last ? q_last : n32);
      const choice k{n31, n32, error_numerator(setup.s, n31, n32)};
      if (!have || better(k, c)) c = k;
      have = true;
    }
    return c;
  }

  // The error at most 2^(j - THETA_SHIFT): error x 2^100 <= 2^j x in1' x N32, below
  // 2^199 and 2^239.
  bool at_most(const choice& c, int j) const {
    return shift_left(u256{c.error}, THETA_SHIFT) <= shift_left(u256{setup.s.input1 * c.n32}, j);
  }

  // One N31 of this stage's walk: asked once, in the stage of its error.
  void meet(std::uint64_t n31) {
    output_set unused;
    if (!found && stage >= LAST_STAGE) {
      // Every N31 left, none served yet: where few or none are, asking first saves
      // working out the errors of all the others. One asked in an earlier stage was not
      // served, so a served one is new.
      if (!best_output_set(setup.tolerance, n31, true, unused)) return;
      best = choice_of(n31);
      found = true;
      return;
    }
    const choice c = choice_of(n31);
    if (!at_most(c, stage) || (previous >= 0 && at_most(c, previous))) return;
    if (found && !better(c, best)) return;
    if (!best_output_set(setup.tolerance, n31, true, unused)) return;
    best = c;
    found = true;
  }

  // Every N31 from low to high whose fractional part of r x N31 lies within this stage's
  // bound of a whole number, the bound taken for N32 up to floor(r x high) + 1.
  // The half-width of this stage's walk over N31 from low to high, in units of 2^-64
  // of the circle, or 0 where it takes the whole circle.
  std::uint64_t width_of(std::uint64_t high) const {
    const u128 most_n32{floor_r(high) + 1};
    // theta x N32 x 2^64 = N32 x 2^(stage - 36), rounded up.
    u128 reach;
    const int shift = stage - (THETA_SHIFT - 64);
    if (shift >= 0) {
      if (bit_length(most_n32) + shift >= 62)
        reach = u128{WHOLE_CIRCLE};
      else
        reach = shift_left(most_n32, shift);
    } else {
      reach = shift_right(most_n32 + (shift_left(u128{1}, -shift) - u128{1}), -shift);
    }
    if (reach.high != 0 || reach.low >= WHOLE_CIRCLE - WALK_ROUNDING) return 0;
    return reach.low + WALK_ROUNDING;
  }

  void walk(std::uint64_t low, std::uint64_t high) {
    const std::uint64_t width = width_of(high);  // each side of 0
    if (width == 0) {
      for (std::uint64_t n31 = low; n31 <= high; ++n31) meet(n31);
      return;
    }
    for (std::uint64_t n31 = low; n31 <= high;) {
      const std::uint64_t at = n31 * circle + width;  // mod 2^64
      const std::uint64_t j = first_within_modulo(0, at, circle, 2 * width, high - n31);
      if (j > high - n31) return;
      meet(n31 + j);
      n31 += j + 1;
    }
  }

  int previous = -1;  // the last stage walked before this one, -1 for none

  // Every N31 that one output pair or triple serves, met by the walk of r x N31's
  // fractional part replaced by N2* / N31 = F x N1 / in1's (`step`, in fixed point): a
  // served N31 has a whole N2 within t x N2* of N2*, so N2*'s fractional part lies within
  // `width` of 0. The lowest error among them is kept.
  void enumerate(const output_triple& outputs, std::uint64_t step, std::uint64_t width) {
    for (std::uint64_t n31 = p_first; n31 <= p_last;) {
      const std::uint64_t at = n31 * step + width;  // mod 2^64
      const std::uint64_t j = first_within_modulo(0, at, step, 2 * width, p_last - n31);
      if (j > p_last - n31) return;
      n31 += j;
      const choice c = choice_of(n31);
      if ((!found || better(c, best)) && outputs_serve(setup.tolerance, n31, outputs)) {
        best = c;
        found = true;
      }
      ++n31;
    }
  }
};

// a x b mod 2^128.
u128 wrapping_product(const u128& a, std::uint64_t b) {
  const u128 low = multiply(a.low, b);
  return {low.high + a.high * b, low.low};
}

// Where few N31 are served, the served are found from the outputs' side (stages::
// enumerate) rather than asked one by one in order of error. The output pairs (or
// triples) each give one walk; the choice is by an estimate of the work, so it changes
// only the time: both ways find every served N31 that could be chosen.
bool enumerate_served(stages& walk) {
  const output_tolerance& t = walk.setup.tolerance;
  output_triple windows[MOST_KEPT_TRIPLES];
  int count = 0;
  if (t.own_output2) {
    if (!t.triples_kept) return false;
    for (int i = 0; i < t.triple_count; ++i) windows[count++] = t.triples[i];
  } else {
    if (t.output_pairs > MOST_KEPT_TRIPLES) return false;
    for (std::uint32_t hs = FIRST_N1_HIGH_SPEED; hs <= LAST_N1_HIGH_SPEED; ++hs) {
      const std::uint32_t last = t.nc1_last[hs - FIRST_N1_HIGH_SPEED];
      std::uint32_t nc1 = t.nc1_first[hs - FIRST_N1_HIGH_SPEED];
      if (nc1 > 1) nc1 += nc1 % 2;
      for (; nc1 <= last && count < MOST_KEPT_TRIPLES; nc1 = nc1 == 1 ? 2 : nc1 + 2) {
        windows[count++] = {hs, nc1, nc1};
      }
    }
  }
  // The work each way, in N31 looked at: the walks' hits against the asking in order of
  // error, whose N31 are served with a chance of about 0.3 x 2 x t x N2* per window.
  const double n31_count = static_cast<double>(walk.p_last - walk.p_first + 1);
  const double middle = static_cast<double>(walk.p_last + walk.p_first) / 2;
  double hits = 0, chance = 0;
  for (int i = 0; i < count; ++i) {
    const double n2_per_n31 = t.f_per_in1 * windows[i].hs * windows[i].nc1;
    hits +=
        n31_count *
        std::min(1.0, 2 * t.tolerance_guess * n2_per_n31 * static_cast<double>(walk.p_last) + 1e-9);
    chance += 0.6 * t.tolerance_guess * n2_per_n31 * middle;
  }
  const double asked = std::min(n31_count, 1 / std::max(chance, 1e-12)) * count;
  if (hits + 4.0 * count > asked) return false;

  // F / in1's fractional part in 128-bit fixed point; each window's N2* / N31 = F x N1 /
  // in1 from it, within N1 units of 2^-128, then to 64 bits: the walk's N31-th point lies
  // within 2 x N31 < 2^21 units of 2^-64 of the true one.
  const u256 whole = divide(t.in1_f_den, t.in1_f_num).remainder;
  if (bit_length(t.in1_f_num) > 127) return false;
  const u128 fraction = saturated(divide(shift_left(whole, 128), t.in1_f_num).quotient);
  for (int i = 0; i < count; ++i) {
    const output_triple& w = windows[i];
    const std::uint64_t step = wrapping_product(fraction, std::uint64_t{w.hs} * w.nc1).high;
    // t x N2* for N31 up to the last, in units of 2^-64, widened by the rounding.
    const double reach = t.tolerance_guess * t.f_per_in1 * w.hs * w.nc1 *
                         static_cast<double>(walk.p_last) * 1.001 * 18446744073709551616.0;
    if (reach >= 4e18) return false;
    walk.enumerate(w, step, static_cast<std::uint64_t>(reach) + (std::uint64_t{1} << 22));
  }
  return true;
}

}  // namespace

bool best_tolerance_choice(const search_setup& setup, std::uint64_t n31_last, choice& best) {
  const std::uint64_t p_last = n31_last < setup.n31.last ? n31_last : setup.n31.last;
  if (setup.n31.first > p_last || setup.n32.first > setup.n32.last ||
      !some_output_possible(setup.tolerance)) {
    return false;
  }
  const scaled_pair& s = setup.s;
  stages walk{setup, setup.n31.first, p_last, setup.n32.first, setup.n32.last, 0.0, 0};
  // r = reference' / in1' as a first guess, and its fractional part in fixed point.
  walk.r_guess = nearest_double(s.reference, s.input1);
  const u256 fraction_part = shift_left(u256{divide(s.reference, s.input1).remainder}, 64);
  walk.circle = divide(fraction_part, u256{s.input1}).quotient.limb[0];

  // The first stage: that of the least error in the box.
  fraction sides[2];
  closest_in_box(s.input1, s.reference, {walk.p_first, walk.p_last, walk.q_first, walk.q_last},
                 sides);
  bool have = false;
  choice least{};
  for (const fraction& side : sides) {
    if (side.num == 0 || side.den == 0) continue;
    const choice c{side.num, side.den, error_numerator(s, side.num, side.den)};
    if (!have || better(c, least)) least = c;
    have = true;
  }
  if (!have) return false;
  int first = 0;
  if (least.error != u128{}) {
    first = bit_length(least.error) + THETA_SHIFT - bit_length(s.input1 * least.n32) - 1;
    if (first < 0) first = 0;
    while (!walk.at_most(least, first)) ++first;
  }

  if (enumerate_served(walk)) {
    if (walk.found) best = walk.best;
    return walk.found;
  }

  // The runs beside the window and the range between them.
  const u128 low_end = s.input1 * walk.q_first, high_end = s.input1 * walk.q_last;
  const std::uint64_t core_first = divide(low_end, s.reference).quotient.low + 1;
  const u128_division top = divide(high_end, s.reference);
  const std::uint64_t core_last = top.quotient.low - (top.remainder == u128{} ? 1 : 0);
  // Below the window: N31 up to core_first - 1, errors falling as N31 grows; above it:
  // from core_last + 1, errors rising.
  std::uint64_t below_next = core_first - 1 < walk.p_last ? core_first - 1 : walk.p_last;
  bool below_open = core_first > walk.p_first;
  std::uint64_t above_next = core_last + 1 > walk.p_first ? core_last + 1 : walk.p_first;
  bool above_open = above_next <= walk.p_last;
  const std::uint64_t middle_first = core_first > walk.p_first ? core_first : walk.p_first;
  const std::uint64_t middle_last = core_last < walk.p_last ? core_last : walk.p_last;

  for (walk.stage = first; walk.stage <= LAST_STAGE && !walk.found;
       walk.previous = walk.stage, walk.stage += 2) {
    // Where a range's walk would take the whole circle, every N31 left is taken at once:
    // one pass, in place of a pass for each stage still to come.
    for (std::uint64_t low = middle_first; low <= middle_last && low != 0;) {
      const std::uint64_t power_end = (std::uint64_t{1} << std::bit_width(low)) - 1;
      const std::uint64_t high = power_end < middle_last ? power_end : middle_last;
      if (walk.width_of(high) == 0) walk.stage = std::max(walk.stage, LAST_STAGE);
      low = high + 1;
    }
    while (below_open && walk.at_most(walk.choice_of(below_next), walk.stage)) {
      walk.meet(below_next);
      below_open = below_next > walk.p_first;
      --below_next;
    }
    while (above_open && walk.at_most(walk.choice_of(above_next), walk.stage)) {
      walk.meet(above_next);
      above_open = above_next < walk.p_last;
      ++above_next;
    }
    // The middle by ranges of one power of two each.
    for (std::uint64_t low = middle_first; low <= middle_last && low != 0;) {
      const std::uint64_t power_end = (std::uint64_t{1} << std::bit_width(low)) - 1;
      const std::uint64_t high = power_end < middle_last ? power_end : middle_last;
      walk.walk(low, high);
      low = high + 1;
    }
  }
  if (walk.found) best = walk.best;
  return walk.found;
}

}  // namespace pllcfg
