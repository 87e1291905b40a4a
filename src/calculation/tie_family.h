// The feedback search's proofs about a family of near-ties: below which N2 only its
// members can be kept, and when none of them can be kept either.
#pragma once

#include <cstdint>

namespace pllcfg {

// What the proofs need of one search: the requested frequency F and input 2 (MHz), N1,
// and any candidate whose N2 / N1 and N32 give the family's ratio P / Q (none while
// ratio_n32 is 0). The search puts the kept candidate here, or one whose error it is
// about to compare; the proofs hold for any ratio.
struct tie_family {
  double requested;
  double in2;
  std::uint32_t n1;
  std::uint32_t ratio_n2;
  std::uint32_t ratio_n32;
};

// Tie-family exhaustion: the N2 below which no candidate with N2_HS = hs can compute an
// error strictly below `best`, or 0: every candidate there that could is a member of
// the family, and none of the doubles a member's fosc2 can round to gives such an error.
double keep_impossible_below(const tie_family& family, double best, std::uint32_t hs);

// For the member-only walk: the N2 below which a candidate can compute an error strictly
// below `best` only if it is a member of the family, its N2 / N1 then a multiple of
// `multiple`; or 0.
double members_only_below(const tie_family& family, double best, std::uint64_t& multiple);

// Member reach: a member (N2 / N1 = P x j, N32 = Q x j) computes fosc2 = fl(z) with
// z = V + N2 x e1 + ls x e2 exactly, V = in2 x N1 x P / Q, e1 the rounding of in2 / N32
// and e2 that of its product with hs; |e1| <= 2^-53 x 2^E1 and |e2| <= 2^-53 x 2^E2,
// 2^E1 and 2^E2 the powers of two at or below in2 / N32 and its product with hs (e2 is 0
// when hs is a power of two). So a member whose N2 x 2^E1 + ls x 2^E2 is below
// 2^53 x `needed` cannot land on a double whose error is below the bar.
struct family_members {
  std::uint64_t p;
  std::uint64_t q;
  double v_high;  // at or above V
  double needed;  // at or below the least |z - V| that lands on such a double; infinite for none
};

// The family's ratio P / Q in lowest terms, false when there is no candidate to give it.
bool family_ratio(const tie_family& family, std::uint64_t& p, std::uint64_t& q);

// The family's members and how far their roundings must reach to beat `bar`, false when
// there is no ratio.
bool members_for_bar(const tie_family& family, double bar, family_members& members);

// The N2 below which N32 = Q x j at every multiple of the family's ratio: N32 truncates
// y = Q x j x (V / fosc) formed in three roundings, which lies in [Q x j, Q x j + 1)
// while V is above fosc and Q x j (V / fosc - 1) stays under 1. 0 when V is not above.
double members_certain_below(const family_members& members, const tie_family& family, double fosc);

// The N2 from which the members of row hs at or above `n2` can reach `needed`, valid up
// to `until` (at least n2), where the powers of two can only have dropped.
struct reach_stretch {
  double from;
  double until;
};
reach_stretch reach_from(const family_members& members, std::uint32_t hs, double n2);

}  // namespace pllcfg
