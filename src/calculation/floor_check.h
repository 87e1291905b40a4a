// The search past the floor along the rows of the feedback search: from the first N2
// whose f3 falls under 2 kHz on, the first keep would be undone and end the search, so
// all that matters there is whether any candidate could be kept.
//
// Floor checks on demand. Whether a row's candidates past the floor hold a keepable one
// decides only whether the search ends before the next rows. That matters only if a
// later row would keep something: so, past its first few candidates, the check of each
// row waits until a later row finds an error below the best, and is made then, with the
// same best (nothing was kept in between). If no later row keeps anything, the rest of
// the check is never needed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "calculation/chip_limits.h"
#include "calculation/feedback_candidate.h"
#include "calculation/tie_family.h"

namespace pllcfg {

// The smallest N2 whose f3 = (fosc x 1000) / N2 falls below the floor, or 2^32 + 1 for
// none. A larger divisor never rounds to a larger quotient, so f3 only falls as N2 grows:
// comparing a keep's N2 with this decides the floor exactly as its f3 would, with no
// division per keep.
std::uint64_t first_n2_under_floor(double fosc);

// The first candidate of `row` from `first` to `last` (within 1..count) that could be
// kept (error below `best`, exact test passed), or count + 1.
std::uint32_t first_keepable(const search_constants& c, candidate_row& row,
                             const tie_family& family, double best, std::uint32_t first,
                             std::uint32_t last);

// Candidates past the floor checked as soon as a row gets there: where the errors fall
// steadily, a keepable one sits right past the floor's N2, and finding it ends the
// search at once.
inline constexpr std::uint32_t EAGER_FLOOR_CHECK = 256;

// The rows whose candidates past the floor still wait to be checked, each from `first`
// to its last candidate.
struct waiting_row {
  candidate_row row;
  std::uint32_t first;
};
struct waiting_floor_checks {
  waiting_row rows[LAST_N2_HIGH_SPEED - FIRST_N2_HIGH_SPEED + 1];
  std::size_t count;
};

// Whether any waiting row holds a candidate that could be kept with `best`; the checks
// are done either way and none waits any longer.
bool any_waiting_keepable(waiting_floor_checks& waiting, const search_constants& c,
                          const tie_family& family, double best);

}  // namespace pllcfg
