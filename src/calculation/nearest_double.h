// Exact ratios turned into doubles for printing: rounded once, correctly.
#pragma once

#include "calculation/wide_integer.h"
#include "calculation/wide_integer_256.h"

namespace pllcfg {

// The double nearest numerator / denominator (denominator > 0), a tie going to the
// even neighbour, as the C library reads a decimal text. The ratio must lie in the
// range of normal doubles; every value the plan prints does, by many orders of
// magnitude.
double nearest_double(const u128& numerator, const u128& denominator);
double nearest_double(const u256& numerator, const u256& denominator);

}  // namespace pllcfg
