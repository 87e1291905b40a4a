#include "calculation/fraction_screen.h"

#include <cmath>

#include "calculation/exact_arithmetic.h"
#include "calculation/modular_walk.h"

namespace pllcfg {

namespace {

constexpr double FIXED_POINT_ONE = 0x1p64;
constexpr double LARGEST_EXACT_STEP = 0x1p52;  // integers and their fractions are exact
// A window of any width short of the whole circle is an arc that the walks and the jump
// take as they take a narrow one. Up to 15/16 of it, the fixed-point conversions below
// stay under 2^64; a wider window lets nearly everything through and is left open.
constexpr double WIDEST_WINDOW = 0.9375;

}  // namespace

std::uint32_t jump_to_near_integer(const fraction_screen& s, std::uint64_t step,
                                   std::uint64_t& fraction, std::uint32_t k, std::uint32_t last,
                                   std::uint32_t scan) {
  const std::uint32_t stretch_last = k + scan;
  k = walk_to_near_integer(s, step, fraction, k, stretch_last);
  if (k <= stretch_last || k > last) return k;
  return jump_within_class(s, step, fraction, k, last);
}

std::uint32_t jump_within_class(const fraction_screen& s, std::uint64_t step,
                                std::uint64_t& fraction, std::uint32_t k, std::uint32_t last) {
  if (k > last) return k;
  // The shifted sums from candidate k on, inside when at most width.
  const std::uint64_t horizon = last - k;
  const std::uint64_t j = first_within_modulo(0, fraction + s.below + step, step, s.width, horizon);
  fraction += step * (j <= horizon ? j + 1 : j);
  return k + static_cast<std::uint32_t>(j);
}

fraction_screen make_screen(double y_step, std::uint32_t candidates) {
  fraction_screen screen{};
  screen.y_step = y_step;
  screen.y_max = y_step * candidates + 1.0;
  screen.candidates = candidates;
  screen.width = OPEN_WIDTH;
  // The fractional part of a double below 2^52 is exact, and so is its scaling.
  if (y_step >= 0.0 && y_step < LARGEST_EXACT_STEP) {
    screen.step = static_cast<std::uint64_t>((y_step - std::floor(y_step)) * FIXED_POINT_ONE);
  }
  return screen;
}

void cover_candidates(fraction_screen& screen, std::uint32_t last) {
  screen.y_max = screen.y_step * last + 1.0;
  screen.candidates = last;
}

void narrow_screen(fraction_screen& screen, double best) {
  if (!(screen.y_step >= 0.0 && screen.y_step < LARGEST_EXACT_STEP)) return;
  // Each term bounds its counterpart in the fixed-point screen's argument from above
  // (N32, a truncation of y formed in three roundings, stays below y_max + 1; 2^-48 and
  // 2^-51 exceed 5.02u and 3.01u); all are positive and formed in a few roundings, which
  // 1 + 2^-30 covers. Below an integer, only the roundings reach: N32 truncates y.
  const double y_max = screen.y_max;
  const double rounding = NEAR_INTEGER_ROUNDING * y_max;
  const double drift = 0x1p-51 * y_max + screen.candidates * 0x1p-64;
  const double reach_below = (rounding + drift) * (1.0 + 0x1p-30);
  const double reach_above =
      (best * PPM_RATIO_WITH_MARGIN * (y_max + 1.0) + rounding + drift) * (1.0 + 0x1p-30);
  if (reach_below + reach_above < WIDEST_WINDOW) {
    screen.below = static_cast<std::uint64_t>(reach_below * FIXED_POINT_ONE) + 1;
    screen.width = screen.below + static_cast<std::uint64_t>(reach_above * FIXED_POINT_ONE);
  } else {
    screen.below = 0;
    screen.width = OPEN_WIDTH;
  }
}

}  // namespace pllcfg
