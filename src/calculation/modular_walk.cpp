// The first point of a walk round a circle that lands in a window, by Euclid's descent:
// each level replaces the walk by the points where it wraps, which form the same kind of
// walk on a smaller circle, so the answer is exact in a few dozen steps whatever the
// horizon. The feedback search's near-integer jump and the best plan's box search (fact
// 5) both ask it.
#include "calculation/modular_walk.h"

namespace pllcfg {

std::uint64_t first_within_modulo(std::uint64_t modulus, std::uint64_t x, std::uint64_t step,
                                  std::uint64_t width, std::uint64_t horizon) {
  const std::uint64_t none = horizon + 1;
  if (x <= width) return 0;
  if (step == 0) return none;
  // A step past half the circle is a shorter one backwards; w - v maps the window [0, w]
  // onto itself, so the walk from w - x by -step is inside exactly when this one is.
  if (step > modulus - step) {
    return first_within_modulo(modulus, modulus - (x - width), modulus - step, width, horizon);
  }
  // Above the window, the walk can only enter it as it wraps: from x it wraps first
  // after first_wrap steps, landing on `landing`, below step.
  const std::uint64_t to_wrap = modulus - x;
  const std::uint64_t first_wrap = to_wrap / step + (to_wrap % step != 0 ? 1 : 0);
  if (first_wrap > horizon) return none;
  const std::uint64_t landing = first_wrap * step - to_wrap;
  if (landing <= width) return first_wrap;
  // modulus = laps x step + shortfall. Each later wrap lands `shortfall` lower on the
  // circle of `step` points, after laps steps, or laps + 1 when it borrows a lap there.
  const std::uint64_t laps = modulus == 0 ? (0 - step) / step + 1 : modulus / step;
  const std::uint64_t shortfall = modulus == 0 ? (0 - step) % step : modulus % step;
  if (shortfall == 0) return none;
  const std::uint64_t wraps_in_reach = (horizon - first_wrap) / laps;
  const std::uint64_t wraps =
      first_within_modulo(step, landing, step - shortfall, width, wraps_in_reach);
  if (wraps > wraps_in_reach) return none;
  // The borrows over those wraps, counted by doubling: 2^e wraps move a landing down by
  // drop = 2^e x shortfall mod step and borrow whole = 2^e x shortfall / step times,
  // once more when the landing is below drop.
  std::uint64_t borrows = 0;
  std::uint64_t at = landing;
  std::uint64_t drop = shortfall;
  std::uint64_t whole = 0;
  for (std::uint64_t left = wraps; left != 0; left >>= 1) {
    if ((left & 1) != 0) {
      borrows += whole + (at < drop ? 1 : 0);
      at = at < drop ? at + (step - drop) : at - drop;
    }
    const bool carries = drop >= step - drop;
    whole = 2 * whole + (carries ? 1 : 0);
    drop = carries ? drop - (step - drop) : drop + drop;
  }
  const std::uint64_t steps = first_wrap + wraps * laps + borrows;
  return steps <= horizon ? steps : none;
}

}  // namespace pllcfg
