// The sets that serve one N31 with each output within the tolerance t, and the one the
// best plan's order prefers. Input 1 still locks the oscillator exactly: fosc = in1 x N2 /
// N31, so for a given N31 a set is N1_HS, NC1_LS (and NC2_LS) and N2, and output 1's
// error is e1 = fosc / (N1 x F) - 1 = N2 / N2* - 1 with N2* = N31 x N1 x F / in1.
//
// 1. For one N1 the lowest |e1| is at a valid N2 next to N2*. e1 grows with N2, so
//    |e1| grows with |N2 - N2*|: the valid N2 nearest N2* from below and from above
//    (within the oscillator's window) are the only candidates, and where neither is
//    within t, no N2 serves that N1. Valid N2 are N2_HS x an even N2_LS, the multiples of
//    8, 10, 12, 14, 18 and 22 (16 and 20 are multiples of 8 and 10; N2_LS never passes
//    2^20, as N2 <= 5670 MHz / 2 kHz < 4 x 2^20).
//
// 2. With output 2 of its own, a set must also bring output 2 within t with some NC2_LS.
//    Output 1 within t for NC1_LS and output 2 within t for NC2_LS are each a run of N2,
//    and their windows of fosc meet only where |NC1_LS x F - NC2_LS x out2| <= t x
//    (NC1_LS x F + NC2_LS x out2), which does not depend on N31: those triples are found
//    once per board. For each, the valid N2 nearest N2* within both runs have the lowest
//    |e1| it allows, and for a given N2 the lowest |e2| is at the NC2_LS (1 or even) next
//    to fosc / (N1_HS x out2).
//
// 3. Without output 2 of its own and with many N1 (low F), the N1 are not visited one by
//    one. For N1_HS a and N2 = M x m with M one of the moduli above, NC1_LS = 2k:
//    e1 = (m / k) / z - 1 with z = 2 x a x N31 x F / (M x in1), so the lowest |e1| over
//    every k of NC1_LS's range and every m of the oscillator's window is at the fraction
//    m / k of that box nearest z, found by the best plan's box search (box_search.h), with
//    its smallest terms: the smallest N1 among equal errors. 6 x 6 searches per N31 in
//    place of up to some 37,000 N1 at 0.008 MHz. NC1_LS = 1 is taken as in 1.
//
// Every comparison is exact, of products of up to 2^180 compared in 512 bits. The
// doubles here only guess where to look, every guess checked before it is used, or turn
// a candidate away where, widened far past their own error (10^-6 on an N2 below 2^22,
// whose doubles are within 10^-7 of it; 10^-13 on an error, within 10^-14), it still
// cannot hold a set or beat the best so far.
#include "calculation/output_tolerance.h"

#include <algorithm>
#include <cmath>

#include "calculation/box_search.h"
#include "calculation/chip_limits.h"
#include "calculation/nearest_double.h"
#include "calculation/search_target.h"

