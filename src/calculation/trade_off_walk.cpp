// Fact 6 of the best plan's search (best_plan.cpp states them all in order): the
// trade-off from its far end. The best plan is its last set, and the set before any set
// S is the best plan among the sets of smaller N31 than S's. That set has the lowest
// error of all of them, so it has a higher f3 than S and a lower error than any set of
// higher f3 still (equal errors go to the smaller N31); and every set between the two in
// N31 has an error no lower than it, so none is missed. Each step is one search of the
// best plan on a smaller box, so the cost follows the sets found.
#include "calculation/search_setup.h"

namespace pllcfg {

std::size_t walk_trade_off(const search_setup& setup, const trade_off_set& best,
                           trade_off_visit visit, void* context) {
  visit(context, best);
  std::size_t count = 1;
  choice c{best.n31, best.n32, u128{}};
  for (std::uint64_t last = c.n31 - 1; last >= setup.n31.first; last = c.n31 - 1) {
    if (!best_choice(setup, last, c)) break;
    visit(context, {static_cast<std::uint32_t>(c.n31), static_cast<std::uint32_t>(c.n32)});
    ++count;
  }
  return count;
}

std::size_t walk_trade_off(const exact_mhz& requested, const board& b, trade_off_visit visit,
                           void* context) {
  const search_setup setup = prepare(requested, b);
  choice best{};
  if (!best_choice(setup, setup.n31.last, best)) return 0;
  return walk_trade_off(
      setup, {static_cast<std::uint32_t>(best.n31), static_cast<std::uint32_t>(best.n32)}, visit,
      context);
}

}  // namespace pllcfg
