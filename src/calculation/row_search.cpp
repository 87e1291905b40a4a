#include "calculation/row_search.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <numeric>

#include "calculation/row_walk.h"

namespace pllcfg {

namespace {

// Walking down, this many new lowest errors mean the errors fall with the candidate, and
// the rest of the row is better walked up.
constexpr int DOWNWARD_RUN = 8;

// Whether a walk up from `first` would do better along the family of `next`: its stride
// is short enough for the walk by classes and its ratio is not that of `now`.
bool worth_a_new_walk(const search_constants& c, const candidate_row& row, const tie_family& now,
                      const tie_family& next, std::uint32_t first, std::uint32_t last) {
  if (first > last || last - first < CLASS_WALK_AT_LEAST) return false;
  family_row f{};
  std::uint64_t p_now = 0, q_now = 0;
  if (!family_along(c, row, next, f) || !classes_pay(f.stride, last - first)) return false;
  return !family_ratio(now, p_now, q_now) || f.members.p != p_now || f.members.q != q_now;
}

// The lowest error below `best` that a candidate from `first` to `last` computes and
// whose exact test it passes, with a candidate that computes it, walking up. A new lowest
// error whose candidate starts a family with a short stride ends the walk there, and the
// rest is walked along that family. The walk from k + 1 on may take for granted that
// nothing up to k computes an error below the lowest: each candidate there was handed
// over with a bar at least the lowest, or passed over for one.
lowest_error lowest_walking_up(const search_constants& c, candidate_row& row,
                               const tie_family& family, double best, std::uint32_t first,
                               std::uint32_t last) {
  lowest_error lowest{0, best};
  tie_family along = family;
  tie_family next = family;
  for (std::uint32_t from = first; from <= last && lowest.err != 0.0;) {
    int lower = 0;
    const std::uint32_t k = walk_up(
        c, row, along, lowest.err, from, last,
        [&](std::uint32_t at, std::uint32_t ls, std::uint32_t n32) {
          const double err = error_ppm(c, row.hs, ls, n32);
          if (!(lowest.err > err) || !reproduces_fosc(c, row.hs, ls)) return false;
          lowest = {at, err};
          narrow_screen(row.screen, err);
          next.ratio_n2 = row.hs * ls;
          next.ratio_n32 = n32;
          // A long run of lower errors is a chain of fractions, not a near-tie:
          // past a few, the family is not worth its gcds.
          return err == 0.0 ||
                 (++lower <= DOWNWARD_RUN && worth_a_new_walk(c, row, along, next, at + 1, last));
        });
    if (k > last) break;
    // Walked by classes, the walk may have stopped at one candidate and taken a lower
    // error at a later one of another class: the family is the lowest's.
    if (worth_a_new_walk(c, row, along, next, k + 1, last)) along = next;
    from = k + 1;
  }
  return lowest;
}

}  // namespace

// Walking down finds the lowest errors soonest, as they usually sit high in the row; where
// the errors instead keep falling downward, the rest is walked up.
lowest_error find_lowest_error(const search_constants& constants, candidate_row& row, double best,
                               std::uint32_t first, std::uint32_t last, tie_family& family) {
  // A copy the calls below cannot change, so its fields stay in registers.
  const search_constants c = constants;
  assert(first > last || (first >= 1 && last <= row.count));
  // Along a family of near-ties with a short stride, its members and the classes between
  // them are walked up (row_walk.h); the first candidate with the lowest error is then
  // found as for any other.
  family_row along{};
  if (first <= last && last - first >= CLASS_WALK_AT_LEAST && family_along(c, row, family, along) &&
      classes_pay(along.stride, last - first)) {
    return lowest_walking_up(c, row, family, best, first, last);
  }
  lowest_error lowest{0, best};
  std::uint32_t bottom = first;
  int lower_in_a_row = 0;
  std::uint32_t scan = SCAN_BEFORE_JUMP;
  for (std::uint32_t high = last; high >= bottom && high != 0 && lowest.err != 0.0;) {
    // Chunks shrinking by a fifth, for the window's sake as when walking up.
    std::uint32_t low = std::max(bottom, high - high / 5);
    cover_candidates(row.screen, high);
    narrow_screen(row.screen, lowest.err);
    std::uint64_t fraction = row.screen.step * (std::uint64_t{high} + 1);
    for (std::uint32_t from = high, k = 0;
         (k = previous_near_integer(row.screen, fraction, from, low, scan)) >= low && k != 0;
         from = k - 1) {
      scan = next_scan(scan, from - k);
      const std::uint32_t ls = k * row.step;
      const std::uint32_t n32 = input_divider(c.in2_per_fosc, row.hs, ls);
      if (!within_bound(c, row.hs, ls, n32, lowest.err)) continue;
      const double err = error_ppm(c, row.hs, ls, n32);
      if (!(lowest.err > err) || !reproduces_fosc(c, row.hs, ls)) continue;
      lowest = {k, err};
      if (err == 0.0) return lowest;
      narrow_screen(row.screen, err);
      // Walking down, a new lowest error is rare, so the tie-family exhaustion is tried
      // on each: nothing below its N2 limit need be looked at any more.
      family.ratio_n2 = row.hs * ls;
      family.ratio_n32 = n32;
      bottom = std::max(bottom,
                        first_at_or_above_limit(row, keep_impossible_below(family, err, row.hs)));
      low = std::max(low, bottom);
      // Anything lower lies below k. Walking up finds it, and its first candidate, at the
      // cost of one pass: once this many new lowest errors show the errors falling with
      // the candidate, or once a near-tie with a short stride can be walked by classes.
      if (k > bottom &&
          (++lower_in_a_row == DOWNWARD_RUN ||
           (family_along(c, row, family, along) && classes_pay(along.stride, k - bottom)))) {
        const lowest_error below = lowest_walking_up(c, row, family, err, bottom, k - 1);
        return below.k != 0 ? below : lowest;
      }
    }
    if (low <= 1) break;
    high = low - 1;
  }
  return lowest;
}

std::uint32_t first_with_error(const search_constants& constants, candidate_row& row,
                               const tie_family& family, double err, std::uint32_t first,
                               std::uint32_t last) {
  if (first >= last) return last;
  const search_constants c = constants;
  // The bounds prove an error at least their `bar`; a hair above err lets equal ones in.
  const double admit = err * (1.0 + 0x1p-30) + std::numeric_limits<double>::denorm_min();
  const std::uint32_t k =
      walk_up(c, row, family, admit, first, last - 1,
              [&](std::uint32_t, std::uint32_t ls, std::uint32_t n32) {
                return error_ppm(c, row.hs, ls, n32) == err && reproduces_fosc(c, row.hs, ls);
              });
  return k < last ? k : last;
}

}  // namespace pllcfg