namespace pllcfg {

namespace {

// 2 x N2_HS for N2_HS 4 to 7, 9 and 11: every valid N2 is a multiple of one of them.
constexpr std::uint64_t N2_MODULI[] = {8, 10, 12, 14, 18, 22};

// Past this many (N1_HS, NC1_LS) pairs, fact 3's box searches cost less than the pairs.
constexpr std::uint64_t MOST_PAIRS_VISITED = 128;

// Box search terms: products with the box's bounds (below 2^20) stay inside 128 bits.
constexpr int MOST_BOX_TARGET_BITS = 99;

constexpr std::uint32_t LAST_K = LAST_NC1_LOW_SPEED / 2;

u256 wide(std::uint64_t value) { return u256{u128{value}}; }

// The largest valid N2 up to x, 0 when none; the smallest from x, 0 past every one.
std::uint64_t valid_at_most(std::uint64_t x) {
  std::uint64_t best = 0;
  for (const std::uint64_t m : N2_MODULI) {
    const std::uint64_t c = x / m * m;
    if (c > best) best = c;
  }
  return best;
}
std::uint64_t valid_at_least(std::uint64_t x) {
  std::uint64_t best = 0;
  for (const std::uint64_t m : N2_MODULI) {
    const std::uint64_t c = ceil_div(x, m) * m;
    if (best == 0 || c < best) best = c;
  }
  return best;
}

// The first NC1_LS (1 or even) from `first` on.
std::uint64_t first_nc1(std::uint64_t first) { return first <= 1 ? 1 : first + first % 2; }

std::uint32_t smallest_n2_hs(std::uint64_t n2) {
  for (std::uint32_t h = FIRST_N2_HIGH_SPEED; h <= LAST_N2_HIGH_SPEED; ++h) {
    if (n2 % (2 * h) == 0) return h;
  }
  return 0;
}

// Calls visit(nc2) for every NC2_LS (1 or even, up to 2^20 - 2) whose output 2 window
// meets output 1's for NC1_LS `nc1` (N1_HS cancels): |nc1 x F - nc2 x out2| <= t x
// (nc1 x F + nc2 x out2), as (F's num x out2's den) and (out2's num x F's den), below
// 2^154 each. The doubles only pick the NC2_LS near nc1 x F / out2 to judge, widened by
// two either side; a judgement they leave in doubt is made exactly.
template <typename Visit>
void for_each_nc2(const output_tolerance& t, std::uint64_t nc1, Visit visit) {
  const double centre = static_cast<double>(nc1) * t.f_per_out2;
  const double band = centre * 2.001 * t.tolerance_guess + 2.0;
  const double first = centre - band, last = centre + band;
  if (last < 1.0 || first > static_cast<double>(LAST_NC1_LOW_SPEED)) return;
  std::uint64_t nc2 = first <= 1.0 ? 1 : static_cast<std::uint64_t>(first) / 2 * 2;
  const std::uint64_t end =
      last >= LAST_NC1_LOW_SPEED ? LAST_NC1_LOW_SPEED : static_cast<std::uint64_t>(last);
  for (; nc2 <= end; nc2 = nc2 == 1 ? 2 : nc2 + 2) {
    if (nc2 == 0) continue;
    const double one = static_cast<double>(nc1), two = static_cast<double>(nc2) / t.f_per_out2;
    const double apart = one > two ? one - two : two - one, room = t.tolerance_guess * (one + two);
    if (apart > room * (1 + 1e-9) + 1e-12 * (one + two)) continue;
    const u256 first_out = multiply(t.f.num(), t.output2.den()) * nc1;
    const u256 second_out = multiply(t.output2.num(), t.f.den()) * nc2;
    const u256 difference =
        first_out > second_out ? first_out - second_out : second_out - first_out;
    if (compare_products(difference, t.tolerance_den, t.tolerance_num, first_out + second_out) <=
        0) {
      visit(nc2);
    }
  }
}

// |achieved - wanted| for achieved = u x n and wanted = v x k, and which is lower.
void difference_of(const u256& u, std::uint64_t n, const u256& v, std::uint64_t k, u256& difference,
                   bool& below) {
  const u256 achieved = u * n, wanted = v * k;
  below = achieved < wanted;
  difference = below ? wanted - achieved : achieved - wanted;
}

// a before b in the order, for one N31 (errors over common factors compared as
// difference / N1 and difference / (N1_HS x NC2_LS)).
bool preferred(const output_set& a, const output_set& b) {
  const std::uint64_t n1_a = std::uint64_t{a.n1_hs} * a.nc1_ls;
  const std::uint64_t n1_b = std::uint64_t{b.n1_hs} * b.nc1_ls;
  int c = compare_products(a.difference1, wide(n1_b), b.difference1, wide(n1_a));
  if (c != 0) return c < 0;
  c = compare_products(a.difference2, wide(std::uint64_t{b.n1_hs} * b.nc2_ls), b.difference2,
                       wide(std::uint64_t{a.n1_hs} * a.nc2_ls));
  if (c != 0) return c < 0;
  if (n1_a != n1_b) return n1_a < n1_b;
  if (a.n1_hs != b.n1_hs) return a.n1_hs < b.n1_hs;
  if (a.n2 != b.n2) return a.n2 < b.n2;  // N2_HS follows from N2
  return a.nc2_ls < b.nc2_ls;
}

// The search for one N31: the oscillator's window on N2, the best set so far.
struct search {
  const output_tolerance& t;
  std::uint64_t n31;
  bool any;
  std::uint64_t n2_first, n2_last;
  bool found = false;
  output_set best{};
  double best_error = 0;  // the best set's output 1 error, as a double

