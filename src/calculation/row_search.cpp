#include "calculation/row_search.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "calculation/exact_arithmetic.h"
#include "calculation/fosc2_run.h"
#include "calculation/row_walk.h"

namespace pllcfg {

namespace {

// Walking down, this many new lowest errors may mean the errors fall with the candidate,
// so that the lowest sits at the bottom, or only that the window was still wide: the row
// is then walked from both ends (find_lowest_error).
constexpr int DOWNWARD_RUN = 8;

// The first stretch walked up from the bottom, in candidates; each next one is twice as
// long.
constexpr std::uint32_t FIRST_UPWARD_STRETCH = 1024;

// Candidates judged by their error before the rest are judged by a run of fosc2 values:
// the run costs about six errors to work out (fosc2_run.h) and saves two divisions of
// every candidate judged by it, so it pays once a dozen or so are.
constexpr int ERRORS_BEFORE_A_RUN = 16;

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

// Walking down finds the lowest errors soonest, as they usually sit high in the row. Where
// new lowest errors keep coming, the row is walked from both ends: after every few of them
// a stretch is walked up from the bottom, each twice as long as the one before. Where the
// errors fall downward, the first stretch meets the lowest, and the walk down is then turned
// away by the window; where they fall upward, the walk down meets it within a few, and the
// stretches up are turned away. Either way the row costs about what the right direction
// alone would; one direction alone walks the whole chain of falling errors in the other.
// Only the lowest error's value matters here, so the order it is met in does not.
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
  std::uint32_t upward_stretch = FIRST_UPWARD_STRETCH;
  std::uint32_t scan = SCAN_BEFORE_JUMP;
  // A new lowest error is rare, so the tie-family exhaustion is tried on each: nothing
  // below its N2 limit need be looked at any more.
  auto adopt = [&](std::uint32_t ls, std::uint32_t n32) {
    family.ratio_n2 = row.hs * ls;
    family.ratio_n32 = n32;
    bottom = std::max(
        bottom, first_at_or_above_limit(row, keep_impossible_below(family, lowest.err, row.hs)));
  };
  // Anything lower than a lowest error met at k lies below k. Along a near-tie with a short
  // stride, the rest is walked up by classes in one pass, once the window is narrow enough
  // that the family's members are most of what it lets through.
  auto rest_by_classes = [&](std::uint32_t k) {
    return k > bottom && family_along(c, row, family, along) &&
           classes_pay(along.stride, k - bottom) && members_dominate(row.screen, along.stride);
  };
  auto rest_walked_up = [&](std::uint32_t k) {
    const lowest_error below = lowest_walking_up(c, row, family, lowest.err, bottom, k - 1);
    return below.k != 0 ? below : lowest;
  };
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
      adopt(ls, n32);
      low = std::max(low, bottom);
      if (rest_by_classes(k)) return rest_walked_up(k);
      if (k > bottom && ++lower_in_a_row % DOWNWARD_RUN == 0) {
        // A stretch from the bottom, walked up with the lowest error so far.
        const std::uint32_t top = k - bottom > upward_stretch ? bottom + upward_stretch : k;
        const lowest_error below = lowest_walking_up(c, row, family, lowest.err, bottom, top - 1);
        bottom = top;
        if (below.k != 0) {
          lowest = below;
          if (lowest.err == 0.0) return lowest;
        }
        // The walk up set the screen for its own stretch, lower in the row.
        cover_candidates(row.screen, high);
        narrow_screen(row.screen, lowest.err);
        if (below.k != 0) {
          const std::uint32_t below_ls = below.k * row.step;
          adopt(below_ls, input_divider(c.in2_per_fosc, row.hs, below_ls));
          if (rest_by_classes(k)) return rest_walked_up(k);
        }
        low = std::max(low, bottom);
        upward_stretch = upward_stretch > LAST_N2_LOW_SPEED ? upward_stretch : 2 * upward_stretch;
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
  // Along a family of near-ties many candidates come this far. Past the first few, each is
  // judged by its fosc2 alone: nothing in the range computes an error below err, so an
  // error equal to it is one below the next double up, which fosc2_run.h turns into a run
  // of fosc2 values once.
  int judged = 0;
  fosc2_run equal{1.0, 0.0};
  const std::uint32_t k =
      walk_up(c, row, family, admit, first, last - 1,
              [&](std::uint32_t, std::uint32_t ls, std::uint32_t n32) {
                if (judged < ERRORS_BEFORE_A_RUN) {
                  if (++judged == ERRORS_BEFORE_A_RUN) {
                    equal = fosc2_below(c, double_from_bits(double_bits(err) + 1));
                  }
                  return error_ppm(c, row.hs, ls, n32) == err && reproduces_fosc(c, row.hs, ls);
                }
                return within_run(equal, reference_oscillator_mhz(c.in2, n32, row.hs, ls)) &&
                       reproduces_fosc(c, row.hs, ls);
              });
  return k < last ? k : last;
}

}  // namespace pllcfg
