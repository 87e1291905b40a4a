// The error a feedback candidate is judged by: how far, in ppm, the output frequency
// that input 2 would give lies from the request. The search, its near-tie proofs and
// the solver's reported error all use these two functions, operation for operation as
// the register contract has them, so they agree on every bit.
#pragma once

#include <cstdint>

namespace pllcfg {

// The error of a candidate whose input 2 reproduces the oscillator as fosc2 (MHz).
inline double feedback_error_ppm(double fosc2, double n1, double requested) {
  constexpr double PPM = 1000000.0;
  double err = fosc2 / n1 - requested;
  if (err < 0) err *= -1.0;
  return (err / requested) * PPM;
}

// fosc2 = ((in2 / N32) x hs) x ls, grouped as written and never folded into in2 x N2.
inline double reference_oscillator_mhz(double in2, std::uint32_t n32, std::uint32_t hs,
                                       std::uint32_t ls) {
  return ((in2 / n32) * hs) * ls;
}

// The error of the candidate hs x ls whose input 2 divider is n32.
inline double candidate_error_ppm(double in2, std::uint32_t n32, std::uint32_t hs, std::uint32_t ls,
                                  std::uint32_t n1, double requested) {
  return feedback_error_ppm(reference_oscillator_mhz(in2, n32, hs, ls), n1, requested);
}

}  // namespace pllcfg
