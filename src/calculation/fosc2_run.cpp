#include "calculation/fosc2_run.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "calculation/exact_arithmetic.h"
#include "calculation/feedback_error.h"

namespace pllcfg {

namespace {

double error_of_fosc2(const search_constants& c, double fosc2) {
  return feedback_error_ppm(fosc2, c.n1, c.requested);
}

}  // namespace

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

}  // namespace pllcfg
