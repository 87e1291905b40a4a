// Outputs within a tolerance (`--tolerance PPM`): the sets that serve one N31 when each
// output may lie within PPM x 10^-6 of its frequency, and the one the best plan's order
// prefers among them (output_tolerance.cpp argues how it is found).
#pragma once

#include <cstdint>

#include "calculation/best_plan.h"
#include "calculation/wide_integer_256.h"

namespace pllcfg {

// Output dividers that can bring both outputs within the tolerance at one fosc: N1_HS,
// NC1_LS and output 2's NC2_LS.
struct output_triple {
  std::uint32_t hs, nc1, nc2;
};
// The most triples kept; where there are more, they are found again for each N31.
inline constexpr int MOST_KEPT_TRIPLES = 256;

// What the sets of every N31 share, worked out once for F, the board and the tolerance.
struct output_tolerance {
  bool active;  // a tolerance above 0: otherwise the exact search alone
  // The tolerance as tolerance_num / tolerance_den (10^6 in the denominator).
  u256 tolerance_num, tolerance_den;
  // in1 / F and in1 / out2 in lowest terms: fosc / (N1 x F) = N2 x in1_f_num / (N31 x N1 x
  // in1_f_den), and output 2's the same with N1_HS x NC2_LS.
  u256 in1_f_num, in1_f_den;
  u256 in1_out2_num, in1_out2_den;
  bool own_output2;           // out2 set and not F: NC2_LS chosen for output 2 alone
  exact_mhz input1;           // for the oscillator's window on N2
  exact_mhz f, output2;       // the outputs' frequencies
  u256 below_one, above_one;  // tolerance_den -+ tolerance_num: 1 -+ t over tolerance_den
  // First guesses only, each checked exactly before it is used: F / in1, in1 / out2,
  // out2 / in1, F / out2, the tolerance.
  double f_per_in1, in1_per_out2, out2_per_in1, f_per_out2, tolerance_guess;
  // For each N1_HS from 6 to 11, NC1_LS from first to last may serve (a superset).
  std::uint32_t nc1_first[6], nc1_last[6];
  std::uint64_t output_pairs;  // the (N1_HS, NC1_LS) pairs those ranges hold
  // With output 2 of its own: every triple whose two outputs' tolerance windows meet,
  // when there are at most MOST_KEPT_TRIPLES (`triples_kept`); none means no set at all.
  bool triples_kept;
  int triple_count;
  output_triple triples[MOST_KEPT_TRIPLES];
};

// False where no set can serve any N31: output 2 of its own and no triple.
bool some_output_possible(const output_tolerance& t);

// Fills `t` for F = `requested`, input 1 and output 2 as the board gives them (F where
// not) and `tolerance_ppm` (0 to 100; not active at 0).
void prepare_output_tolerance(const exact_mhz& requested, const board& b, output_tolerance& t);

// One set's output side: the dividers and each output's error, (achieved - wanted) /
// wanted = difference / (in1_f_den x N31 x N1) for output 1, over (in1_out2_den x N31 x
// N1_HS x NC2_LS) for output 2, the difference below zero where `below`.
struct output_set {
  std::uint32_t n1_hs, nc1_ls, nc2_ls, n2_hs, n2_ls;
  std::uint64_t n2;
  u256 difference1, difference2;
  bool below1, below2;
};

// The valid set for `n31` that the best plan's order prefers: the lower output 1 error,
// then output 2's, then the smaller N1, N1_HS, N2, N2_HS and NC2_LS (errors by their
// size). With `any`, the first valid set met instead, to ask whether `n31` is served at
// all. False when no set serves it.
bool best_output_set(const output_tolerance& t, std::uint64_t n31, bool any, output_set& best);

// Whether one (N1_HS, NC1_LS) pair, or with output 2 of its own one triple, serves `n31`
// within the tolerance.
bool outputs_serve(const output_tolerance& t, std::uint64_t n31, const output_triple& outputs);

// Each output's error in ppm, signed: the double nearest its exact value.
double output1_error_ppm(const output_tolerance& t, std::uint64_t n31, const output_set& s);
double output2_error_ppm(const output_tolerance& t, std::uint64_t n31, const output_set& s);

}  // namespace pllcfg
