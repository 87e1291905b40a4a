// The best plan (`pllcfg --best`): of every valid divider set for the frequency exactly
// as typed, the one whose input 2 brings the output closest to it, chosen in integers.
//
// A set is valid when N1 = N1_HS x NC1_LS (6-11 times 1 or an even number below 2^20)
// puts fosc = F x N1 inside the oscillator window, both ends included; N2 = N2_HS x
// N2_LS (4-11 times an even number up to 2^20) equals N31 x N1, so input 1 locks
// exactly; f3 = F / N31 is at least 2 kHz; and input 2's 114.285 MHz / N32 is too. It is
// chosen by the lowest error |114.285 x N31 / N32 - F| / F, then the smaller N31 (the
// higher f3), the smaller N1 (for equal N1 the smaller N1_HS), the smaller N32; N2_HS is
// the smallest that factors N2 so. Every comparison is exact, so every target chooses
// the same set.
#pragma once

#include <cstdint>

#include "calculation/divider_plan.h"

namespace pllcfg {

// A frequency as the exact decimal typed: digits / 10^decimals MHz.
struct exact_mhz {
  std::uint64_t digits;
  int decimals;
};

// The most decimals an accepted frequency can have: 19 significant digits (what
// `digits` holds) from the first one of 0.008.
inline constexpr int MAX_EXACT_DECIMALS = 21;

// Chooses the best plan for `requested`, which must lie in 0.008 to 808 MHz, and fills
// every field of `plan` and `values` (fosc, f3, LBW and the error, each the double
// nearest its exact value; frequencies and the error against F as typed). Returns 0,
// or 1 with N2 at NO_N2 when no valid set exists.
int best_plan(const exact_mhz& requested, divider_plan& plan, solver_values& values);

// Input 2's error in ppm for the input dividers N31 and N32 of either plan against
// `requested` exactly, 10^6 x |114.285 x N31 / N32 - F| / F: the double nearest it.
double exact_error_ppm(const exact_mhz& requested, std::uint64_t n31, std::uint64_t n32);

// Whether fosc = F x N1 lies in the oscillator window for `requested` exactly.
bool exact_fosc_in_window(const exact_mhz& requested, std::uint32_t n1);

}  // namespace pllcfg
