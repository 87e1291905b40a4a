// The upward walk along one row of the feedback search that the searches for the lowest
// error, for its first occurrence and for a keepable candidate past the floor share.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <limits>
#include <numeric>

#include "calculation/feedback_candidate.h"
#include "calculation/fraction_screen.h"
#include "calculation/tie_family.h"

namespace pllcfg {

// A stretch of candidates walked member by member only when longer than this: below
// it, the screen's walk costs no more.
inline constexpr std::uint32_t MEMBER_WALK_AT_LEAST = 64;

// Where a family of near-ties lies along one row: its members are the candidates at
// multiples of `stride`, member i having N2 / N1 = P x j and, if a member, N32 = Q x j
// with j = i x j_per_member.
struct family_row {
  family_members members;
  std::uint64_t stride;
  std::uint64_t j_per_member;
  double n2_per_member;
};

// The family of near-ties along `row`, false when there is none: two gcds. The reach its
// members need is left to walk_members, the only one that reads it.
inline bool family_along(const search_constants& c, const candidate_row& row,
                         const tie_family& family, family_row& f) {
  std::uint64_t p = 0;
  std::uint64_t q = 0;
  if (row.step == 0 || !family_ratio(family, p, q)) return false;
  // N1 divides hs x step (step is a multiple of N1 / gcd(N1, hs)).
  const std::uint64_t n1_multiples_per_candidate = std::uint64_t{row.hs} * row.step / c.n1;
  f.stride = p / std::gcd(p, n1_multiples_per_candidate);
  f.members.p = p;
  f.members.q = q;
  f.j_per_member = f.stride * n1_multiples_per_candidate / p;
  f.n2_per_member = static_cast<double>(std::uint64_t{row.hs} * row.step * f.stride);
  return true;
}

// Fewer candidates than this are walked by the screen whatever the family: they cost
// less than looking for the family.
inline constexpr std::uint32_t CLASS_WALK_AT_LEAST = 1024;

// Whether walk_up walks `candidates` candidates along a family with this stride class by
// class: one jump per class, most of them answered at the first level as a class's
// fractional part barely moves, against walking every candidate and handing over every
// member. Measured on the worst-case scan, that pays while the stride's square is at most
// four times the candidates: strides of several hundred too, whose members the screen
// would stop at one by one.
inline bool classes_pay(std::uint64_t stride, std::uint32_t candidates) {
  return candidates >= CLASS_WALK_AT_LEAST && stride * stride <= 4 * std::uint64_t{candidates};
}

// Whether a window lets through few enough candidates that a family's members, one in
// `stride`, are a good share of them: at most two others per member. A wider window, met
// while the best error is still far above the family's, passes candidates of every class
// alike, and walking by classes would only add a jump per class to visiting them. Four
// let 669.382446 MHz walk row 4 by the classes of a stride-41 family met at 1.68 ppm:
// 8,947 candidates handed over, where walking on down meets the lowest error sooner
// (1,087,000 instructions against 294,000, and 431.74173 MHz 920,000 against 286,000).
inline bool members_dominate(const fraction_screen& screen, std::uint64_t stride) {
  constexpr double OTHERS_PER_MEMBER = 2.0;
  return static_cast<double>(screen.width) * static_cast<double>(stride) <=
         OTHERS_PER_MEMBER * 0x1p64;
}

// Members in a walk from which their reach is worked out.
inline constexpr std::uint64_t REACH_WORTH_IT = 128;

// The walk over a family's members from `first` up to, not including, `end`, handing
// `visit` those that may compute an error below `bar`; returns the candidate where
// `visit` stopped, or 0. With `only_members`, the candidates at multiples of the stride
// that are not members are passed over: below the member-only walk's bound they cannot
// be kept. Otherwise they are handed over like any other.
//
// Odd multiples. Member 2i has N32, ls and N31 twice those of member i and so, every
// factor of two being exact, the same fosc2 and fosc1 bit for bit: it can be kept exactly
// when member i can, with the same error. Member i comes first, and when it lies below
// `first` the caller has ruled it out: no candidate below `first` computes an error that
// `visit` takes. So only odd multiples need a look, and even ones only where N32 is odd,
// which no member's is.
//
// Member reach (tie_family.h): stretches where N32 is certainly Q x j and no member can
// land on a double with an error below `bar` are skipped, the bound recomputed where the
// bar falls.
template <typename Visit>
std::uint32_t walk_members(const search_constants& c, candidate_row& row, const tie_family& family,
                           family_row& f, const double& bar, std::uint32_t first, std::uint32_t end,
                           bool only_members, Visit visit) {
  // The reach costs a few dozen errors to work out: a short walk looks at every odd member.
  const bool by_reach = (end - first) / f.stride >= REACH_WORTH_IT;
  if (by_reach) members_for_bar(family, bar, f.members);
  double bar_seen = bar;
  const double certain_below = !by_reach      ? 0.0
                               : only_members ? std::numeric_limits<double>::infinity()
                                              : members_certain_below(f.members, family, c.fosc);
  auto look = [&](std::uint64_t i) {
    const std::uint32_t k = static_cast<std::uint32_t>(i * f.stride);
    const std::uint32_t ls = k * row.step;
    const std::uint32_t n32 = input_divider(c.in2_per_fosc, row.hs, ls);
    const bool member = n32 == f.members.q * f.j_per_member * i;
    if (i % 2 == 0 && n32 % 2 == 0) return false;
    if (only_members && !member) return false;
    // A member shares the family's true error, a hair from the bar wherever members are
    // walked, so the bound would let it through anyway: `visit` alone judges it.
    if (member) return visit(k, ls, n32);
    return within_bound(c, row.hs, ls, n32, bar) && visit(k, ls, n32);
  };
  std::uint64_t i = (first + f.stride - 1) / f.stride;
  while (i * f.stride < end) {
    if (!(f.n2_per_member * static_cast<double>(i) < certain_below)) {
      if (look(i)) return static_cast<std::uint32_t>(i * f.stride);
      ++i;
      continue;
    }
    if (i % 2 == 0) ++i;
    const double n2 = f.n2_per_member * static_cast<double>(i);
    if (bar != bar_seen) {
      members_for_bar(family, bar, f.members);
      bar_seen = bar;
    }
    const reach_stretch reach = reach_from(f.members, row.hs, n2);
    const double until = std::min(reach.until, certain_below);
    if (n2 < reach.from) {
      // Rounding the quotient down only revisits a member.
      const double to = std::min(reach.from, until) / f.n2_per_member;
      const std::uint64_t next =
          to < static_cast<double>(end) ? static_cast<std::uint64_t>(to) : end;
      i = std::max(i + 1, next);
      continue;
    }
    for (; i * f.stride < end && f.n2_per_member * static_cast<double>(i) <= until; i += 2) {
      if (look(i)) return static_cast<std::uint32_t>(i * f.stride);
      if (bar != bar_seen) {
        i += 2;
        break;
      }
    }
  }
  return 0;
}

// Walks the candidates from `first` to `last` (within 1..count) upward and hands
// `visit` each one that the fixed-point screen and the division-free error bound let
// through for `bar`, which may fall as the walk goes; `visit` returns true to stop
// there. Returns the least candidate where it stopped, or count + 1. No candidate below
// `first` may compute an error that `visit` takes.
//
// Member-only walk: below the N2 where only members of the family of near-ties can
// pass (tie_family.h), only members are handed over. The bound holds for `bar` and so
// for any lower bar.
//
// Above it, a family with a short stride is walked class by class: its members as
// below, with the other candidates handed over too; the candidates between them, one
// class for each remainder modulo the stride, by the fixed-point screen with the stride's
// step. In a class the fractional part of y moves only by the family's drift, so the
// jump finds its near integers at once. Classes are walked one after another, so `visit`
// may see candidates out of order; each later class stops below the least candidate
// found so far.
//
// Otherwise chunks grow by a quarter: the window is set by the largest y it covers, so
// it stays nearly as narrow as the candidates in view allow.
template <typename Visit>
std::uint32_t walk_up(const search_constants& c, candidate_row& row, const tie_family& family,
                      const double& bar, std::uint32_t first, std::uint32_t last, Visit visit) {
  assert(first > last || (first >= 1 && last <= row.count));
  if (first > last) return row.count + 1;
  std::uint64_t multiple = 0;
  const std::uint32_t members_end =
      std::min(last + 1, first_at_or_above_limit(row, members_only_below(family, bar, multiple)));
  family_row f{};
  const bool member_stretch = members_end > first && members_end - first > MEMBER_WALK_AT_LEAST;
  const bool has_family =
      (member_stretch || last - first >= CLASS_WALK_AT_LEAST) && family_along(c, row, family, f);
  if (has_family && member_stretch) {
    const std::uint32_t k = walk_members(c, row, family, f, bar, first, members_end, true, visit);
    if (k != 0) return k;
    first = members_end;
  }
  if (first > last) return row.count + 1;
  cover_candidates(row.screen, last);
  narrow_screen(row.screen, bar);
  if (has_family && classes_pay(f.stride, last - first) && row.screen.width != OPEN_WIDTH) {
    std::uint32_t found = walk_members(c, row, family, f, bar, first, last + 1, false, visit);
    std::uint32_t bound = found != 0 ? found - 1 : last;
    const std::uint32_t stride = static_cast<std::uint32_t>(f.stride);
    const std::uint64_t class_step = row.screen.step * stride;
    for (std::uint32_t r = 1; r < stride; ++r) {
      const std::uint32_t k0 = first + (r + stride - first % stride) % stride;
      if (k0 > bound) continue;
      // Position t of the class is candidate k0 + (t - 1) x stride; `fraction` enters as
      // y's fractional part one position before the first.
      std::uint64_t fraction = row.screen.step * k0 - class_step;
      const std::uint32_t positions = (bound - k0) / stride + 1;
      for (std::uint32_t t = jump_within_class(row.screen, class_step, fraction, 1, positions);
           t <= positions;
           t = jump_within_class(row.screen, class_step, fraction, t + 1, positions)) {
        const std::uint32_t k = k0 + (t - 1) * stride;
        const std::uint32_t ls = k * row.step;
        const std::uint32_t n32 = input_divider(c.in2_per_fosc, row.hs, ls);
        if (within_bound(c, row.hs, ls, n32, bar) && visit(k, ls, n32)) {
          found = k;
          bound = k - 1;
          break;
        }
      }
    }
    return found != 0 ? found : row.count + 1;
  }
  std::uint32_t scan = SCAN_BEFORE_JUMP;
  for (std::uint32_t low = first; low <= last && low != 0;) {
    const std::uint32_t high = last - low < low / 4 ? last : low + low / 4;
    cover_candidates(row.screen, high);
    narrow_screen(row.screen, bar);
    std::uint64_t fraction = row.screen.step * (std::uint64_t{low} - 1);
    for (std::uint32_t from = low, k = 0;
         (k = next_near_integer(row.screen, row.screen.step, fraction, from, high, scan)) <= high;
         from = k + 1) {
      scan = next_scan(scan, k - from);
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