  bool within(const u256& difference, const u256& scale) const {
    return compare_products(difference, t.tolerance_den, t.tolerance_num, scale) <= 0;
  }

  // The best NC2_LS for N1_HS and N2 on output 2 of its own into `s`; false when no
  // NC2_LS brings output 2 within t. The double guess of fosc / (N1_HS x out2) is off by
  // far less than 1, so the even values around it hold the two nearest.
  bool choose_nc2(output_set& s) const {
    const std::uint64_t k = n31 * s.n1_hs;
    const double guess = static_cast<double>(s.n2) * t.in1_per_out2 / static_cast<double>(k);
    const std::uint64_t even = guess < 2.0 ? 2 : static_cast<std::uint64_t>(guess / 2.0) * 2;
    const std::uint64_t candidates[] = {1, even - 2, even, even + 2, even + 4};
    bool any_within = false;
    for (const std::uint64_t nc2 : candidates) {
      if (nc2 == 0 || nc2 > LAST_NC1_LOW_SPEED) continue;
      u256 difference;
      bool below;
      difference_of(t.in1_out2_num, s.n2, t.in1_out2_den, k * nc2, difference, below);
      if (!within(difference, t.in1_out2_den * (k * nc2))) continue;
      if (any_within) {
        const int c =
            compare_products(difference, wide(std::uint64_t{s.nc2_ls}), s.difference2, wide(nc2));
        if (c > 0 || (c == 0 && nc2 > s.nc2_ls)) continue;
      }
      any_within = true;
      s.nc2_ls = static_cast<std::uint32_t>(nc2);
      s.difference2 = difference;
      s.below2 = below;
    }
    return any_within;
  }

  // The set of N1_HS `hs`, NC1_LS `nc1` and N2 `n2`, kept when valid and preferred. True
  // when it is valid.
  // Whether a set whose output 1 error is at least `error` (a double within 10^-13 of a
  // lower bound of it) can still be preferred to the best so far: with every set
  // wanted, only one of no larger error can.
  bool may_improve(double error) const {
    return any || !found || error <= best_error * (1 + 1e-6) + 1e-13;
  }

  bool consider(std::uint32_t hs, std::uint64_t nc1, std::uint64_t n2) {
    if (n2 < n2_first || n2 > n2_last || nc1 == 0 || nc1 > LAST_NC1_LOW_SPEED) return false;
    // |e1| = |N2 - N2*| / N2*, N2* from doubles within a part in 10^14.
    const double centre = static_cast<double>(n31 * hs * nc1) * t.f_per_in1;
    const double error = std::abs(static_cast<double>(n2) - centre) / centre;
    if (!may_improve(error - 1e-13)) return false;
    const std::uint64_t n31_n1 = n31 * hs * nc1;
    output_set s{};
    difference_of(t.in1_f_num, n2, t.in1_f_den, n31_n1, s.difference1, s.below1);
    if (!within(s.difference1, t.in1_f_den * n31_n1)) return false;
    s.n1_hs = hs;
    s.nc1_ls = static_cast<std::uint32_t>(nc1);
    s.n2 = n2;
    s.n2_hs = smallest_n2_hs(n2);
    s.n2_ls = static_cast<std::uint32_t>(n2 / s.n2_hs);
    if (t.own_output2) {
      if (!choose_nc2(s)) return false;
    } else {
      s.nc2_ls = s.nc1_ls;
      s.difference2 = s.difference1;
      s.below2 = s.below1;
    }
    if (!found || preferred(s, best)) {
      best = s;
      best_error = error;
    }
    found = true;
    return true;
  }

