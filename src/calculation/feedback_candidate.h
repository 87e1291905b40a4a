// One row of the feedback search (one N2_HS) and how a candidate of it is judged.
//
// Below, u = 2^-53 is the relative rounding error of one operation, y = in2 x N2 /
// (F x N1) is the real value that N32 truncates (in2 = 114.285 MHz), and a keep needs
// err < best.
#pragma once

#include <cmath>
#include <cstdint>
#include <numeric>

#include "calculation/chip_limits.h"
#include "calculation/divider_plan.h"
#include "calculation/feedback_error.h"
#include "calculation/fraction_screen.h"

namespace pllcfg {

// What every candidate of one search is judged with.
struct search_constants {
  double requested;
  double in1;
  double in2;
  double fosc;
  double in1_per_fosc;
  double in2_per_fosc;
  double requested_times_n1;
  std::uint32_t n1;
};

inline search_constants make_search_constants(const divider_plan& plan, double fosc) {
  return {plan.out_freq[0],
          plan.in_freq[0],
          plan.in_freq[1],
          fosc,
          plan.in_freq[0] / fosc,
          plan.in_freq[1] / fosc,
          plan.out_freq[0] * plan.N1,
          plan.N1};
}

// The candidates of one hs that can pass the exact test, counted k = 1 to count with
// ls = k x step, and their fixed-point screen.
//
// Multiples of N1 only. Input 1 runs at F, fosc is F x N1 within two roundings
// (exactly, for F read in single precision), and fosc1 = ((F / N31) x hs) x ls is
// F x N2 / N31 within three. fosc1 == fosc therefore needs N2 / N31 within a relative
// 5.1u of N1, so |N2 - N1 x N31| < 5.1u x N2 < 1 for N2 < 2^24: N2 = hs x ls must be a
// multiple of N1. For each hs those ls are the multiples of lcm(2, N1 / gcd(N1, hs)).
struct candidate_row {
  std::uint32_t hs;
  std::uint32_t step;   // 0 when N1 is 0, which makes every error infinite
  std::uint32_t count;  // the last k; candidates past it have ls above 2^20
  fraction_screen screen;
};

inline candidate_row make_row(const search_constants& c, std::uint32_t hs) {
  const std::uint32_t n1_share = c.n1 / std::gcd(c.n1, hs);
  const std::uint32_t step = std::lcm(std::uint32_t{2}, n1_share);
  if (step == 0) return {hs, 0, 0, {}};
  const std::uint32_t count = LAST_N2_LOW_SPEED / step;
  const double y_step = c.in2 / c.requested_times_n1 * (static_cast<double>(hs) * step);
  return {hs, step, count, make_screen(y_step, count)};
}

// trunc(((in / fosc) x hs) x ls), the grouping every input divider uses; in_per_fosc
// is in / fosc, the same double every time it is formed.
inline std::uint32_t input_divider(double in_per_fosc, std::uint32_t hs, std::uint32_t ls) {
  return static_cast<std::uint32_t>((in_per_fosc * hs) * ls);
}

// A candidate's error, computed as the register contract has it.
inline double error_ppm(const search_constants& c, std::uint32_t hs, std::uint32_t ls,
                        std::uint32_t n32) {
  return candidate_error_ppm(c.in2, n32, hs, ls, c.n1, c.requested);
}

// The exact test: input 1 through N31 reproduces fosc bit for bit.
inline bool reproduces_fosc(const search_constants& c, std::uint32_t hs, std::uint32_t ls) {
  const std::uint32_t n31 = input_divider(c.in1_per_fosc, hs, ls);
  return ((c.in1 / n31) * hs) * ls == c.fosc;
}

// Division-free error bound. err is |q - F| / F x 10^6 with q = in2 x N2 / (N32 x N1)
// formed in four roundings, then three more, so err >= (|a - b| - 4.01u a) / b x 10^6
// (1 - 3.01u) with a = in2 x N2 and b = F x N1 x N32. Forming A = in2 x N2,
// B = (F x N1) x N32 and A - B adds at most 5.1u (A + B); hence
// |A - B| > best x 1.0000000001e-6 x B + 2^-49 (A + B), itself formed in four
// roundings, implies err >= best. The margins, a relative 10^-10 and 16u of A + B, cover
// every rounding here many times over. False only when the error is certainly at least
// `best`.
inline bool within_bound(const search_constants& c, std::uint32_t hs, std::uint32_t ls,
                         std::uint32_t n32, double best) {
  constexpr double ROUNDING_SLACK = 0x1p-49;
  const double a = c.in2 * static_cast<double>(hs * ls);
  const double b = c.requested_times_n1 * n32;
  return !(std::fabs(a - b) > best * PPM_RATIO_WITH_MARGIN * b + (a + b) * ROUNDING_SLACK);
}

// The first candidate (counted in steps of ls, up to count + 1 for none) at or above an
// N2 below which nothing can be kept. Rounding down only means visiting a candidate more.
inline std::uint32_t first_at_or_above_limit(const candidate_row& row, double n2_limit) {
  const double k = n2_limit / (static_cast<double>(row.hs) * row.step);
  if (!(k >= 1.0)) return 1;
  if (k >= row.count + 1.0) return row.count + 1;
  return static_cast<std::uint32_t>(k);
}

// The first candidate whose N2 = hs x k x step is at least n2 (at least 1), or count + 1.
inline std::uint32_t first_at_or_above_n2(const candidate_row& row, std::uint64_t n2) {
  const std::uint64_t per_candidate = std::uint64_t{row.hs} * row.step;
  const std::uint64_t k = (n2 + per_candidate - 1) / per_candidate;
  return k > row.count ? row.count + 1 : static_cast<std::uint32_t>(k);
}

}  // namespace pllcfg
