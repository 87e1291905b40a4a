// Fact 2 of the tolerance's search (output_tolerance.cpp): with output 2 of its own, the
// sets of one N31 come from a few (N1_HS, NC1_LS, NC2_LS) triples found once per board.
//
// A set must also bring output 2 within t with some NC2_LS. Output 1 within t for NC1_LS
// and output 2 within t for NC2_LS are each a run of N2 (each error grows with N2), and
// their windows of fosc meet only where |NC1_LS x F - NC2_LS x out2| <= t x (NC1_LS x F
// + NC2_LS x out2), which does not depend on N31 (N1_HS cancels): those triples are found
// once per board. For each, the valid N2 nearest N2* within both runs have the lowest
// |e1| it allows (fact 1 within the run), and for a given N2 the lowest |e2| is at the
// NC2_LS (1 or even) next to fosc / (N1_HS x out2).
#include <algorithm>
#include <cmath>

#include "calculation/chip_limits.h"
#include "calculation/output_set_search.h"

namespace pllcfg {

namespace {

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

}  // namespace

void keep_output2_triples(output_tolerance& t) {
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

// The least N2 with u x N2 at least v x k x (1 - t), and the greatest with it at most
// v x k x (1 + t), each from a guess within a few of it.
std::uint64_t output_set_search::lowest_within(const u256& u, const u256& v, std::uint64_t k,
                                               double guess) const {
  const u256 wanted = v * k;
  const auto inside = [&](std::uint64_t n2) {
    return compare_products(u * n2, t.tolerance_den, wanted, t.below_one) >= 0;
  };
  std::uint64_t g = guess < 1.0 ? 1 : static_cast<std::uint64_t>(guess);
  while (g > 1 && inside(g - 1)) --g;
  while (!inside(g)) ++g;
  return g;
}
std::uint64_t output_set_search::highest_within(const u256& u, const u256& v, std::uint64_t k,
                                                double guess) const {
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
void output_set_search::visit_triple(std::uint32_t hs, std::uint64_t nc1, std::uint64_t nc2) {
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
  const std::uint64_t g = floor_n2_star(k1, centre1);
  const std::uint64_t below = valid_at_most(g < high ? g : high);
  if (below >= low && below != 0) consider(hs, nc1, below);
  const std::uint64_t above = valid_at_least(g + 1 > low ? g + 1 : low);
  if (above <= high) consider(hs, nc1, above);
}

// Every triple of the board: the kept ones, or each found again.
void output_set_search::visit_triples() {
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
}

}  // namespace pllcfg
