// Fact 1 of the tolerance's search (output_tolerance.cpp): for one N1 the lowest output 1
// error is at a valid N2 next to N2*.
//
// Output 1's error is e1 = fosc / (N1 x F) - 1 = N2 / N2* - 1 with N2* = N31 x N1 x F /
// in1, which grows with N2, so |e1| grows with |N2 - N2*|: the valid N2 nearest N2* from
// below and from above (within the oscillator's window) are the only candidates, and
// where neither is within t, no N2 serves that N1. Valid N2 are N2_HS x an even N2_LS,
// the multiples of 8, 10, 12, 14, 18 and 22 (16 and 20 are multiples of 8 and 10; N2_LS
// never passes 2^20, as N2 <= 5670 MHz / 2 kHz < 4 x 2^20).
#include "calculation/output_set_search.h"

namespace pllcfg {

bool output_set_search::visit_pair(std::uint32_t hs, std::uint64_t nc1) {
  const std::uint64_t n31_n1 = n31 * hs * nc1;
  const double centre = static_cast<double>(n31_n1) * t.f_per_in1;
  if (!may_hold_valid(centre * (1.0 - t.tolerance_guess), centre * (1.0 + t.tolerance_guess))) {
    return false;
  }
  const std::uint64_t g = floor_n2_star(n31_n1, centre);
  // Both sides are considered: the lower may be valid and the upper preferred.
  const bool met_low = consider(hs, nc1, valid_at_most(g < n2_last ? g : n2_last));
  const bool met_high = consider(hs, nc1, valid_at_least(g + 1 > n2_first ? g + 1 : n2_first));
  return (met_low || met_high) && any;
}

}  // namespace pllcfg
