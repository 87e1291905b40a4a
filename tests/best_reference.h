// The best plan found the slow, literal way, to compare the library's search with:
// every valid N1 (output 2's divider too), every N31 whose f3 lies in the window, the N32 nearest
// on either side within the window, all compared in 128-bit integers. Needs the compiler's own
// 128-bit type (not on 32-bit x86).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#ifdef __SIZEOF_INT128__
#define PLLCFG_HAVE_INT128 1

// The compiler's own, named once (__extension__ keeps -Wpedantic quiet about it).
__extension__ typedef unsigned __int128 native_u128;

struct reference_best {
  bool found;
  std::uint32_t n1_hs, nc1_ls, n2_hs, n2_ls, n31, n32;
  std::uint32_t nc2_ls;  // output 2's low-speed divider
  // Each printed value as its exact ratio: numerator / denominator.
  native_u128 fosc[2], f3[2], lbw[2], error_ppm[2];
  native_u128 error;  // |reference x N31 - in1 x N32|, both on one scale
  // Within a tolerance: each output's error in ppm, (achieved - wanted) / wanted, as its
  // size's exact ratio and its sign.
  native_u128 output1_error_ppm[2], output2_error_ppm[2];
  bool output1_below, output2_below;
};

// An exact value num / den, in any terms (a decimal's digits over its power of ten, or a
// ratio's); none where num is 0.
struct reference_value {
  native_u128 num;
  native_u128 den;
};

// The board a plan is chosen for: input 2's frequency in MHz, the window of f3 in kHz,
// and the frequencies of input 1 and output 2 in MHz; the maximum none when not given,
// input 1 and output 2 at F when not given. Numerators up to 10^12 over denominators
// up to 10^9 (12 digits with up to 9 decimals, or ratios as small) keep every product
// here inside 128 bits.
struct reference_board {
  reference_value reference{114285, 1000};
  reference_value f3_min{2, 1};
  reference_value f3_max{0, 1};
  reference_value input1{0, 1};
  reference_value output2{0, 1};
  // How far each output may lie from its frequency, in ppm: 0 for exact. With a
  // tolerance, frequencies of at most 9 digits and 6 decimals (or ratios as small) and a
  // tolerance of at most 3 decimals keep the products inside 128 bits.
  reference_value tolerance{0, 1};
};

// F MHz, which must lie in 0.008 to 808.
reference_best reference_best_plan(reference_value f, const reference_board& board = {});

// The trade-off between f3 and input 2's error, highest f3 first: for every N31 upward,
// the set the best plan's order prefers, kept when its error is below every set's
// before it.
std::vector<reference_best> reference_trade_off(reference_value f,
                                                const reference_board& board = {});

// The double nearest numerator / denominator, by an independent route: the quotient's
// decimal expansion far past any tie, read by the C library's strtod.
double reference_nearest_double(native_u128 numerator, native_u128 denominator);
#endif
