// The sets that serve one N31 with each output within the tolerance t, and the one the
// best plan's order prefers. Input 1 still locks the oscillator exactly: fosc = in1 x N2 /
// N31, so for a given N31 a set is N1_HS, NC1_LS (and NC2_LS) and N2, and output 1's
// error is e1 = fosc / (N1 x F) - 1 = N2 / N2* - 1 with N2* = N31 x N1 x F / in1. The
// search rests on three facts, each in its own file with its proof:
//
// 1. nearest_n2.cpp: for one N1 the lowest |e1| is at a valid N2 next to N2*, so each
//    (N1_HS, NC1_LS) pair has two candidates.
// 2. output2_triples.cpp: with output 2 of its own, the N2 that keep both outputs form
//    one run for each (N1_HS, NC1_LS, NC2_LS) triple whose two windows meet, and those
//    triples do not depend on N31.
// 3. low_frequency_boxes.cpp: with many N1 (low F), the lowest |e1| over every NC1_LS
//    of one N1_HS and one modulus of N2 is a box search's nearest fraction.
//
// Every comparison is exact, of products of up to 2^180 compared in 512 bits. The
// doubles here only guess where to look, every guess checked before it is used, or turn
// a candidate away where, widened far past their own error (10^-6 on an N2 below 2^22,
// whose doubles are within 10^-7 of it; 10^-13 on an error, within 10^-14), it still
// cannot hold a set or beat the best so far.
#include "calculation/output_tolerance.h"

#include <cmath>

#include "calculation/chip_limits.h"
#include "calculation/nearest_double.h"
#include "calculation/output_set_search.h"
#include "calculation/plan_search.h"
#include "calculation/search_target.h"

namespace pllcfg {

namespace {

// Past this many (N1_HS, NC1_LS) pairs, fact 3's box searches cost less than the pairs.
constexpr std::uint64_t MOST_PAIRS_VISITED = 128;

constexpr std::uint32_t LAST_K = LAST_NC1_LOW_SPEED / 2;

std::uint32_t smallest_n2_hs(std::uint64_t n2) {
  for (std::uint32_t h = FIRST_N2_HIGH_SPEED; h <= LAST_N2_HIGH_SPEED; ++h) {
    if (n2 % (2 * h) == 0) return h;
  }
  return 0;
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

}  // namespace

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

void difference_of(const u256& u, std::uint64_t n, const u256& v, std::uint64_t k, u256& difference,
                   bool& below) {
  const u256 achieved = u * n, wanted = v * k;
  below = achieved < wanted;
  difference = below ? wanted - achieved : achieved - wanted;
}

bool output_set_search::within(const u256& difference, const u256& scale) const {
  return compare_products(difference, t.tolerance_den, t.tolerance_num, scale) <= 0;
}

// The best NC2_LS for N1_HS and N2 on output 2 of its own into `s`; false when no NC2_LS
// brings output 2 within t. The double guess of fosc / (N1_HS x out2) is off by far less
// than 1, so the even values around it hold the two nearest (fact 2's last step).
bool output_set_search::choose_nc2(output_set& s) const {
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

bool output_set_search::consider(std::uint32_t hs, std::uint64_t nc1, std::uint64_t n2) {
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

bool output_set_search::may_hold_valid(double low, double high) const {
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

std::uint64_t output_set_search::floor_n2_star(std::uint64_t k, double guess) const {
  const u256 target = t.in1_f_den * k;  // N2* x in1_f_num
  std::uint64_t g = guess < 0 ? 0 : static_cast<std::uint64_t>(guess);
  while (g > 0 && t.in1_f_num * g > target) --g;
  while (t.in1_f_num * (g + 1) <= target) ++g;
  return g;
}

void output_set_search::run() {
  if (t.own_output2) {
    visit_triples();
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
  keep_output2_triples(t);
}

bool some_output_possible(const output_tolerance& t) {
  return !t.own_output2 || !t.triples_kept || t.triple_count > 0;
}

namespace {

// The search for `n31`, with the oscillator's window on N2 = fosc x N31 / in1: from
// 4850 x N31 / in1 up to 5670 x N31 / in1, each below 2^13 x 2^19 x 2^70 over in1's
// numerator.
output_set_search search_for(const output_tolerance& t, std::uint64_t n31, bool any) {
  const u128 scaled = t.input1.den() * n31;
  const u128_division low = divide(scaled * WINDOW_MIN_MHZ, t.input1.num());
  return {t, n31, any, low.quotient.low + (low.remainder != u128{} ? 1u : 0u),
          divide(scaled * WINDOW_MAX_MHZ, t.input1.num()).quotient.low};
}

}  // namespace

bool best_output_set(const output_tolerance& t, std::uint64_t n31, bool any, output_set& best) {
  output_set_search s = search_for(t, n31, any);
  if (s.n2_first > s.n2_last) return false;
  s.run();
  if (s.found) best = s.best;
  return s.found;
}

bool outputs_serve(const output_tolerance& t, std::uint64_t n31, const output_triple& outputs) {
  output_set_search s = search_for(t, n31, true);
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
