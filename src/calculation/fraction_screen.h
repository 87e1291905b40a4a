// The fixed-point screen of the feedback search: which candidates of one N2_HS have
// y = in2 x N2 / (F x N1) close enough to an integer to be worth the exact arithmetic.
//
// Fixed-point screen. With u = 2^-53, dividing the inequality of the division-free
// error bound (feedback_candidate.h) by F and multiplying it by N32 x N1 shows that a
// kept candidate has |y - N32| < best x 10^-6 x N32 (1 + 4u) + 4.01u y: y lies that close
// to an integer. Below it only by roundings: N32 truncates y formed from in2 / fosc in
// three roundings, fosc being F x N1 within two, so y - N32 > -5.02u y. Along one hs, y
// grows by the same step for every candidate, so its fractional part is followed as a
// 64-bit fixed-point sum, walking up or down. The step, in2 / (F x N1) x (hs x step), is
// formed in two roundings (F x N1 and hs x step are exact) and cut to 64 fraction bits,
// so with y_max above y and J above the index of every candidate covered, the sum strays
// from the true fractional part by less than 2.01u y_max + J x 2^-64, which the 3.01u
// y_max allowed below covers. Only candidates whose sum lies within that stray plus
// 5.02u y_max below an integer, or within it plus the first bound above, need the
// arithmetic of the bound and the exact test.
#pragma once

#include <cstdint>

namespace pllcfg {

// 10^-6 turns ppm into a ratio; the extra 10^-10 is the bounds' rounding margin. Both
// this and the next bound their counterparts in the screen's proof from above.
inline constexpr double PPM_RATIO_WITH_MARGIN = 1.0000000001e-6;
inline constexpr double NEAR_INTEGER_ROUNDING = 0x1p-48;  // above 5.02 x 2^-53

// The screen for one hs: y's fractional part per candidate, in units of 2^-64, and the
// window around an integer that a candidate must fall into, a hair below it and the
// error's reach above it: a fraction f is inside when f + below <= width (mod 2^64).
// An open window (below 0, width 2^64 - 1) lets every candidate through.
struct fraction_screen {
  double y_step;  // y from one candidate to the next
  double y_max;   // above y of every candidate
  std::uint32_t candidates;
  std::uint64_t step;
  std::uint64_t below;
  std::uint64_t width;
};

inline constexpr std::uint64_t OPEN_WIDTH = ~std::uint64_t{0};

// A screen for candidates k = 1, 2, ... whose y grows by y_step each, open until narrowed.
fraction_screen make_screen(double y_step, std::uint32_t candidates);

// Makes the screen cover the candidates up to `last`: y below y_max, at most `last`
// additions to the fixed-point sum.
void cover_candidates(fraction_screen& screen, std::uint32_t last);

// Sets the window for a best error of `best` ppm over the candidates covered.
void narrow_screen(fraction_screen& screen, double best);

// The first candidate from `k` to `last` (counted in steps of ls) whose y lies within
// the window of an integer, or last + 1; `fraction` follows y's fractional part to it,
// by `step` a candidate (the screen's step walking up, its negation walking down). The
// sums wrap around 2^64 like the fractional part around 1. Four candidates a round
// share one rarely taken branch, and the last few go one at a time.
inline std::uint32_t walk_to_near_integer(const fraction_screen& s, std::uint64_t step,
                                          std::uint64_t& fraction, std::uint32_t k,
                                          std::uint32_t last) {
  const std::uint64_t step2 = 2 * step, step3 = 3 * step, step4 = 4 * step;
  std::uint64_t shifted = fraction + s.below;  // inside when at most s.width
  for (; k + 3 <= last; k += 4, shifted += step4) {
    if ((shifted + step <= s.width) | (shifted + step2 <= s.width) | (shifted + step3 <= s.width) |
        (shifted + step4 <= s.width)) {
      break;
    }
  }
  for (; k <= last; ++k) {
    shifted += step;
    if (shifted <= s.width) break;
  }
  fraction = shifted - s.below;
  return k;
}

// A long scan walks a first stretch and then jumps, whatever the window's width: a wide
// window passes many candidates only for a step far from a simple fraction, and then
// they come within the stretch; near a simple fraction they come in runs far apart.
inline constexpr std::uint32_t SCAN_BEFORE_JUMP = 256;

// The stretch walked before a jump, fitted to the near integers met so far: halved after
// one lay past it, doubled after one lay within it. Chains of improving errors, each
// far from the last, then pay for the jump alone.
inline constexpr std::uint32_t SHORTEST_SCAN = 16;
inline std::uint32_t next_scan(std::uint32_t scan, std::uint32_t distance) {
  return distance > scan ? (scan / 2 < SHORTEST_SCAN ? SHORTEST_SCAN : scan / 2)
                         : (scan * 2 > SCAN_BEFORE_JUMP ? SCAN_BEFORE_JUMP : scan * 2);
}

// walk_to_near_integer's answer, found past the first stretch by the near-integer jump
// (fraction_screen.cpp): a few dozen operations for each of at most about log2(last - k)
// levels.
std::uint32_t jump_to_near_integer(const fraction_screen& s, std::uint64_t step,
                                   std::uint64_t& fraction, std::uint32_t k, std::uint32_t last,
                                   std::uint32_t scan = SCAN_BEFORE_JUMP);

// The jump alone, for a step that moves the fractional part only a little: every other
// candidate of a family's stride (row_walk.h), whose near integers come in long runs
// or not at all, whatever the window.
std::uint32_t jump_within_class(const fraction_screen& s, std::uint64_t step,
                                std::uint64_t& fraction, std::uint32_t k, std::uint32_t last);

// walk_to_near_integer, or the jump past a first stretch of `scan`. An open window takes every
// candidate; while the best error is still large, most candidates come this way, so it
// costs no call.
inline std::uint32_t next_near_integer(const fraction_screen& s, std::uint64_t step,
                                       std::uint64_t& fraction, std::uint32_t k, std::uint32_t last,
                                       std::uint32_t scan = SCAN_BEFORE_JUMP) {
  if (s.width == OPEN_WIDTH) {
    if (k <= last) fraction += step;
    return k;
  }
  if (k <= last && last - k > scan) {
    return jump_to_near_integer(s, step, fraction, k, last, scan);
  }
  return walk_to_near_integer(s, step, fraction, k, last);
}

// The largest candidate from `k` down to `first` whose y lies within the window of an
// integer, or first - 1; `fraction` enters as y's fractional part at k + 1 and follows
// it down: the same scan as upward, with the step negated.
inline std::uint32_t previous_near_integer(const fraction_screen& s, std::uint64_t& fraction,
                                           std::uint32_t k, std::uint32_t first,
                                           std::uint32_t scan = SCAN_BEFORE_JUMP) {
  if (k < first) return first - 1;
  const std::uint32_t position = next_near_integer(s, 0 - s.step, fraction, 1, k - first + 1, scan);
  return k + 1 - position;
}

}  // namespace pllcfg
