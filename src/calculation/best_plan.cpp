// The best plan's search. Six facts make it short and exact; each is proved in the file
// named beside it, at the top, next to its code:
//
// 1. The error depends on N31 and N32 alone: input 2's frequency at the oscillator is
//    reference x N2 / N32 against input 1's in1 x N2 / N31, so the error is |reference x
//    N31 / N32 - in1| / in1. So the search is for the fraction N31 / N32 closest to x =
//    in1 / reference, over the N31 that some valid N1 serves, and N1 and N2 are picked
//    afterwards for the chosen N31 (this file).
//
// 2. The output dividers that serve both outputs are, for each N1_HS, NC1_LS = 1, NC1_LS
//    = e alone, and one run of multiples of 2e, where F / out2 = c / e in lowest terms
//    (output_options.cpp).
//
// 3. Which N31 an N1 serves is a divisibility question: with F / in1 = a / b, N1 = T x k
//    of a family serves N31 through N2_HS h exactly when a modulus m (of 2hb / gcd(2h, a)
//    and T) divides k x N31. So the N31 that some N1 serves are the multiples of a few
//    steps d, found from the divisors of those moduli (n31_steps.cpp, factoring in
//    prime_factors.cpp); on the register contract's board, every N31.
//
// 4. For each d, the window bounds p = N31 / d and q = N32 to a box. Without lower
//    bounds the fractions p / q nearest x / d are its neighbours in the Stern-Brocot
//    tree within the box's upper bounds, found by Euclid's algorithm (box_search.cpp).
//
// 5. With lower bounds, a fraction counts when a multiple of it lies in the box. Where
//    the neighbour has none, the nearest box fraction has the least remainder of q a
//    mod b over q, found among the records of that remainder walking down q: they come
//    in runs along which the ratio is monotone, each run's step by Euclid's descent, so
//    in logarithmic time whatever the box (box_search.cpp, modular_walk.cpp).
//
// 6. The trade-off is found from its far end, one best choice on a smaller box per set
//    (trade_off_walk.cpp).
//
// Every comparison is of integers: errors are compared cross-multiplied, in 128 bits.
#include "calculation/best_plan.h"

#include <cassert>
#include <cstdint>

#include "calculation/box_search.h"
#include "calculation/chip_limits.h"
#include "calculation/nearest_double.h"
#include "calculation/search_setup.h"
#include "calculation/search_target.h"
#include "calculation/tolerance_search.h"
#include "calculation/wide_integer.h"

