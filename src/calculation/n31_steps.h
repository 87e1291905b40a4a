// Which N31 some N1 serves: fact 3 of the best plan's search (best_plan.cpp states
// them all in order).
#pragma once

#include <cstdint>

#include "calculation/output_options.h"
#include "calculation/plan_search.h"
#include "calculation/prime_factors.h"

namespace pllcfg {

// The N2_HS a set may take: 4 to 11, eight of them.
inline constexpr int FEEDBACK_HIGH_SPEEDS = 8;

// How input 1 ties N31 to N1: F / in1 = a / b in lowest terms, and for each output
// family and N2_HS h the modulus m with which N1 = hs x step x k serves N31 through h
// exactly when m divides k x N31.
struct input_rule {
  bool possible;  // false: no N1 serves any N31 (a or b too large for any valid set)
  std::uint64_t a, b;
  prime_list primes;                         // of b, with 2, 3, 5, 7 and 11, which 2h may bring
  std::uint64_t base[FEEDBACK_HIGH_SPEEDS];  // m_h, for each N2_HS h
  std::uint64_t modulus[MAX_OUTPUT_FAMILIES][FEEDBACK_HIGH_SPEEDS];
};

// The rule for F / in1 = a / b (lowest terms, any size) over the families of `o`.
input_rule find_input_rule(const output_options& o, const u128& a, const u128& b);

// The output divider of the smallest N1 that serves `n31`, of two equal N1 the smaller
// N1_HS: hs 0 when none does.
struct output_choice {
  std::uint32_t hs;
  std::uint32_t ls;
};
output_choice smallest_output_divider(const output_options& o, const input_rule& r,
                                      std::uint64_t n31);

// The steps d whose multiples are the N31 that some N1 serves, none a multiple of
// another, up to MAX_N31_STEPS of them; `complete` is false when there are more (or the
// families and N2_HS give twice as many before the multiples are left out), and then
// for_each_n31_step hands them over again each time they are needed. (An input 1 of
// 2,048 divisors beside F near 9 kHz keeps up to 275 of 562 gathered; 4 KiB here, 16
// more while they are found.)
inline constexpr int MAX_N31_STEPS = 1024;
struct n31_steps {
  std::uint32_t d[MAX_N31_STEPS];
  int count;
  bool complete;
};
// Fills `s` in place, its steps only as far as they go.
void find_n31_steps(const output_options& o, const input_rule& r, std::uint64_t last_n31,
                    n31_steps& s);
inline n31_steps find_n31_steps(const output_options& o, const input_rule& r,
                                std::uint64_t last_n31) {
  n31_steps s;  // filled as far as its count
  find_n31_steps(o, r, last_n31, s);
  return s;
}

// Hands `visit` every step d <= last_n31 that some family and N2_HS give (a multiple of
// another among them too), until it returns false.
using n31_step_visit = bool (*)(void* context, std::uint64_t d);
void for_each_n31_step(const output_options& o, const input_rule& r, std::uint64_t last_n31,
                       n31_step_visit visit, void* context);

}  // namespace pllcfg
