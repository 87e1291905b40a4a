// Which output dividers serve both outputs: fact 2 of the best plan's search
// (best_plan.cpp states them all in order).
#pragma once

#include <cstdint>

#include "calculation/plan_search.h"

namespace pllcfg {

// A family of output dividers with one N1_HS: NC1_LS = step x k for k from first_k to
// last_k, N1 = hs x step x k.
struct output_family {
  std::uint32_t hs;
  std::uint64_t step;
  std::uint64_t first_k, last_k;
};

// At most three families per N1_HS: NC1_LS = 1, NC1_LS = e alone, and a run of steps.
inline constexpr int MAX_OUTPUT_FAMILIES = 3 * 6;

// Every output divider that puts fosc = F x N1 inside the oscillator window and gives
// output 2, at F x e / c (c / e in lowest terms), a valid divider of its own, NC2_LS =
// NC1_LS x c / e; the families ordered by their smallest N1, then by N1_HS, so that
// the first family that serves an N31 bounds every later one from below.
struct output_options {
  output_family family[MAX_OUTPUT_FAMILIES];
  int count;
  std::uint64_t c, e;  // F / out2 in lowest terms, when count > 0
};

// The options for F and F / out2 = c / e (both in lowest terms, any size).
output_options find_output_options(const frequency& f, const u128& c, const u128& e);

}  // namespace pllcfg
