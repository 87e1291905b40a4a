/*
 * Finds the first N2 at which f3 falls under the phase-detector floor, and checks rows past that
 * point for a candidate that could be kept. first_keepable walks a row upward through walk_up and
 * builds the fosc2 run only when the first candidate reaches the test. any_waiting_keepable runs
 * that check on each deferred row.
 */
#include "calculation/floor_check.h"

#include "calculation/fosc2_run.h"
#include "calculation/row_walk.h"

namespace pllcfg {

namespace {

constexpr double KHZ_PER_MHZ = 1000.0;

}  // namespace

std::uint64_t first_n2_under_floor(double fosc) {
  const double scaled = fosc * KHZ_PER_MHZ;
  std::uint64_t low = 1;
  std::uint64_t high = std::uint64_t{1} << 32;
  // If even N2 = 2^32 leaves f3 at or above the floor, no N2 qualifies. A NaN quotient also lands
  // here, because the negated comparison is true.
  if (!(scaled / static_cast<double>(high) < PHASE_DETECTOR_FLOOR_KHZ)) return high + 1;
  while (low < high) {
    const std::uint64_t middle = low + (high - low) / 2;
    // f3 only falls as N2 grows, so this test is monotone and high always holds an N2 already
    // under the floor.
    if (scaled / static_cast<double>(middle) < PHASE_DETECTOR_FLOOR_KHZ) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return low;
}

// The error test is the fosc2 run's, formed only once a candidate gets this far, which
// most rows never see.
std::uint32_t first_keepable(const search_constants& c, candidate_row& row,
                             const tie_family& family, double best, std::uint32_t first,
                             std::uint32_t last) {
  // An empty range reports no keepable candidate.
  if (first > last) return row.count + 1;
  // Here low is above high, so the run is empty until fosc2_below replaces it.
  fosc2_run run{1.0, 0.0};
  bool have_run = false;
  return walk_up(c, row, family, best, first, last,
                 [&](std::uint32_t, std::uint32_t ls, std::uint32_t n32) {
                   if (!have_run) {
                     run = fosc2_below(c, best);
                     have_run = true;
                   }
                   const double fosc2 = reference_oscillator_mhz(c.in2, n32, row.hs, ls);
                   // The comparison with the run's ends comes first, so the exact test runs only
                   // for candidates inside the run.
                   return within_run(run, fosc2) && reproduces_fosc(c, row.hs, ls);
                 });
}

bool any_waiting_keepable(waiting_floor_checks& waiting, const search_constants& c,
                          const tie_family& family, double best) {
  for (std::size_t i = 0; i < waiting.count; ++i) {
    candidate_row& row = waiting.rows[i].row;
    if (first_keepable(c, row, family, best, waiting.rows[i].first, row.count) <= row.count) {
      return true;
    }
  }
  // The list is emptied only on this path, where no waiting row held a keepable candidate.
  waiting.count = 0;
  return false;
}

}  // namespace pllcfg
