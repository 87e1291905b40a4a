// A divider set typed by hand (`pllcfg --check`), checked on a board: what it produces
// locked to input 1, which of the chip's and the board's rules it breaks, and how far
// each input may drift while its oscillator and phase detector stay in their windows.
// Every rule is decided in integers, exactly; every value printed is the double nearest
// its exact ratio.
#pragma once

#include <cstdint>

#include "calculation/best_plan.h"
#include "pllcfg/pllcfg.h"

namespace pllcfg {

// The dividers as typed: every one from 1 to MOST_TYPED_DIVIDER, N1_HS and N2_HS to
// MOST_TYPED_HIGH_SPEED; NC2_LS as NC1_LS where not given, N1 and N2 0 where not given
// (else they must be the products).
struct typed_dividers {
  std::uint32_t N1_HS, NC1_LS, NC2_LS, N2_HS, N2_LS, N31, N32, N1, N2;
};

// Every divider of the chip is below 2^21; a typed value up to 2^24 - 1 (a high-speed
// divider up to 99) is checked, and breaks its range: N1 and N2 stay below 99 x 2^24 <
// 2^31, which a report prints as it prints any divider, and every product below 2^256.
inline constexpr std::uint32_t MOST_TYPED_DIVIDER = (std::uint32_t{1} << 24) - 1;
inline constexpr std::uint32_t MOST_TYPED_HIGH_SPEED = 99;

// How far an input may drift: [low, high] in MHz and in ppm from its frequency, the
// doubles nearest the exact ends; empty when no frequency keeps both windows.
struct drift_range {
  double low_mhz, high_mhz;
  double low_ppm, high_ppm;
  bool empty;
};

struct checked_set {
  std::uint32_t broken;  // PLLCFG_RULE_* bits
  double fosc, f3, lbw, f3_input2, error_ppm;
  double output1_mhz, output2_mhz;  // what the outputs run at, locked to input 1
  drift_range input1, input2;
  int input1_rate_code, input2_rate_code;
};

// Checks `d` for `requested` on `b` (both accepted, as for the best plan).
checked_set check_dividers(const exact_mhz& requested, const board& b, const typed_dividers& d);

// The drift ranges of input 1 and input 2 for a set's N2, N31 and N32 on `b`.
drift_range input_drift(const exact_mhz& input, const board& b, std::uint64_t n2, std::uint64_t n3);

}  // namespace pllcfg
