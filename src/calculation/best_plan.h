// The best plan (`pllcfg --best`): of every valid divider set for the frequency exactly
// as typed, the one whose input 2 brings input 1's frequency closest, chosen in integers.
//
// A set is valid when N1 = N1_HS x NC1_LS (6-11 times 1 or an even number below 2^20)
// puts fosc = F x N1 inside the oscillator window, both ends included; output 2's NC2_LS
// = fosc / (N1_HS x out2) is a whole number, 1 or even, below 2^20; N2 = fosc x N31 /
// in1 is a whole number N2_HS x N2_LS (4-11 times an even number up to 2^20), so input 1
// locks exactly; and both phase detectors lie in the board's f3 window, ends included:
// input 1's f3 = in1 / N31 and input 2's reference / N32 (by default input 1 and output
// 2 at F, input 2 at 114.285 MHz, f3 from 2 kHz up). It is chosen by the lowest error
// |reference x N31 / N32 - in1| / in1, then the smaller N31 (the higher f3), the smaller
// N1 (for equal N1 the smaller N1_HS), the smaller N32; N2_HS is the smallest that
// factors N2 so. Every comparison is exact, so every target chooses the same set.
#pragma once

#include <cstddef>
#include <cstdint>

#include "calculation/divider_plan.h"
#include "calculation/wide_integer.h"

namespace pllcfg {

// The most decimals an accepted frequency can have: 19 significant digits (what a
// 64-bit integer holds) from the first one of 0.008.
inline constexpr int MAX_EXACT_DECIMALS = 21;

// A frequency (or an f3, in kHz) exactly as typed, num / den in lowest terms: a plain
// decimal's digits over its power of ten, reduced, or a ratio's value. num is below 2^64
// and den below 2^70 (10^MAX_EXACT_DECIMALS; a ratio's both below 2^64); num 0 stands
// for a value not given. Made only by its two named constructors, so that no pair of
// numbers is taken for one by mistake.
class exact_mhz {
 public:
  constexpr exact_mhz() = default;
  static constexpr exact_mhz decimal(std::uint64_t digits, int decimals) {
    u128 scale{1};
    for (int k = 0; k < decimals; ++k) scale = scale * 10;
    const u128 common = gcd(u128{digits}, scale);
    return digits == 0
               ? exact_mhz{}
               : exact_mhz{divide(u128{digits}, common).quotient, divide(scale, common).quotient};
  }
  // num / den, already in lowest terms.
  static constexpr exact_mhz ratio(std::uint64_t num, std::uint64_t den) { return {num, den}; }
  constexpr const u128& num() const { return num_; }
  constexpr const u128& den() const { return den_; }
  constexpr bool given() const { return num_ != u128{}; }
  friend constexpr bool operator==(const exact_mhz&, const exact_mhz&) = default;

 private:
  constexpr exact_mhz(const u128& num, const u128& den) : num_(num), den_(den) {}
  u128 num_{};
  u128 den_{1};
};

// The board a best plan is chosen for: the frequency of input 2 (in MHz, 0.008 to 808,
// as the requested frequency), the window both phase detectors' f3 must lie in (in
// kHz, digits / 10^decimals like a frequency, from 2 to LAST_F3_KHZ; the maximum at
// least the minimum, or none when its digits are 0), and the frequencies of input 1
// (inputs 3 and 4 follow it) and of output 2 (in MHz, 0.008 to 808; F where not
// given). A frequency is a plain decimal of at most 19 significant digits or a ratio; a
// window value a plain decimal of at most 19, so of at most 18 decimals.
struct board {
  exact_mhz reference_mhz;
  exact_mhz f3_min_khz;
  exact_mhz f3_max_khz;
  exact_mhz input1_mhz;
  exact_mhz output2_mhz;
  // How far each output may lie from its frequency, in ppm (0 to 100): 0, the default,
  // holds both exactly.
  exact_mhz tolerance_ppm;
  friend constexpr bool operator==(const board&, const board&) = default;
};
inline constexpr board DEFAULT_BOARD{
    exact_mhz::decimal(114285, 3), exact_mhz::decimal(2, 0), {}, {}, {}, {}};

// A board's frequency, or F where the board leaves it.
inline const exact_mhz& or_requested(const exact_mhz& given, const exact_mhz& requested) {
  return given.given() ? given : requested;
}
// The largest window value taken: far past any f3 (at most 808 MHz / 1), and small
// enough that every product of the search stays inside 128 bits.
inline constexpr std::uint64_t LAST_F3_KHZ = 1000000000;

// Chooses the best plan for `requested`, which must lie in 0.008 to 808 MHz, on `b`, and
// fills every field of `plan` and `values` (fosc, f3, LBW and the error, each the double
// nearest its exact value; frequencies and the error against F as typed). Returns 0,
// or 1 with N2 at NO_N2 when no valid set exists (only in a window the defaults narrow).
int best_plan(const exact_mhz& requested, const board& b, divider_plan& plan,
              solver_values& values);
inline int best_plan(const exact_mhz& requested, divider_plan& plan, solver_values& values) {
  return best_plan(requested, DEFAULT_BOARD, plan, values);
}

// One set of the trade-off between f3 and input 2's error: its input dividers, from
// which the rest of its plan follows as for the best plan.
struct trade_off_set {
  std::uint32_t n31;
  std::uint32_t n32;
};

// The trade-off for `requested` on `b`: the valid sets that no other beats on both
// input 1's f3 (in1 / N31) and input 2's error, with one set per N31, the one the best
// plan's order prefers. Listed from the highest f3 to the lowest error, whose set is the
// best plan's; found the other way round: each is handed to `visit` with `context`, from
// the best plan's set to the set of the highest f3. Returns how many there are, 0 when no
// set is valid.
using trade_off_visit = void (*)(void* context, const trade_off_set& set);
std::size_t walk_trade_off(const exact_mhz& requested, const board& b, trade_off_visit visit,
                           void* context);

// The plan of one set of the trade-off for `requested` on `b`, as best_plan fills it.
void plan_of_set(const exact_mhz& requested, const board& b, const trade_off_set& set,
                 divider_plan& plan, solver_values& values);

// Input 2's error in ppm for the input dividers N31 and N32 of either plan against input
// 1 at `input1` exactly, 10^6 x |reference x N31 / N32 - in1| / in1: the double nearest it.
double exact_error_ppm(const exact_mhz& input1, const exact_mhz& reference_mhz, std::uint64_t n31,
                       std::uint64_t n32);
inline double exact_error_ppm(const exact_mhz& requested, std::uint64_t n31, std::uint64_t n32) {
  return exact_error_ppm(requested, DEFAULT_BOARD.reference_mhz, n31, n32);
}

// The double nearest an exact value.
double nearest_double_of(const exact_mhz& value);

// Whether fosc = F x N1 lies in the oscillator window for `requested` exactly.
bool exact_fosc_in_window(const exact_mhz& requested, std::uint32_t n1);

}  // namespace pllcfg
