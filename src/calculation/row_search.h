// The search below the floor along one row of the feedback search: the lowest error a
// candidate there computes, and the first candidate that computes it.
//
// One lowest error per row. f3 only falls as N2 grows, so below the first N2 whose f3
// is under the floor no keep is ever undone. There a candidate-by-candidate walk keeps a
// chain of ever lower errors and ends holding the first candidate that computes the
// lowest error below the best (an error of 0.0 being the lowest there is). So the
// search finds that lowest error walking down the row, where the lowest errors usually
// lie and where, once one is in hand, the fixed-point screen turns almost every other
// candidate away; then, walking up, the first candidate that computes it. Within the
// row it thus looks at candidates in another order than the walk, with the same outcome;
// a candidate that is not kept changes nothing but the input dividers, which are
// recomputed for the kept one at the end.
#pragma once

#include <cstdint>

#include "calculation/feedback_candidate.h"
#include "calculation/tie_family.h"

namespace pllcfg {

struct lowest_error {
  std::uint32_t k;  // 0 when no candidate is below the best
  double err;
};

// The lowest error below `best` that a candidate from `first` to `last` computes and
// whose exact test it passes, with a candidate that computes it, or k = 0. The walk
// down and the walk by classes meet candidates out of order, so that candidate need not
// be the first: first_with_error finds that one.
// Records each new lowest candidate in `family`, whose ratio the tie-family exhaustion
// then tries.
lowest_error find_lowest_error(const search_constants& c, candidate_row& row, double best,
                               std::uint32_t first, std::uint32_t last, tie_family& family);

// The first candidate from `first` to `last` whose error equals `err` and whose exact
// test passes; `last` itself is one. Nothing in the range is below `err`, so the first
// such candidate is the one a candidate-by-candidate walk keeps.
std::uint32_t first_with_error(const search_constants& c, candidate_row& row,
                               const tie_family& family, double err, std::uint32_t first,
                               std::uint32_t last);

}  // namespace pllcfg
