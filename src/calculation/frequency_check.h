// Whether one frequency argument is accepted, judged as the one-argument form judges it,
// or, for the best plan, on the exact decimal typed.
#pragma once

#include <string_view>

#include "calculation/best_plan.h"
#include "pllcfg/pllcfg.h"

namespace pllcfg {

// The accepted range of the requested frequency (MHz). The lower bound is tested on
// the widened value against the double nearest 0.008, the upper one in single
// precision, so 808.00003 (which reads as 808.0f) is still accepted.
inline constexpr double LOWEST_MHZ = 0.008;
inline constexpr float HIGHEST_MHZ = 808.0f;

struct frequency_check {
  pllcfg_status status;     // PLLCFG_OK when accepted, else which message refuses it
  double mhz;               // the requested frequency F when accepted
  exact_mhz exact;          // F exactly as typed, when exact_known
  bool exact_known;         // F as typed has at most MAX_EXACT_DIGITS significant digits
  std::string_view number;  // the text of the number read, empty when none was
  std::string_view unread;  // the text after it when that is more than blanks, else empty
};

// Reads `argument` and checks it: not a number first, then the lower bound, then the
// upper one, each with its own status.
frequency_check check_frequency(std::string_view argument);

// The same checks on the exact decimal typed, with the same statuses: 808.00003 is above
// 808 here. A number of more significant digits than the best plan computes with
// exactly is refused with a status of its own, never rounded.
frequency_check check_exact_frequency(std::string_view argument);

// A board given as texts (NULL for a default part), checked: each part a plain decimal
// (digits with at most one point) of at most MAX_EXACT_DIGITS significant digits, the
// reference within 0.008 to 808 MHz, the window's ends within 2 to LAST_F3_KHZ kHz
// (the maximum's lower bound is the minimum), input 1 and output 2 within 0.008 to 808
// MHz, the outputs' tolerance within 0 to 100 ppm, in that order; then the plan: the
// contract's takes no board, a check (PLLCFG_PLAN_CHECK) every part but the tolerance.
struct board_check {
  pllcfg_status status;  // PLLCFG_OK, or the refusal of the first part refused
  bool given;            // any part was given
  board exact;           // the board, DEFAULT_BOARD's parts where none was given
  // The doubles nearest the board's values; f3_max_khz 0 for no maximum, input1_mhz and
  // output2_mhz 0 for F.
  double reference_mhz, f3_min_khz, f3_max_khz, input1_mhz, output2_mhz;
  // The outputs' tolerance was given (0 too, which chooses as without it), and its
  // double.
  bool tolerance_given;
  double tolerance_ppm;
};
board_check check_board(const pllcfg_board& texts, pllcfg_plan plan);

}  // namespace pllcfg
