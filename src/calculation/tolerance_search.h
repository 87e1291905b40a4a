// The best choice of N31 and N32 when the outputs may lie within a tolerance
// (tolerance_search.cpp argues it): the same order as the exact search, over the N31
// that some set within the tolerance serves.
#pragma once

#include <cstdint>

#include "calculation/search_setup.h"

namespace pllcfg {

// The best choice among the N31 up to `n31_last` that a set within the setup's tolerance
// serves: the lowest input 2 error, then the smaller N31, then the smaller N32. False
// when no N31 is served.
bool best_tolerance_choice(const search_setup& setup, std::uint64_t n31_last, choice& best);

}  // namespace pllcfg
