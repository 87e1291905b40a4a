// Exact ratios turned into doubles for printing: rounded once, correctly.
#pragma once

#include "calculation/wide_integer.h"

namespace pllcfg {

// The double nearest numerator / denominator (denominator > 0), a tie going to the
// even neighbour, as the C library reads a decimal text. The ratio must lie in the
// range of normal doubles; every value the plan prints does, by many orders of
// magnitude.
double nearest_double(const u128& numerator, const u128& denominator);

}  // namespace pllcfg
