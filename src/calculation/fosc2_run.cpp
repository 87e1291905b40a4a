#include "calculation/fosc2_run.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "calculation/exact_arithmetic.h"
#include "calculation/feedback_error.h"

namespace pllcfg {

namespace {

// The last pattern inside the run going from `in` toward `out`, given that `in` is inside
// and `out` outside: the first `distance` from `in` that is outside, less one, where
// `inside_at(d)` says whether the pattern d steps from `in` is inside. Each step of the
// halving waits for the error before it (two divisions), so it starts from `guess`, a
// distance near the run's end, gallops outward from there until the end is bracketed,
// then halves: a handful of errors where the guess is close, as it is (fosc2_below), and
// never more than twice the halving's. The guess only sets where the bracket is sought:
// the bracket holds an inside and an outside pattern at every step, and the errors grow
// away from the run, so the end found is the same whatever the guess. Distances stay under
// 2^63, the patterns being those of positive doubles, so a step never overflows.
template <typename Inside>
std::uint64_t inside_distance(std::uint64_t distance, std::uint64_t guess, Inside inside_at) {
  std::uint64_t in = 0;
  std::uint64_t out = distance;
  if (out - in > 1) {
    const std::uint64_t start = guess < 1 ? 1 : guess > out - 1 ? out - 1 : guess;
    std::uint64_t step = 1;
    if (inside_at(start)) {
      in = start;
      while (step < out - in && inside_at(in + step)) {
        in += step;
        step *= 2;
      }
      if (step < out - in) out = in + step;
    } else {
      out = start;
      while (step < out - in && !inside_at(out - step)) {
        out -= step;
        step *= 2;
      }
      if (step < out - in) in = out - step;
    }
  }
  while (out - in > 1) {
    const std::uint64_t middle = in + (out - in) / 2;
    (inside_at(middle) ? in : out) = middle;
  }
  return in;
}

// The pattern of `value` as a distance from `from` toward larger (`up`) or smaller
// patterns, 0 where it lies the other way or is no positive finite double: only a guess.
std::uint64_t guess_from(std::uint64_t from, double value, bool up) {
  if (!(value > 0.0) || !std::isfinite(value)) return 0;
  const std::uint64_t bits = double_bits(value);
  if (up) return bits > from ? bits - from : 0;
  return bits < from ? from - bits : 0;
}

}  // namespace

fosc2_run fosc2_below(const search_constants& c, double best) {
  constexpr int NEIGHBOURS = 8;  // the valley's floor lies within a few doubles of F x N1
  const double centre = c.requested_times_n1;
  if (!(centre > 0.0) || !std::isfinite(centre)) return {1.0, 0.0};
  // Whether the fosc2 of bit pattern `bits` has an error below best.
  const auto below = [&](std::uint64_t bits) {
    return best > feedback_error_ppm(double_from_bits(bits), c.n1, c.requested);
  };
  std::uint64_t inside = double_bits(centre);
  bool found = false;
  for (int n = -NEIGHBOURS; n <= NEIGHBOURS && !found; ++n) {
    const std::uint64_t bits = double_bits(centre) + static_cast<std::uint64_t>(n);
    if (below(bits)) {
      inside = bits;
      found = true;
    }
  }
  if (!found) return {1.0, 0.0};
  // The run's ends lie near F x N1 x (1 +- best / 10^6), where the error reaches best.
  const double reach = best / 1000000.0;
  // Up to +infinity, whose error is infinite; down to +0.0, pattern 0, whose error is
  // 10^6 ppm and which may be inside.
  const std::uint64_t infinity_bits = double_bits(std::numeric_limits<double>::infinity());
  const std::uint64_t in_high =
      inside + inside_distance(infinity_bits - inside,
                               guess_from(inside, centre * (1.0 + reach), true),
                               [&](std::uint64_t d) { return below(inside + d); });
  const std::uint64_t in_low =
      below(0) ? 0
               : inside - inside_distance(inside, guess_from(inside, centre * (1.0 - reach), false),
                                          [&](std::uint64_t d) { return below(inside - d); });
  return {double_from_bits(in_low), double_from_bits(in_high)};
}

}  // namespace pllcfg
