// The upward walk along one row of the feedback search that the searches for the lowest
// error, for its first occurrence and for a keepable candidate past the floor share.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <numeric>

#include "calculation/feedback_candidate.h"
#include "calculation/fraction_screen.h"
#include "calculation/tie_family.h"

namespace pllcfg {

// A stretch of candidates walked member by member only when longer than this: below
// it, the screen's walk costs no more.
inline constexpr std::uint32_t MEMBER_WALK_AT_LEAST = 64;

// Walks the candidates from `first` to `last` (within 1..count) upward and hands
// `visit` each one that the fixed-point screen and the division-free error bound let
// through for `bar`, which may fall as the walk goes; `visit` returns true to stop
// there. Returns that candidate, or count + 1. Chunks grow by a quarter: the window is
// set by the largest y it covers, so it stays nearly as narrow as the candidates in
// view allow.
//
// Member-only walk: below the N2 where only members of the family of near-ties can
// pass (tie_family.h), only members are handed over, every stride-th candidate, where
// N2 / N1 is a multiple of the family's. The bound holds for `bar` and so for any lower
// bar.
template <typename Visit>
std::uint32_t walk_up(const search_constants& c, candidate_row& row, const tie_family& family,
                      const double& bar, std::uint32_t first, std::uint32_t last, Visit visit) {
  assert(first > last || (first >= 1 && last <= row.count));
  std::uint64_t multiple = 0;
  const std::uint32_t members_end =
      std::min(last + 1, first_at_or_above_limit(row, members_only_below(family, bar, multiple)));
  if (members_end > first && members_end - first > MEMBER_WALK_AT_LEAST) {
    // N1 divides hs x step (step is a multiple of N1 / gcd(N1, hs)).
    const std::uint64_t n1_multiples_per_candidate = std::uint64_t{row.hs} * row.step / c.n1;
    const std::uint64_t stride = multiple / std::gcd(multiple, n1_multiples_per_candidate);
    for (std::uint64_t k = (first + stride - 1) / stride * stride; k < members_end; k += stride) {
      const std::uint32_t ls = static_cast<std::uint32_t>(k) * row.step;
      const std::uint32_t n32 = input_divider(c.in2_per_fosc, row.hs, ls);
      if (within_bound(c, row.hs, ls, n32, bar) && visit(static_cast<std::uint32_t>(k), ls, n32)) {
        return static_cast<std::uint32_t>(k);
      }
    }
    first = members_end;
  }
  for (std::uint32_t low = first; low <= last && low != 0;) {
    const std::uint32_t high = last - low < low / 4 ? last : low + low / 4;
    cover_candidates(row.screen, high);
    narrow_screen(row.screen, bar);
    std::uint64_t fraction = row.screen.step * (std::uint64_t{low} - 1);
    for (std::uint32_t k = next_near_integer(row.screen, row.screen.step, fraction, low, high);
         k <= high; k = next_near_integer(row.screen, row.screen.step, fraction, k + 1, high)) {
      const std::uint32_t ls = k * row.step;
      const std::uint32_t n32 = input_divider(c.in2_per_fosc, row.hs, ls);
      if (within_bound(c, row.hs, ls, n32, bar) && visit(k, ls, n32)) return k;
    }
    if (high == last) break;
    low = high + 1;
  }
  return row.count + 1;
}

}  // namespace pllcfg
