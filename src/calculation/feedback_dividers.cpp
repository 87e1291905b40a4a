// The feedback search. It ends with exactly the keep, undo and stop of a
// candidate-by-candidate walk in the order the register contract gives (hs 4-11 outer,
// even ls up to 2^20 inner: keep a candidate whose error is strictly below the best and
// whose input 1 reproduces fosc exactly; undo the keep and stop once f3 falls under the
// floor). It skips work only where the skipped candidate provably could not be kept.
// Each shortcut is argued where it is made:
//
//   multiples of N1 only            feedback_candidate.h (candidate_row)
//   division-free error bound       feedback_candidate.h (within_bound)
//   fixed-point screen              fraction_screen.h
//   near-integer jump               fraction_screen.cpp
//   one lowest error per row        row_search.h
//   both ends                       row_search.cpp (find_lowest_error)
//   first occurrence by fosc2       fosc2_run.h, row_search.cpp (first_with_error)
//   member-only walk                tie_family.cpp (A), row_walk.h
//   odd multiples, member reach     row_walk.h (walk_members), tie_family.h
//   walk by classes                 row_walk.h (walk_up)
//   repeated rows                   below, in search_row
//   tie-family exhaustion           tie_family.cpp (B)
//   floor checks on demand          floor_check.h
//   exact-zero stop                 below, in search_row
#include <algorithm>

#include "calculation/divider_plan.h"
#include "calculation/feedback_candidate.h"
#include "calculation/floor_check.h"
#include "calculation/row_search.h"
#include "calculation/tie_family.h"

namespace pllcfg {

namespace {

constexpr double KHZ_PER_MHZ = 1000.0;

// What the search carries from one row to the next.
struct search_state {
  double best;             // the kept candidate's error, ppm
  tie_family family;       // the ratio of the kept candidate's family of near-ties
  std::uint64_t floor_n2;  // the first N2 whose f3 is under the floor
  waiting_floor_checks waiting;
};

enum class after_row { next_row, search_over };

// The first candidate of the row worth a look: by the tie-family exhaustion, none below
// it can be kept with the best error so far.
std::uint32_t first_worth_a_look(const candidate_row& row, const search_state& s) {
  return first_at_or_above_limit(row, keep_impossible_below(s.family, s.best, row.hs));
}

// One row, hs: below the floor's N2 the first candidate with the lowest error is kept;
// from there on only whether anything could be kept matters, as that keep would be
// undone and end the search.
after_row search_row(const search_constants& c, std::uint32_t hs, divider_plan& plan,
                     search_state& s) {
  candidate_row row = make_row(c, hs);
  if (row.step == 0) return after_row::search_over;  // N1 = 0: nothing is ever kept
  std::uint32_t start = first_worth_a_look(row, s);
  const std::uint32_t floor_start = first_at_or_above_n2(row, s.floor_n2);

  // Repeated rows: candidate ls of row 2h is candidate 2 ls of row h, with the same N2
  // and, every factor of two being exact, the same N32, N31, fosc2 and fosc1. Row h has
  // been searched: below the floor (which lies under 4 x 2^20) it left no keepable error
  // below the best, and past it its check was made or waits. So row 2h adds only the
  // candidates with ls above 2^19, all past the floor.
  const bool repeats_a_row = hs % 2 == 0 && hs / 2 >= FIRST_N2_HIGH_SPEED &&
                             s.floor_n2 <= std::uint64_t{hs / 2} * LAST_N2_LOW_SPEED;
  if (repeats_a_row) start = std::max(start, LAST_N2_LOW_SPEED / 2 / row.step + 1);

  // Below the floor: one lowest error per row, kept at its first candidate.
  const lowest_error below = find_lowest_error(c, row, s.best, start, floor_start - 1, s.family);
  if (below.k != 0) {
    // Floor checks on demand: this keep happens only if no earlier row's candidates past
    // the floor end the search first.
    if (any_waiting_keepable(s.waiting, c, s.family, s.best)) return after_row::search_over;
    const std::uint32_t ls =
        first_with_error(c, row, s.family, below.err, start, below.k) * row.step;
    plan.N2_HS = hs;
    plan.N2_LS = ls;
    plan.N2 = hs * ls;
    s.best = below.err;
    s.family.ratio_n2 = plan.N2;
    s.family.ratio_n32 = input_divider(c.in2_per_fosc, hs, ls);
    // Exact-zero stop: nothing later is strictly better, so the floor cannot fire either.
    if (s.best == 0.0) return after_row::search_over;
    start = std::max(start, first_worth_a_look(row, s));
  }

  // Past the floor: a keepable candidate ends the search. The first few are checked now,
  // the rest waits (floor checks on demand). A floor beyond the row's last candidate
  // leaves nothing to check.
  const std::uint32_t from = std::max(start, floor_start);
  if (from > row.count) return after_row::next_row;
  const std::uint32_t soon =
      row.count - from < EAGER_FLOOR_CHECK ? row.count : from + EAGER_FLOOR_CHECK;
  if (first_keepable(c, row, s.family, s.best, from, soon) <= row.count) {
    return after_row::search_over;
  }
  if (soon < row.count) s.waiting.rows[s.waiting.count++] = {row, soon + 1};
  return after_row::next_row;
}

}  // namespace

int search_feedback_dividers(divider_plan& plan, double fosc, double& f3) {
  const search_constants c = make_search_constants(plan, fosc);
  plan.N2 = NO_N2;
  // Only an undo of the first keep ever reads these back, and nothing prints them then.
  plan.N2_HS = 0;
  plan.N2_LS = 0;
  search_state s{NO_ERROR_PPM, {c.requested, c.in2, plan.N1, 0, 0}, first_n2_under_floor(fosc), {}};
  for (std::uint32_t hs = FIRST_N2_HIGH_SPEED; hs <= LAST_N2_HIGH_SPEED; ++hs) {
    if (search_row(c, hs, plan, s) == after_row::search_over) break;
  }

  // N2 keeps its sentinel: the caller tells this failure from the output stage's by it.
  if (s.best == NO_ERROR_PPM) return 1;
  // The kept candidate's input dividers, with the same grouping as when it was
  // evaluated, so N31 is again the value that passed the exact test.
  plan.N31 = input_divider(c.in1_per_fosc, plan.N2_HS, plan.N2_LS);
  plan.N32 = input_divider(c.in2_per_fosc, plan.N2_HS, plan.N2_LS);
  plan.N33 = input_divider(plan.in_freq[2] / fosc, plan.N2_HS, plan.N2_LS);
  plan.N34 = input_divider(plan.in_freq[3] / fosc, plan.N2_HS, plan.N2_LS);
  f3 = (fosc * KHZ_PER_MHZ) / plan.N2;
  return 0;
}

}  // namespace pllcfg
