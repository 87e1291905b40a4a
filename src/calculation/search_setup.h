// The best plan's search as its files share it: what depends only on F and the board,
// worked out once, and the best choice within an N31 bound, which the best plan and
// each step of the trade-off's walk make (best_plan.cpp states the facts in order).
#pragma once

#include <cstdint>

#include "calculation/best_plan.h"
#include "calculation/n31_steps.h"
#include "calculation/output_options.h"
#include "calculation/output_tolerance.h"
#include "calculation/plan_search.h"

namespace pllcfg {

// x = in1 / reference as input1 / reference, each below 2^80 (search_target.h): exact for
// every pair of plain decimals, else a stand-in that the search cannot tell from x.
struct scaled_pair {
  u128 input1;
  u128 reference;
  bool exact;
};

// The divider range the window leaves for a frequency over N31 or N32; empty when
// first > last.
struct divider_range {
  std::uint64_t first;
  std::uint64_t last;
};

struct search_setup {
  frequency f;       // F
  frequency input1;  // in1 (F unless the board sets it)
  exact_mhz input1_mhz;
  frequency output2;  // out2 (F unless the board sets it)
  output_options outputs;
  input_rule rule;
  n31_steps steps;
  scaled_pair s;
  divider_range n31, n32;
  output_tolerance tolerance;  // active when the board gives one above 0
};

// Fills `setup` in place (its lists are large, and only as far as they go).
void prepare(const exact_mhz& requested, const board& b, search_setup& setup);
inline search_setup prepare(const exact_mhz& requested, const board& b) {
  search_setup setup;  // every part set by the call
  prepare(requested, b, setup);
  return setup;
}

// A choice of input dividers and its error |reference' x n31 - in1' x n32| on one scale.
struct choice {
  std::uint64_t n31;
  std::uint64_t n32;
  u128 error;
};

// |reference' x n31 - in1' x n32| on the search's one scale: the error's numerator.
u128 error_numerator(const scaled_pair& s, std::uint64_t n31, std::uint64_t n32);

// a before b: the lower error, then the smaller N31, then the smaller N32.
bool better(const choice& a, const choice& b);

// The best choice among the valid sets with N31 at most `n31_last`; false when none.
bool best_choice(const search_setup& setup, std::uint64_t n31_last, choice& best);

// best_plan, walk_trade_off and plan_of_set (best_plan.h) on a setup prepared for them,
// so that the trade-off works out its steps once for the best plan and all its sets.
// The walk is handed its last set, `best`, the best plan's.
int best_plan(const search_setup& setup, const board& b, divider_plan& plan, solver_values& values);
std::size_t walk_trade_off(const search_setup& setup, const trade_off_set& best,
                           trade_off_visit visit, void* context);
void plan_of_set(const search_setup& setup, const board& b, const trade_off_set& set,
                 divider_plan& plan, solver_values& values);

}  // namespace pllcfg
