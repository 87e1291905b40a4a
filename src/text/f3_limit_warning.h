// The line the program prints on standard error when a best plan on a board was chosen
// with no upper limit on f3 and its f3 is one few phase detectors take.
#pragma once

#include <cstddef>

#include "pllcfg/pllcfg.h"

namespace pllcfg {

// Above this f3 (kHz) a plan chosen with no --f3-max is flagged: pllcfg knows only the
// chip's 2 kHz floor, and the upper limit of the board's phase detector is the user's
// to give.
inline constexpr double F3_FLAGGED_ABOVE_KHZ = 2000.0;

// Room for the warning: a sentence of about 130 characters and one number.
inline constexpr std::size_t F3_LIMIT_WARNING_CAPACITY = 256;

// Writes into `out` (F3_LIMIT_WARNING_CAPACITY bytes) the warning for `r`, without its
// line end, and returns its length: 0 unless `r` is a best plan solved on a board given
// without an f3 maximum whose f3, input 1's or input 2's, lies above
// F3_FLAGGED_ABOVE_KHZ.
//   pllcfg: warning: f3 is 25000 kHz and no upper limit was applied to it; give your
//   phase detector's with --f3-max KHZ
std::size_t format_f3_limit_warning(const pllcfg_result& r, char* out);

}  // namespace pllcfg