namespace pllcfg {

namespace {

constexpr std::uint64_t KHZ_PER_MHZ = 1000;
static_assert(DEFAULT_BOARD.f3_min_khz == exact_mhz::decimal(2, 0) &&
                  PHASE_DETECTOR_FLOOR_KHZ == 2.0,
              "the default window's floor is the chip's, as the contract's plan keeps it");

frequency frequency_of(const exact_mhz& value) { return {value.num(), value.den()}; }

// a / b in lowest terms, for two exact frequencies; a term past 128 bits is past every
// bound the facts set (at most 2^20 for c and e, 2^24 for a, FACTORED_BELOW for b), so
// it is taken as the largest 128-bit value.
void lowest_terms(const exact_mhz& a, const exact_mhz& b, u128& num, u128& den) {
  const quotient q = quotient_of(a, b);
  num = saturated(q.num);
  den = saturated(q.den);
}

// (a x 1000) / b for an exact frequency a in MHz and an f3 b in kHz, floor and ceiling:
// (a's num x 1000 x b's den) / (a's den x b's num), each below 2^64 x 2^10 x 2^60 (b has
// at most 18 decimals), in 128 bits where both fit (every board of a few digits).
struct per_khz_bounds {
  std::uint64_t floor, ceil;
};
per_khz_bounds per_khz(const exact_mhz& a, const exact_mhz& b) {
  const u256 num = multiply(a.num() * KHZ_PER_MHZ, b.den());
  const u256 den = multiply(a.den(), b.num());
  u256 quotient, remainder;
  if (bit_length(num) <= 128 && bit_length(den) <= 128) {
    const u128_division d = divide(saturated(num), saturated(den));
    quotient = d.quotient;
    remainder = d.remainder;
  } else {
    const u256_division d = divide(num, den);
    quotient = d.quotient;
    remainder = d.remainder;
  }
  // At most 808 MHz x 1000 / 2 kHz = 404,000: b is at least the 2 kHz floor.
  return {quotient.limb[0], quotient.limb[0] + (remainder != u256{} ? 1u : 0u)};
}

// The divider range the window leaves for `value` / N (MHz over the dividers, f3 in kHz):
// value / N <= max, so N >= value / max (at least 1), and value / N >= min. Both ends lie
// in 1 to 404,000, or the range is empty.
divider_range window_range(const exact_mhz& value, const board& b) {
  divider_range r{1, per_khz(value, b.f3_min_khz).floor};
  if (b.f3_max_khz.given()) {
    const std::uint64_t first = per_khz(value, b.f3_max_khz).ceil;
    if (first > r.first) r.first = first;
  }
  return r;
}

// The smallest N2_HS h with N2 = h x an even N2_LS, or 0.
std::uint32_t smallest_feedback_high_speed(std::uint64_t n2) {
  for (std::uint32_t h = FIRST_N2_HIGH_SPEED; h <= LAST_N2_HIGH_SPEED; ++h) {
    if (n2 % (2 * h) == 0) return h;
  }
  return 0;
}

int exact_rate_code(const frequency& f) {
  for (int code = 0; code < 5; ++code) {
    if (f.digits < f.scale * static_cast<std::uint64_t>(RATE_CODE_EDGES_MHZ[code])) return code;
  }
  return 5;
}

// The sides found for step d, as choices with their smallest multiple in the box, so the
// smallest N31 for this d. A ratio that another d reaches with a smaller N31 is that d's
// choice too, and wins the tie.
void choose_for_step(const search_setup& setup, std::uint64_t d, std::uint64_t n31_last,
                     bool& found, choice& best) {
  const box allowed{ceil_div(setup.n31.first, d), n31_last / d, setup.n32.first, setup.n32.last};
  if (allowed.p_first > allowed.p_last || allowed.q_first > allowed.q_last) return;
  // x / d = in1 / (reference x d), both on one scale.
  fraction sides[2];
  closest_in_box(setup.s.input1, setup.s.reference * d, allowed, sides);
  for (const fraction& side : sides) {
    if (side.num == 0 || side.den == 0) continue;
    const choice c{d * side.num, side.den, error_numerator(setup.s, d * side.num, side.den)};
    if (!found || better(c, best)) best = c;
    found = true;
  }
}

// The plan of `best`, every field and value of it.
void fill_plan(const board& b, const search_setup& setup, const choice& best, divider_plan& plan,
               solver_values& values) {
  std::uint64_t n2 = 0;
  std::uint32_t nc2 = 0;
  if (setup.tolerance.active) {
    output_set out{};
    [[maybe_unused]] const bool served = best_output_set(setup.tolerance, best.n31, false, out);
    assert(served && "every chosen N31 is served");
    plan.N1_HS = out.n1_hs;
    plan.NC1_LS = out.nc1_ls;
    n2 = out.n2;
    nc2 = out.nc2_ls;
    values.output1_error_ppm = output1_error_ppm(setup.tolerance, best.n31, out);
    values.output2_error_ppm = output2_error_ppm(setup.tolerance, best.n31, out);
  } else {
    const output_choice out = smallest_output_divider(setup.outputs, setup.rule, best.n31);
    assert(out.hs != 0 && "every chosen N31 is served");
    plan.N1_HS = out.hs;
    plan.NC1_LS = static_cast<std::uint32_t>(out.ls);
    // N2 = N1 x N31 x a / b, whole as b divides N1 x N31 (fact 3); at most 2,835,000.
    n2 = std::uint64_t{out.hs} * out.ls * best.n31 / setup.rule.b * setup.rule.a;
    // Output 2's NC2_LS = NC1_LS x c / e, whole (fact 2).
    nc2 = static_cast<std::uint32_t>(out.ls / setup.outputs.e * setup.outputs.c);
    values.output1_error_ppm = values.output2_error_ppm = 0.0;
  }
  plan.N1 = plan.N1_HS * plan.NC1_LS;
  plan.N2_HS = smallest_feedback_high_speed(n2);
  plan.N2_LS = static_cast<std::uint32_t>(n2 / plan.N2_HS);
  plan.N2 = static_cast<std::uint32_t>(n2);
  plan.N31 = plan.N33 = plan.N34 = static_cast<std::uint32_t>(best.n31);
  plan.N32 = static_cast<std::uint32_t>(best.n32);
  set_fixed_words(plan);
  // Outputs 1, 3 and 4 at F, output 2 with its own divider.
  for (std::uint32_t& ls : plan.NC_LS_out) ls = plan.NC1_LS;
  plan.NC_LS_out[1] = nc2;
  const int code = exact_rate_code(setup.input1);
  for (std::int32_t& rate : plan.in_rate_code) rate = code;
  plan.in_rate_code[1] = exact_rate_code(frequency_of(b.reference_mhz));

  // Each printed value the double nearest its exact ratio: fosc = F x N1,
  // f3 = 1000 x in1 / N31 kHz, LBW = f3 / 25, and the error in ppm.
  const frequency& f = setup.f;
  const frequency& in1 = setup.input1;
  // fosc = in1 x N2 / N31, which is F x N1 exactly where the outputs are exact.
  values.fosc = setup.tolerance.active ? nearest_double(in1.digits * plan.N2, in1.scale * best.n31)
                                       : nearest_double(f.digits * plan.N1, f.scale);
  // The outputs, fosc / (N1_HS x NC1_LS) and fosc / (N1_HS x NC2_LS): below 2^64 x 2^22
  // over 2^70 x 2^19 x 2^24.
  values.output1_mhz = values.output2_mhz = 0.0;
  if (setup.tolerance.active) {
    const u128 locked = in1.digits * plan.N2;
    const u128 per_n31 = in1.scale * best.n31;
    values.output1_mhz = nearest_double(locked, per_n31 * plan.N1);
    values.output2_mhz = nearest_double(locked, per_n31 * (std::uint64_t{plan.N1_HS} * nc2));
  }
  values.f3 = nearest_double(in1.digits * KHZ_PER_MHZ, in1.scale * best.n31);
  values.lbw = nearest_double(in1.digits * (KHZ_PER_MHZ / 25), in1.scale * best.n31);
  // The search's terms are x's own where they are exact; otherwise the error of the
  // frequencies themselves.
  values.error_ppm = setup.s.exact
                         ? nearest_double(error_numerator(setup.s, best.n31, best.n32) * 1000000,
                                          setup.s.input1 * best.n32)
                         : exact_error_ppm(setup.input1_mhz, b.reference_mhz, best.n31, best.n32);
  const frequency reference = frequency_of(b.reference_mhz);
  values.f3_input2 = nearest_double(reference.digits * KHZ_PER_MHZ, reference.scale * best.n32);
}

// The frequencies of the plan: F at outputs 1, 3 and 4, output 2 at its own; input 1 at
// its own, inputs 3 and 4 with it, input 2 at the reference.
void set_frequencies(const search_setup& setup, const board& b, divider_plan& plan) {
  const double requested_mhz = nearest_double(setup.f.digits, setup.f.scale);
  const double input1_mhz = nearest_double(setup.input1.digits, setup.input1.scale);
  for (double& out : plan.out_freq) out = requested_mhz;
  plan.out_freq[1] = nearest_double(setup.output2.digits, setup.output2.scale);
  for (double& in : plan.in_freq) in = input1_mhz;
  plan.in_freq[1] = nearest_double_of(b.reference_mhz);
}

}  // namespace

// |reference x n31 / n32 - in1| x n32 x k = |reference' x n31 - in1' x n32|, for the
// search's terms in1' / reference' of x (k = reference' / reference), whose ratio to n32
// orders the errors. Both terms are below 2^80 x 2^19 = 2^99: n31 and n32 are at most
// 808 MHz / 2 kHz = 404,000 < 2^19.
u128 error_numerator(const scaled_pair& s, std::uint64_t n31, std::uint64_t n32) {
  const u128 output = s.reference * n31;
  const u128 request = s.input1 * n32;
  return output > request ? output - request : request - output;
}

// a before b: the lower error (cross-multiplied, below 2^118), then the smaller N31,
// then the smaller N32. (N1 follows from N31 alone.) Equal errors come from one ratio
// reached through several d, or from the two sides of x exactly halfway.
bool better(const choice& a, const choice& b) {
  // Errors below 2^45 times N32 below 2^19 stay below 2^64: one machine product each,
  // where the two 128-bit products would take eight.
  constexpr std::uint64_t SMALL = std::uint64_t{1} << 45;
  if (a.error.high == 0 && b.error.high == 0 && a.error.low < SMALL && b.error.low < SMALL) {
    const std::uint64_t left = a.error.low * b.n32, right = b.error.low * a.n32;
    if (left != right) return left < right;
  } else if (const u128 left = a.error * b.n32, right = b.error * a.n32; left != right) {
    return left < right;
  }
  if (a.n31 != b.n31) return a.n31 < b.n31;
  return a.n32 < b.n32;
}

void prepare(const exact_mhz& requested, const board& b, search_setup& setup) {
  const exact_mhz& input1 = or_requested(b.input1_mhz, requested);
  const exact_mhz& output2 = or_requested(b.output2_mhz, requested);
  setup.f = frequency_of(requested);
  setup.input1 = frequency_of(input1);
  setup.output2 = frequency_of(output2);
  u128 c, e, a, d;
  lowest_terms(requested, output2, c, e);
  setup.outputs = find_output_options(setup.f, c, e);
  lowest_terms(requested, input1, a, d);
  setup.rule = find_input_rule(setup.outputs, a, d);
  const search_target x = target_of(quotient_of(input1, b.reference_mhz));
  setup.s = {x.n, x.m, x.exact};
  setup.input1_mhz = input1;
  setup.n31 = window_range(input1, b);
  setup.n32 = window_range(b.reference_mhz, b);
  find_n31_steps(setup.outputs, setup.rule, setup.n31.last, setup.steps);
  prepare_output_tolerance(requested, b, setup.tolerance);
}

bool best_choice(const search_setup& setup, std::uint64_t n31_last, choice& best) {
  if (setup.tolerance.active) return best_tolerance_choice(setup, n31_last, best);
  bool found = false;
  if (setup.steps.complete) {
    for (int i = 0; i < setup.steps.count; ++i) {
      choose_for_step(setup, setup.steps.d[i], n31_last, found, best);
    }
    return found;
  }
  // More steps than are kept: each as it comes, a multiple of another too, which finds
  // nothing the other does not.
  struct searching {
    const search_setup* setup;
    std::uint64_t n31_last;
    bool found;
    choice best;
  } s{&setup, n31_last, false, {}};
  for_each_n31_step(
      setup.outputs, setup.rule, n31_last,
      [](void* context, std::uint64_t d) {
        searching& at = *static_cast<searching*>(context);
        choose_for_step(*at.setup, d, at.n31_last, at.found, at.best);
        return true;
      },
      &s);
  best = s.best;
  return s.found;
}

int best_plan(const search_setup& setup, const board& b, divider_plan& plan,
              solver_values& values) {
  set_frequencies(setup, b, plan);
  choice best{};
  if (!best_choice(setup, setup.n31.last, best)) {
    plan.N2 = NO_N2;
    return 1;
  }
  fill_plan(b, setup, best, plan, values);
  return 0;
}

int best_plan(const exact_mhz& requested, const board& b, divider_plan& plan,
              solver_values& values) {
  return best_plan(prepare(requested, b), b, plan, values);
}

void plan_of_set(const search_setup& setup, const board& b, const trade_off_set& set,
                 divider_plan& plan, solver_values& values) {
  set_frequencies(setup, b, plan);
  fill_plan(b, setup, {set.n31, set.n32, u128{}}, plan, values);
}

void plan_of_set(const exact_mhz& requested, const board& b, const trade_off_set& set,
                 divider_plan& plan, solver_values& values) {
  plan_of_set(prepare(requested, b), b, set, plan, values);
}

double exact_error_ppm(const exact_mhz& input1, const exact_mhz& reference_mhz, std::uint64_t n31,
                       std::uint64_t n32) {
  // in1 / reference = X / Y: 10^6 x |reference x N31 / N32 - in1| / in1 = 10^6 x |Y x N31
  // - X x N32| / (X x N32). Below 2^80 (every pair of plain decimals) in 128 bits: 2^99 x
  // 2^20 over 2^80 x 2^19; otherwise below 2^134 x 2^19 x 2^20 over 2^153.
  const quotient x = quotient_of(input1, reference_mhz);
  if (bit_length(x.num) <= MOST_TARGET_BITS && bit_length(x.den) <= MOST_TARGET_BITS) {
    const scaled_pair s{saturated(x.num), saturated(x.den), true};
    return nearest_double(error_numerator(s, n31, n32) * 1000000, s.input1 * n32);
  }
  const u256 output = x.den * n31, request = x.num * n32;
  const u256 error = output > request ? output - request : request - output;
  return nearest_double(error * 1000000, x.num * n32);
}

double nearest_double_of(const exact_mhz& value) {
  return nearest_double(value.num(), value.den());
}

bool exact_fosc_in_window(const exact_mhz& requested, std::uint32_t n1) {
  const frequency f = frequency_of(requested);
  const u128 oscillator = f.digits * n1;  // x scale; below 2^64 x 2^20
  return oscillator >= f.scale * WINDOW_MIN_MHZ && oscillator <= f.scale * WINDOW_MAX_MHZ;
}

}  // namespace pllcfg
