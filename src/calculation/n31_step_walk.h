// The steps of N31 through one N2_HS: fact 3's walk over the divisors of m_h
// (n31_steps.cpp states the fact, n31_step_walk.cpp proves the walk).
#pragma once

#include <cstdint>

#include "calculation/n31_steps.h"

namespace pllcfg {

// The steps through h, of modulus m_h (whose primes are all in `primes`), for every
// family of `o`: each divisor d <= last_n31 of m_h that some family serves, and none of
// whose d / p any serves, is handed to `visit`; false when `visit` asked to stop.
bool visit_steps_through(std::uint64_t m_h, const prime_list& primes, const output_options& o,
                         std::uint64_t last_n31, n31_step_visit visit, void* context);

}  // namespace pllcfg
