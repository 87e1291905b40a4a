#include "calculation/row_search.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "calculation/row_walk.h"

namespace pllcfg {

namespace {

// Walking down, this many new lowest errors mean the errors fall with the candidate, and
// the rest of the row is better walked up.
constexpr int DOWNWARD_RUN = 8;

// The lowest error below `best` that a candidate from `first` to `last` computes and
// whose exact test it passes, with the first candidate that computes it, walking up.
lowest_error lowest_walking_up(const search_constants& c, candidate_row& row,
                               const tie_family& family, double best, std::uint32_t first,
                               std::uint32_t last) {
  lowest_error lowest{0, best};
  walk_up(c, row, family, lowest.err, first, last,
          [&](std::uint32_t k, std::uint32_t ls, std::uint32_t n32) {
            const double err = error_ppm(c, row.hs, ls, n32);
            if (!(lowest.err > err) || !reproduces_fosc(c, row.hs, ls)) return false;
            lowest = {k, err};
            narrow_screen(row.screen, err);
            return err == 0.0;
          });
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
  if (family_along(c, row, family, best, along) && along.stride <= MOST_CLASSES) {
    return lowest_walking_up(c, row, family, best, first, last);
  }
  lowest_error lowest{0, best};
  std::uint32_t bottom = first;
  int lower_in_a_row = 0;
  for (std::uint32_t high = last; high >= bottom && high != 0 && lowest.err != 0.0;) {
    // Chunks shrinking by a fifth, for the window's sake as when walking up.
    std::uint32_t low = std::max(bottom, high - high / 5);
    cover_candidates(row.screen, high);
    narrow_screen(row.screen, lowest.err);
    std::uint64_t fraction = row.screen.step * (std::uint64_t{high} + 1);
    for (std::uint32_t k = previous_near_integer(row.screen, fraction, high, low);
         k >= low && k != 0; k = previous_near_integer(row.screen, fraction, k - 1, low)) {
      const std::uint32_t ls = k * row.step;
      const std::uint32_t n32 = input_divider(c.in2_per_fosc, row.hs, ls);
      if (!within_bound(c, row.hs, ls, n32, lowest.err)) continue;
      const double err = error_ppm(c, row.hs, ls, n32);
      if (!(lowest.err > err) || !reproduces_fosc(c, row.hs, ls)) continue;
      lowest = {k, err};
      if (err == 0.0) return lowest;
      if (++lower_in_a_row == DOWNWARD_RUN && k > bottom) {
        // Anything lower lies below k; walking up finds it, and its first candidate, at
        // the cost of one pass.
        const lowest_error below = lowest_walking_up(c, row, family, err, bottom, k - 1);
        return below.k != 0 ? below : lowest;
      }
      narrow_screen(row.screen, err);
      // Walking down, a new lowest error is rare, so the tie-family exhaustion is tried
      // on each: nothing below its N2 limit need be looked at any more.
      family.ratio_n2 = row.hs * ls;
      family.ratio_n32 = n32;
      bottom = std::max(bottom,
                        first_at_or_above_limit(row, keep_impossible_below(family, err, row.hs)));
      low = std::max(low, bottom);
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