  // Whether a valid N2 may lie from `low` to `high`, each a double within a part in 10^14
  // of the exact end it stands for (N2* as a product of three doubles and t's), so within
  // 10^-7 of it below 2^22: false only where, widened by 10^-6, they hold none. Most
  // N31 are turned away here, before any exact arithmetic.
  bool may_hold_valid(double low, double high) const {
    low -= 1e-6;
    high += 1e-6;
    if (low < static_cast<double>(n2_first)) low = static_cast<double>(n2_first);
    if (high > static_cast<double>(n2_last)) high = static_cast<double>(n2_last);
    if (high < low) return false;
    const auto first = static_cast<std::uint64_t>(std::ceil(low));
    if (static_cast<double>(first) > high) return false;  // no whole number at all
    const std::uint64_t valid = valid_at_least(first);
    return static_cast<double>(valid) <= high;
  }

  // Fact 1 for one (N1_HS, NC1_LS). True when `any` and a set was found.
  bool visit_pair(std::uint32_t hs, std::uint64_t nc1) {
    const std::uint64_t n31_n1 = n31 * hs * nc1;
    const double centre = static_cast<double>(n31_n1) * t.f_per_in1;
    if (!may_hold_valid(centre * (1.0 - t.tolerance_guess), centre * (1.0 + t.tolerance_guess))) {
      return false;
    }
    const u256 target = t.in1_f_den * n31_n1;  // N2* x in1_f_num
    // floor(N2*), from a guess within one of it.
    std::uint64_t g = static_cast<std::uint64_t>(static_cast<double>(n31_n1) * t.f_per_in1);
    while (g > 0 && t.in1_f_num * g > target) --g;
    while (t.in1_f_num * (g + 1) <= target) ++g;
    std::uint64_t low = valid_at_most(g < n2_last ? g : n2_last);
    std::uint64_t high = valid_at_least(g + 1 > n2_first ? g + 1 : n2_first);
    const bool met = consider(hs, nc1, low) | consider(hs, nc1, high);
    return met && any;
  }

  // The least N2 with u x N2 at least v x k x (1 - t), and the greatest with it at most
  // v x k x (1 + t), each from a guess within a few of it.
  std::uint64_t lowest_within(const u256& u, const u256& v, std::uint64_t k, double guess) const {
    const u256 wanted = v * k;
    const auto inside = [&](std::uint64_t n2) {
      return compare_products(u * n2, t.tolerance_den, wanted, t.below_one) >= 0;
    };
    std::uint64_t g = guess < 1.0 ? 1 : static_cast<std::uint64_t>(guess);
    while (g > 1 && inside(g - 1)) --g;
    while (!inside(g)) ++g;
    return g;
  }
  std::uint64_t highest_within(const u256& u, const u256& v, std::uint64_t k, double guess) const {
    const u256 wanted = v * k;
    const auto inside = [&](std::uint64_t n2) {
      return compare_products(u * n2, t.tolerance_den, wanted, t.above_one) <= 0;
    };
    std::uint64_t g = guess < 1.0 ? 1 : static_cast<std::uint64_t>(guess);
    while (inside(g + 1)) ++g;
    while (g > 0 && !inside(g)) --g;
    return g;
  }

