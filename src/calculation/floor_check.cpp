#include "calculation/floor_check.h"

#include <cmath>
#include <limits>

#include "calculation/exact_arithmetic.h"
#include "calculation/row_walk.h"

namespace pllcfg {

namespace {

constexpr double KHZ_PER_MHZ = 1000.0;

// The fosc2 values whose error is below a bound. The error only grows as fosc2 moves
// away from F x N1 on either side (every step of it is a rounded division, subtraction
// or product, each monotone, and the sign flip mirrors one side), so they are one run
// of doubles, found by halving over the doubles' bit patterns, which are ordered like
// the positive values they stand for.
struct fosc2_run {
  double low;
  double high;  // low > high for none
};

double error_of_fosc2(const search_constants& c, double fosc2) {
  return feedback_error_ppm(fosc2, c.n1, c.requested);
}

fosc2_run fosc2_below(const search_constants& c, double best) {
  constexpr int NEIGHBOURS = 8;  // the valley's floor lies within a few doubles of F x N1
  const double centre = c.requested_times_n1;
  if (!(centre > 0.0) || !std::isfinite(centre)) return {1.0, 0.0};
  std::uint64_t inside = double_bits(centre);
  bool found = false;
  for (int n = -NEIGHBOURS; n <= NEIGHBOURS && !found; ++n) {
    const std::uint64_t bits = double_bits(centre) + static_cast<std::uint64_t>(n);
    if (best > error_of_fosc2(c, double_from_bits(bits))) {
      inside = bits;
      found = true;
    }
  }
  if (!found) return {1.0, 0.0};
  // The last inside and first outside pattern on each side, moved together.
  std::uint64_t in_high = inside, out_high = double_bits(std::numeric_limits<double>::infinity());
  while (out_high - in_high > 1) {
    const std::uint64_t middle = in_high + (out_high - in_high) / 2;
    (best > error_of_fosc2(c, double_from_bits(middle)) ? in_high : out_high) = middle;
  }
  std::uint64_t in_low = inside, out_low = 0;  // the pattern of +0.0
  if (best > error_of_fosc2(c, 0.0)) {
    in_low = 0;
  } else {
    while (in_low - out_low > 1) {
      const std::uint64_t middle = out_low + (in_low - out_low) / 2;
      (best > error_of_fosc2(c, double_from_bits(middle)) ? in_low : out_low) = middle;
    }
  }
  return {double_from_bits(in_low), double_from_bits(in_high)};
}

}  // namespace

std::uint64_t first_n2_under_floor(double fosc) {
  const double scaled = fosc * KHZ_PER_MHZ;
  std::uint64_t low = 1;
  std::uint64_t high = std::uint64_t{1} << 32;
  if (!(scaled / static_cast<double>(high) < PHASE_DETECTOR_FLOOR_KHZ)) return high + 1;
  while (low < high) {
    const std::uint64_t middle = low + (high - low) / 2;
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
  if (first > last) return row.count + 1;
  fosc2_run run{1.0, 0.0};
  bool have_run = false;
  return walk_up(c, row, family, best, first, last,
                 [&](std::uint32_t, std::uint32_t ls, std::uint32_t n32) {
                   if (!have_run) {
                     run = fosc2_below(c, best);
                     have_run = true;
                   }
                   const double fosc2 = reference_oscillator_mhz(c.in2, n32, row.hs, ls);
                   return fosc2 >= run.low && fosc2 <= run.high && reproduces_fosc(c, row.hs, ls);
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
  waiting.count = 0;
  return false;
}

}  // namespace pllcfg
