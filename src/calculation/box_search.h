// The fraction nearest a target within a box of numerators and denominators: facts 4
// and 5 of the best plan's search (best_plan.cpp states them all in order).
#pragma once

#include "calculation/plan_search.h"

namespace pllcfg {

// The fractions p / q with p and q in the box (both ranges non-empty, p below 2^19 and
// q below 2^20) closest to n / m from below (sides[0]) and from above (sides[1]), each
// with its smallest terms that lie in the box; of equal fractions the one with the
// smaller terms. A side with none has a zero num or den. n / m must be below 2^64 per
// unit of q.
void closest_in_box(const u128& n, const u128& m, const box& b, fraction sides[2]);

}  // namespace pllcfg
