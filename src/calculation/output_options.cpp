// Fact 2: the output dividers. N1 = N1_HS x NC1_LS, with N1_HS from 6 to 11 and NC1_LS 1
// or even below 2^20, must put fosc = F x N1 inside the oscillator window. Output 2
// shares fosc and N1_HS and divides by its own NC2_LS = fosc / (N1_HS x out2) = NC1_LS x
// c / e, where F / out2 = c / e in lowest terms; NC2_LS must be a whole number, 1 or
// even, below 2^20 as NC1_LS is. A whole NC2_LS needs e | NC1_LS (c and e share no
// factor). Then, for each N1_HS:
//
// - NC1_LS = 1 serves when e = 1 and NC2_LS = c is 1 or even;
// - NC1_LS = e serves alone when c = 1 and e is even: NC2_LS = 1;
// - every other NC1_LS that serves is a multiple of 2e: an even NC1_LS with e | NC1_LS
//   is a multiple of 2e when e is odd, and when e is even c is odd, so NC2_LS = (NC1_LS
//   / e) x c is even only with NC1_LS / e even. Conversely every multiple of 2e gives an
//   even NC1_LS and an even NC2_LS. The window and both 20-bit limits leave one run of
//   them, k = first_k to last_k for NC1_LS = 2e x k.
//
// With output 2 at F (c = e = 1) these are NC1_LS = 1 and every even NC1_LS in the
// window: the plan of the register contract's board.
#include "calculation/output_options.h"

#include "calculation/chip_limits.h"

namespace pllcfg {

namespace {

// The NC1_LS that put F x hs x NC1_LS inside the window: first to last (empty when
// first > last). F x hs x ls >= 4850 <=> ls >= 4850 x scale / (hs x digits), rounded up.
struct low_speed_range {
  std::uint64_t first, last;
};

low_speed_range window_low_speeds(const frequency& f, std::uint32_t hs) {
  const u128 per_ls = f.digits * hs;  // x scale; below 2^64 x 11
  const u128_division low = divide(f.scale * WINDOW_MIN_MHZ, per_ls);
  const u128 first = low.quotient + u128{low.remainder != u128{} ? 1u : 0u};
  const u128 last = divide(f.scale * WINDOW_MAX_MHZ, per_ls).quotient;
  // F >= 0.008 MHz keeps both below 5670 / 0.048 < 2^17.
  return {first.low, last.low};
}

bool holds(const low_speed_range& r, std::uint64_t ls) { return ls >= r.first && ls <= r.last; }

// Before: the smaller smallest N1, then the smaller N1_HS.
bool comes_before(const output_family& a, const output_family& b) {
  const std::uint64_t n1_a = a.hs * a.step * a.first_k, n1_b = b.hs * b.step * b.first_k;
  return n1_a != n1_b ? n1_a < n1_b : a.hs < b.hs;
}

void add_family(output_options& o, const output_family& family) {
  int at = o.count++;
  for (; at > 0 && comes_before(family, o.family[at - 1]); --at) o.family[at] = o.family[at - 1];
  o.family[at] = family;
}

}  // namespace

output_options find_output_options(const frequency& f, const u128& c_ratio, const u128& e_ratio) {
  output_options o{};
  // NC2_LS = NC1_LS x c / e with both below 2^20: e <= NC1_LS and c <= NC2_LS.
  if (c_ratio > u128{LAST_NC1_LOW_SPEED} || e_ratio > u128{LAST_NC1_LOW_SPEED}) return o;
  const std::uint64_t c = c_ratio.low, e = e_ratio.low;
  o.c = c;
  o.e = e;
  const std::uint64_t step = 2 * e;
  for (std::uint32_t hs = FIRST_N1_HIGH_SPEED; hs <= LAST_N1_HIGH_SPEED; ++hs) {
    const low_speed_range window = window_low_speeds(f, hs);
    if (e == 1 && (c == 1 || c % 2 == 0) && holds(window, 1)) add_family(o, {hs, 1, 1, 1});
    if (c == 1 && e % 2 == 0 && holds(window, e)) add_family(o, {hs, e, 1, 1});
    // k x 2e within the window, NC1_LS = 2e k and NC2_LS = 2c k at most the last.
    std::uint64_t last_k = window.last / step;
    const std::uint64_t by_nc1 = LAST_NC1_LOW_SPEED / step, by_nc2 = LAST_NC1_LOW_SPEED / (2 * c);
    if (by_nc1 < last_k) last_k = by_nc1;
    if (by_nc2 < last_k) last_k = by_nc2;
    std::uint64_t first_k = ceil_div(window.first, step);
    if (first_k == 0) first_k = 1;
    if (first_k <= last_k) add_family(o, {hs, step, first_k, last_k});
  }
  return o;
}

}  // namespace pllcfg
