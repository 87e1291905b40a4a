// The search for one N31's sets within the tolerance, shared by the files that each hold
// one fact of it (output_tolerance.cpp lists them): the oscillator's window on N2, the
// best set so far, and the checks every candidate passes.
#pragma once

#include <cstdint>

#include "calculation/output_tolerance.h"

namespace pllcfg {

// 2 x N2_HS for N2_HS 4 to 7, 9 and 11: every valid N2 is a multiple of one of them.
inline constexpr std::uint64_t N2_MODULI[] = {8, 10, 12, 14, 18, 22};

// The largest valid N2 up to x, 0 when none; the smallest from x, 0 past every one.
std::uint64_t valid_at_most(std::uint64_t x);
std::uint64_t valid_at_least(std::uint64_t x);

// The first NC1_LS (1 or even) from `first` on.
inline std::uint64_t first_nc1(std::uint64_t first) { return first <= 1 ? 1 : first + first % 2; }

inline u256 wide(std::uint64_t value) { return u256{u128{value}}; }

// |achieved - wanted| for achieved = u x n and wanted = v x k, and which is lower.
void difference_of(const u256& u, std::uint64_t n, const u256& v, std::uint64_t k, u256& difference,
                   bool& below);

// Finds output 2's triples for `t` once per board (output2_triples.cpp), keeping them
// where there are at most MOST_KEPT_TRIPLES.
void keep_output2_triples(output_tolerance& t);

struct output_set_search {
  const output_tolerance& t;
  std::uint64_t n31;
  bool any;  // the first valid set met is enough
  std::uint64_t n2_first, n2_last;
  bool found = false;
  output_set best{};
  double best_error = 0;  // the best set's output 1 error, as a double

  // Every N1_HS and NC1_LS (and NC2_LS) by the facts, best set into `best`.
  void run();

  // The set of N1_HS `hs`, NC1_LS `nc1` and N2 `n2`, kept when valid and preferred. True
  // when it is valid.
  bool consider(std::uint32_t hs, std::uint64_t nc1, std::uint64_t n2);

  // Whether a set whose output 1 error is at least `error` (a double within 10^-13 of a
  // lower bound of it) can still be preferred to the best so far: with every set
  // wanted, only one of no larger error can.
  bool may_improve(double error) const {
    return any || !found || error <= best_error * (1 + 1e-6) + 1e-13;
  }

  // Whether a valid N2 may lie from `low` to `high`, each a double within a part in 10^14
  // of the exact end it stands for (N2* as a product of three doubles and t's), so within
  // 10^-7 of it below 2^22: false only where, widened by 10^-6, they hold none. Most
  // N31 are turned away here, before any exact arithmetic.
  bool may_hold_valid(double low, double high) const;

  // floor(N2*) for N2* = k x in1_f_den / in1_f_num (k = N31 x N1), from the double
  // `guess` within one of it.
  std::uint64_t floor_n2_star(std::uint64_t k, double guess) const;

  // Fact 1 (nearest_n2.cpp) for one (N1_HS, NC1_LS). True when `any` and a set was found.
  bool visit_pair(std::uint32_t hs, std::uint64_t nc1);

  // Fact 2 (output2_triples.cpp) for one triple, and for every triple of the board.
  void visit_triple(std::uint32_t hs, std::uint64_t nc1, std::uint64_t nc2);
  void visit_triples();

  // Fact 3 (low_frequency_boxes.cpp) for N1_HS `hs` and one modulus of N2, over NC1_LS =
  // 2k for k from k_first to k_last: false when its target is too large for the box
  // search, which the caller then replaces by visiting the pairs.
  bool box_for(std::uint32_t hs, std::uint64_t modulus, std::uint64_t k_first,
               std::uint64_t k_last);

 private:
  bool within(const u256& difference, const u256& scale) const;
  bool choose_nc2(output_set& s) const;
  std::uint64_t lowest_within(const u256& u, const u256& v, std::uint64_t k, double guess) const;
  std::uint64_t highest_within(const u256& u, const u256& v, std::uint64_t k, double guess) const;
};

}  // namespace pllcfg
