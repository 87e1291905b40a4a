// Fact 3 of the tolerance's search (output_tolerance.cpp): without output 2 of its own and
// with many N1 (low F), the N1 are not visited one by one.
//
// For N1_HS a and N2 = M x m with M one of the moduli of valid N2, NC1_LS = 2k:
// e1 = (m / k) / z - 1 with z = 2 x a x N31 x F / (M x in1), so the lowest |e1| over
// every k of NC1_LS's range and every m of the oscillator's window is at the fraction
// m / k of that box nearest z, found by the best plan's box search (box_search.h), with
// its smallest terms: the smallest N1 among equal errors. 6 x 6 searches per N31 in
// place of up to some 37,000 N1 at 0.008 MHz. NC1_LS = 1 is taken as in fact 1.
#include "calculation/box_search.h"
#include "calculation/output_set_search.h"
#include "calculation/plan_search.h"
#include "calculation/search_target.h"

namespace pllcfg {

namespace {

// Box search terms: products with the box's bounds (below 2^20) stay inside 128 bits.
constexpr int MOST_BOX_TARGET_BITS = 99;

}  // namespace

bool output_set_search::box_for(std::uint32_t hs, std::uint64_t modulus, std::uint64_t k_first,
                                std::uint64_t k_last) {
  const box b{ceil_div(n2_first, modulus), n2_last / modulus, k_first, k_last};
  if (b.p_first > b.p_last) return true;
  const u256 num = t.in1_f_den * (2 * hs * n31), den = t.in1_f_num * modulus;
  if (bit_length(num) > MOST_BOX_TARGET_BITS || bit_length(den) > MOST_BOX_TARGET_BITS) {
    return false;
  }
  fraction sides[2];
  closest_in_box(saturated(num), saturated(den), b, sides);
  for (const fraction& side : sides) {
    if (side.num != 0 && side.den != 0) consider(hs, 2 * side.den, modulus * side.num);
  }
  return true;
}

}  // namespace pllcfg
