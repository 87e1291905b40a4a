// The first point of a walk round a circle that lands in a window (modular_walk.cpp).
#pragma once

#include <cstdint>

namespace pllcfg {

// The least j from 0 to `horizon` with x + j x step (mod `modulus`) at most `width`, or
// horizon + 1 when there is none, on a circle of `modulus` points (0 standing for 2^64),
// with x, step and width below it. Exact, in a number of steps logarithmic in the
// modulus: where the walk's landings lie far apart it jumps from one wrap to the next.
std::uint64_t first_within_modulo(std::uint64_t modulus, std::uint64_t x, std::uint64_t step,
                                  std::uint64_t width, std::uint64_t horizon);

}  // namespace pllcfg
