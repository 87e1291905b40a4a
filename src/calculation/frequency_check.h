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

}  // namespace pllcfg