  // Fact 2 for one triple: the N2 that keep output 1 within t for NC1_LS and output 2
  // within t for NC2_LS form one run (each condition a run of N2), and of its valid N2
  // the nearest N2* from either side have the lowest |e1|.
  void visit_triple(std::uint32_t hs, std::uint64_t nc1, std::uint64_t nc2) {
    const std::uint64_t k1 = n31 * hs * nc1, k2 = n31 * hs * nc2;
    const double centre1 = static_cast<double>(k1) * t.f_per_in1;
    const double centre2 = static_cast<double>(k2) * t.out2_per_in1;
    const double band_low = std::max(centre1, centre2) * (1.0 - t.tolerance_guess) - 1e-6;
    const double band_high = std::min(centre1, centre2) * (1.0 + t.tolerance_guess) + 1e-6;
    if (!may_hold_valid(band_low, band_high)) return;
    // The nearest valid N2 to N2* within the band widened by 10^-6 is no nearer than
    // within the exact band: a lower bound of this triple's output 1 error.
    if (found && !any) {
      const double low_end = std::max(band_low, static_cast<double>(n2_first));
      const double high_end = std::min(band_high, static_cast<double>(n2_last));
      const double below_centre = std::min(centre1, high_end);
      const double above_centre = std::max(centre1, low_end);
      double nearest = 1e300;
      if (below_centre >= 1.0) {
        const auto b = static_cast<double>(valid_at_most(static_cast<std::uint64_t>(below_centre)));
        if (b >= low_end) nearest = centre1 - b;
      }
      const auto a =
          static_cast<double>(valid_at_least(static_cast<std::uint64_t>(std::ceil(above_centre))));
      if (a <= high_end && a - centre1 < nearest) nearest = a - centre1;
      if (!may_improve(nearest / centre1 - 1e-13)) return;
    }
    std::uint64_t low =
        lowest_within(t.in1_f_num, t.in1_f_den, k1, centre1 * (1.0 - t.tolerance_guess));
    std::uint64_t high =
        highest_within(t.in1_f_num, t.in1_f_den, k1, centre1 * (1.0 + t.tolerance_guess));
    const std::uint64_t low2 =
        lowest_within(t.in1_out2_num, t.in1_out2_den, k2, centre2 * (1.0 - t.tolerance_guess));
    const std::uint64_t high2 =
        highest_within(t.in1_out2_num, t.in1_out2_den, k2, centre2 * (1.0 + t.tolerance_guess));
    if (low2 > low) low = low2;
    if (n2_first > low) low = n2_first;
    if (high2 < high) high = high2;
    if (n2_last < high) high = n2_last;
    if (low > high) return;
    // floor(N2*), from a guess within one of it.
    const u256 target = t.in1_f_den * k1;
    std::uint64_t g = static_cast<std::uint64_t>(centre1);
    while (g > 0 && t.in1_f_num * g > target) --g;
    while (t.in1_f_num * (g + 1) <= target) ++g;
    const std::uint64_t below = valid_at_most(g < high ? g : high);
    if (below >= low && below != 0) consider(hs, nc1, below);
    const std::uint64_t above = valid_at_least(g + 1 > low ? g + 1 : low);
    if (above <= high) consider(hs, nc1, above);
  }

  // Fact 3 for N1_HS `hs` and one modulus: false when its target is too large for the
  // box search, which the caller then replaces by visiting the pairs.
  bool box_for(std::uint32_t hs, std::uint64_t modulus, std::uint64_t k_first,
               std::uint64_t k_last) {
    const box b{ceil_div(n2_first, modulus), n2_last / modulus, k_first, k_last};
    if (b.p_first > b.p_last) return true;
    const u256 num = t.in1_f_den * (2 * hs * n31), den = t.in1_f_num * modulus;
    if (bit_length(num) > MOST_BOX_TARGET_BITS || bit_length(den) > MOST_BOX_TARGET_BITS) {
      return false;
    }
    fraction sides[2];
    closest_in_box(saturated(num), saturated(den), b, sides);
    for (const fraction& side : sides) {
      if (side.num != 0 && side.den != 0) consider(hs, 2 * side.den, modulus * side.num);
    }
    return true;
  }

