// The fosc2 values whose error is below a bound, as one run of doubles: where many
// candidates are to be judged against one bound, a candidate's fosc2 is compared with the
// run's ends instead of forming its error.
//
// The error only grows as fosc2 moves away from F x N1 on either side (every step of it is
// a rounded division, subtraction or product, each monotone, and the sign flip mirrors
// one side), so those values are one run of doubles, found over the doubles' bit
// patterns, which are ordered like the positive values they stand for: from a guess at
// each end, galloping until the end is bracketed, then halving.
#pragma once

#include "calculation/feedback_candidate.h"

namespace pllcfg {

struct fosc2_run {
  double low;
  double high;  // low > high for none
};

// The run of fosc2 values whose error is below `best`: about six errors to work out (6.4 a
// call over a thousand frequencies of the worst-case scan).
fosc2_run fosc2_below(const search_constants& c, double best);

inline bool within_run(const fosc2_run& run, double fosc2) {
  return fosc2 >= run.low && fosc2 <= run.high;
}

}  // namespace pllcfg