  void run() {
    if (t.own_output2) {
      if (t.triples_kept) {
        for (int i = 0; i < t.triple_count && !(found && any); ++i) {
          visit_triple(t.triples[i].hs, t.triples[i].nc1, t.triples[i].nc2);
        }
        return;
      }
      for (std::uint32_t hs = FIRST_N1_HIGH_SPEED; hs <= LAST_N1_HIGH_SPEED; ++hs) {
        const std::uint64_t last = t.nc1_last[hs - FIRST_N1_HIGH_SPEED];
        for (std::uint64_t nc1 = first_nc1(t.nc1_first[hs - FIRST_N1_HIGH_SPEED]); nc1 <= last;
             nc1 = nc1 == 1 ? 2 : nc1 + 2) {
          for_each_nc2(t, nc1, [&](std::uint64_t nc2) { visit_triple(hs, nc1, nc2); });
          if (found && any) return;
        }
      }
      return;
    }
    const bool by_boxes = t.output_pairs > MOST_PAIRS_VISITED;
    for (std::uint32_t hs = FIRST_N1_HIGH_SPEED; hs <= LAST_N1_HIGH_SPEED; ++hs) {
      const std::uint64_t first = t.nc1_first[hs - FIRST_N1_HIGH_SPEED];
      const std::uint64_t last = t.nc1_last[hs - FIRST_N1_HIGH_SPEED];
      if (first > last) continue;
      if (first <= 1 && visit_pair(hs, 1)) return;
      const std::uint64_t k_first = first <= 2 ? 1 : ceil_div(first, 2);
      const std::uint64_t k_last = last / 2 < LAST_K ? last / 2 : LAST_K;
      bool boxed = by_boxes;
      for (const std::uint64_t modulus : N2_MODULI) {
        if (!boxed) break;
        boxed = box_for(hs, modulus, k_first, k_last);
        if (found && any) return;
      }
      if (boxed) continue;
      for (std::uint64_t k = k_first; k <= k_last; ++k) {
        if (visit_pair(hs, 2 * k)) return;
      }
    }
  }
};

}  // namespace

void prepare_output_tolerance(const exact_mhz& requested, const board& b, output_tolerance& t) {
  t = output_tolerance{};
  t.active = b.tolerance_ppm.given();
  if (!t.active) return;
  t.tolerance_num = b.tolerance_ppm.num();
  t.tolerance_den = u256{b.tolerance_ppm.den()} * 1000000;
  const exact_mhz& input1 = or_requested(b.input1_mhz, requested);
  const exact_mhz& output2 = or_requested(b.output2_mhz, requested);
  const quotient in1_f = quotient_of(input1, requested);
  const quotient in1_out2 = quotient_of(input1, output2);
  t.in1_f_num = in1_f.num;
  t.in1_f_den = in1_f.den;
  t.in1_out2_num = in1_out2.num;
  t.in1_out2_den = in1_out2.den;
  t.own_output2 = b.output2_mhz.given();
  t.input1 = input1;
  t.f = requested;
  t.output2 = output2;
  t.below_one = t.tolerance_den - t.tolerance_num;
  t.above_one = t.tolerance_den + t.tolerance_num;
  const double f = nearest_double_of(requested), in1 = nearest_double_of(input1);
  const double out2 = nearest_double_of(output2);
  t.f_per_in1 = f / in1;
  t.in1_per_out2 = in1 / out2;
  t.out2_per_in1 = out2 / in1;
  t.f_per_out2 = f / out2;
  // NC1_LS with N1_HS x NC1_LS x F x (1 +- t) reaching the window, widened by a part in
  // 10^9 and one either side against the doubles' rounding.
  const double tolerance = nearest_double(t.tolerance_num, t.tolerance_den);
  t.tolerance_guess = tolerance;
  t.output_pairs = 0;
  for (std::uint32_t hs = FIRST_N1_HIGH_SPEED; hs <= LAST_N1_HIGH_SPEED; ++hs) {
    const double per_divider = f * hs;
    const double low = static_cast<double>(WINDOW_MIN_MHZ) / (per_divider * (1.0 + tolerance));
    const double high = static_cast<double>(WINDOW_MAX_MHZ) / (per_divider * (1.0 - tolerance));
    const double first = low * (1.0 - 1e-9) - 1.0;
    const double last = high * (1.0 + 1e-9) + 1.0;
    std::uint32_t& nc1_first = t.nc1_first[hs - FIRST_N1_HIGH_SPEED];
    std::uint32_t& nc1_last = t.nc1_last[hs - FIRST_N1_HIGH_SPEED];
    nc1_first = first < 1.0 ? 1 : static_cast<std::uint32_t>(first);
    nc1_last = last >= LAST_NC1_LOW_SPEED ? LAST_NC1_LOW_SPEED : static_cast<std::uint32_t>(last);
    if (nc1_first <= nc1_last) t.output_pairs += (nc1_last - nc1_first) / 2 + 1;
  }
  // Output 2's triples, kept where they are few.
  t.triples_kept = t.own_output2;
  t.triple_count = 0;
  for (std::uint32_t hs = FIRST_N1_HIGH_SPEED; hs <= LAST_N1_HIGH_SPEED && t.triples_kept; ++hs) {
    const std::uint64_t last = t.nc1_last[hs - FIRST_N1_HIGH_SPEED];
    for (std::uint64_t nc1 = first_nc1(t.nc1_first[hs - FIRST_N1_HIGH_SPEED]);
         nc1 <= last && t.triples_kept; nc1 = nc1 == 1 ? 2 : nc1 + 2) {
      for_each_nc2(t, nc1, [&](std::uint64_t nc2) {
        if (t.triple_count == MOST_KEPT_TRIPLES) {
          t.triples_kept = false;
          return;
        }
        t.triples[t.triple_count++] = {hs, static_cast<std::uint32_t>(nc1),
                                       static_cast<std::uint32_t>(nc2)};
      });
    }
  }
}

bool some_output_possible(const output_tolerance& t) {
  return !t.own_output2 || !t.triples_kept || t.triple_count > 0;
}

namespace {

// The search for `n31`, with the oscillator's window on N2 = fosc x N31 / in1: from
// 4850 x N31 / in1 up to 5670 x N31 / in1, each below 2^13 x 2^19 x 2^70 over in1's
// numerator.
search search_for(const output_tolerance& t, std::uint64_t n31, bool any) {
  const u128 scaled = t.input1.den() * n31;
  const u128_division low = divide(scaled * WINDOW_MIN_MHZ, t.input1.num());
  return {t, n31, any, low.quotient.low + (low.remainder != u128{} ? 1u : 0u),
          divide(scaled * WINDOW_MAX_MHZ, t.input1.num()).quotient.low};
}

}  // namespace

bool best_output_set(const output_tolerance& t, std::uint64_t n31, bool any, output_set& best) {
  search s = search_for(t, n31, any);
  if (s.n2_first > s.n2_last) return false;
  s.run();
  if (s.found) best = s.best;
  return s.found;
}

bool outputs_serve(const output_tolerance& t, std::uint64_t n31, const output_triple& outputs) {
  search s = search_for(t, n31, true);
  if (s.n2_first > s.n2_last) return false;
  if (t.own_output2) {
    s.visit_triple(outputs.hs, outputs.nc1, outputs.nc2);
  } else {
    s.visit_pair(outputs.hs, outputs.nc1);
  }
  return s.found;
}

double output1_error_ppm(const output_tolerance& t, std::uint64_t n31, const output_set& s) {
  const double size =
      nearest_double(s.difference1 * 1000000, t.in1_f_den * (n31 * s.n1_hs * s.nc1_ls));
  return s.below1 ? -size : size;
}

double output2_error_ppm(const output_tolerance& t, std::uint64_t n31, const output_set& s) {
  if (!t.own_output2) return output1_error_ppm(t, n31, s);
  const double size =
      nearest_double(s.difference2 * 1000000, t.in1_out2_den * (n31 * s.n1_hs * s.nc2_ls));
  return s.below2 ? -size : size;
}

}  // namespace pllcfg
