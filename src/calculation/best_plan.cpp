// The best plan's search. Three facts make it short and exact:
//
// 1. The error depends on N31 and N32 alone: input 2's output is 114.285 x N2 / (N32 x
//    N1) = 114.285 x N31 / N32. So the search is for the fraction N31 / N32 closest to
//    x = F / 114.285, over the N31 that some valid N1 and N2 allow, and N1 and N2 are
//    picked afterwards for the chosen N31.
//
// 2. Which N31 are allowed is a divisibility question. N2 = N31 x N1 must be N2_HS x an
//    even N2_LS, that is, a multiple of 2h for some h in 4-11 (N2_LS stays below 2^20
//    by itself: f3 >= 2 kHz holds N2 = fosc / f3 to at most 5670 / 0.002 = 2,835,000,
//    and 2,835,000 / 4 < 2^20). When NC1_LS is even, h = N1_HS does it for every N31:
//    N31 x N1 = N1_HS x (N31 x NC1_LS). Only N1 = N1_HS (NC1_LS = 1, above 440 MHz)
//    restricts N31, to the multiples of 2h / gcd(2h, N1_HS) for some h. So the allowed
//    N31 are the multiples of a few small numbers d, up to the f3 bound 500 x F.
//
// 3. For each d, the fractions d x p / q with p <= A = (500 x F) / d and q <= the N32
//    bound closest to x from below and from above are the two neighbours of x / d in
//    the set {p / q : p <= A, q <= B}. That set holds every Stern-Brocot ancestor of its
//    members (an ancestor's terms are no larger), so the neighbours are where the
//    Stern-Brocot descent towards x / d leaves the set: a convergent of its continued
//    fraction and the semiconvergent next to it. Euclid's algorithm on x / d finds them
//    in a few dozen steps however large the bounds.
//
// Every comparison is of integers: errors are compared cross-multiplied, in 128 bits.
#include "calculation/best_plan.h"

#include <cstdint>

#include "calculation/chip_limits.h"
#include "calculation/nearest_double.h"
#include "calculation/wide_integer.h"

namespace pllcfg {

namespace {

// 114.285 MHz exactly, in kHz, so that the bounds below are whole numbers.
constexpr std::uint64_t REFERENCE_INPUT_KHZ = 114285;
constexpr std::uint64_t KHZ_PER_MHZ = 1000;
// f3 >= 2 kHz: N31 <= F / 2 kHz, N32 <= 114,285 kHz / 2 kHz = 57,142.
constexpr std::uint64_t FLOOR_KHZ = 2;
constexpr std::uint64_t LAST_N32 = REFERENCE_INPUT_KHZ / FLOOR_KHZ;
static_assert(FLOOR_KHZ == PHASE_DETECTOR_FLOOR_KHZ, "one floor for both plans");

constexpr std::uint64_t WINDOW_MIN_MHZ = 4850;
constexpr std::uint64_t WINDOW_MAX_MHZ = 5670;
static_assert(WINDOW_MIN_MHZ == OSCILLATOR_MIN_MHZ && WINDOW_MAX_MHZ == OSCILLATOR_MAX_MHZ,
              "one oscillator window for both plans");

// F = digits / scale, scale = 10^decimals.
struct frequency {
  u128 digits;
  u128 scale;
};

u128 power_of_ten(int exponent) {
  u128 power{1};
  for (int k = 0; k < exponent; ++k) power = power * 10;
  return power;
}

// The N1 options for F: the N1_HS whose NC1_LS = 1 fits the window, and, per N1_HS, the
// even NC1_LS = 2k with the smallest k that fits it.
struct output_options {
  bool single[LAST_N1_HIGH_SPEED + 1];
  std::uint64_t first_half_ls[LAST_N1_HIGH_SPEED + 1];  // 0: no even NC1_LS fits
  bool any_even;
};

// The smallest k >= 1 with 2k <= the last NC1_LS and F x hs x 2k inside the window, or 0.
std::uint64_t first_half_low_speed(const frequency& f, std::uint64_t hs) {
  // F x hs x 2k >= 4850 <=> k >= 4850 x scale / (2 x hs x digits), rounded up.
  const u128 step = f.digits * (2 * hs);
  const u128_division lowest = divide(f.scale * WINDOW_MIN_MHZ, step);
  u128 k = lowest.quotient + u128{lowest.remainder != u128{} ? 1u : 0u};
  if (k == u128{}) k = 1;
  if (k > u128{LAST_NC1_LOW_SPEED / 2}) return 0;
  // The product is at most 2^19 x 11 x 2 x 808 x scale: far inside 128 bits.
  if (step * k.low > f.scale * WINDOW_MAX_MHZ) return 0;
  return k.low;
}

output_options find_output_options(const frequency& f) {
  output_options o{};
  for (std::uint32_t hs = FIRST_N1_HIGH_SPEED; hs <= LAST_N1_HIGH_SPEED; ++hs) {
    const u128 oscillator = f.digits * hs;  // x scale
    o.single[hs] = oscillator >= f.scale * WINDOW_MIN_MHZ && oscillator <= f.scale * WINDOW_MAX_MHZ;
    o.first_half_ls[hs] = first_half_low_speed(f, hs);
    o.any_even = o.any_even || o.first_half_ls[hs] != 0;
  }
  return o;
}

std::uint64_t gcd64(std::uint64_t a, std::uint64_t b) {
  while (b != 0) {
    const std::uint64_t r = a % b;
    a = b;
    b = r;
  }
  return a;
}

// The smallest N2_HS h with N2 = h x an even N2_LS, or 0.
std::uint32_t smallest_feedback_high_speed(std::uint64_t n2) {
  for (std::uint32_t h = FIRST_N2_HIGH_SPEED; h <= LAST_N2_HIGH_SPEED; ++h) {
    if (n2 % (2 * h) == 0) return h;
  }
  return 0;
}

// The numbers d whose multiples are the allowed N31 (fact 2), none a multiple of
// another. At most one per (N1_HS, h) pair.
struct n31_steps {
  std::uint64_t d[64];
  int count;
};

void add_step(n31_steps& s, std::uint64_t d) {
  for (int i = 0; i < s.count; ++i) {
    if (d % s.d[i] == 0) return;
  }
  int kept = 0;
  for (int i = 0; i < s.count; ++i) {
    if (s.d[i] % d != 0) s.d[kept++] = s.d[i];
  }
  s.count = kept;
  s.d[s.count++] = d;
}

n31_steps find_n31_steps(const output_options& o) {
  n31_steps s{};
  if (o.any_even) {
    add_step(s, 1);
    return s;
  }
  for (std::uint32_t hs = FIRST_N1_HIGH_SPEED; hs <= LAST_N1_HIGH_SPEED; ++hs) {
    if (!o.single[hs]) continue;
    for (std::uint64_t h = FIRST_N2_HIGH_SPEED; h <= LAST_N2_HIGH_SPEED; ++h) {
      add_step(s, 2 * h / gcd64(2 * h, hs));
    }
  }
  return s;
}

struct fraction {
  std::uint64_t num;
  std::uint64_t den;
};

// The neighbours of n / m among the fractions p / q with p <= most_p and q <= most_q
// (fact 3): `below` <= n / m <= `above`, both n / m itself when it is a member. A side
// with no member other than 0 / 1 or 1 / 0 has a zero num or den.
void neighbours(u128 n, u128 m, std::uint64_t most_p, std::uint64_t most_q, fraction& below,
                fraction& above) {
  // Convergents i - 2 and i - 1, starting from 0 / 1 and 1 / 0.
  fraction before{0, 1};
  fraction last{1, 0};
  for (bool even = true;; even = !even) {
    const u128_division term = divide(n, m);
    // The largest t keeping before + t x last inside the bounds; before is inside, and
    // a zero term (0 / 1 or 1 / 0) bounds nothing.
    std::uint64_t room = ~std::uint64_t{0};
    if (last.num != 0) room = (most_p - before.num) / last.num;
    if (last.den != 0) {
      const std::uint64_t room_q = (most_q - before.den) / last.den;
      if (room_q < room) room = room_q;
    }
    if (term.quotient > u128{room}) {
      // Convergent i leaves the set: the semiconvergent with t = room is the neighbour
      // on its side (below for even i), convergent i - 1 the one on the other.
      const fraction semi{before.num + room * last.num, before.den + room * last.den};
      below = even ? semi : last;
      above = even ? last : semi;
      return;
    }
    const std::uint64_t a = term.quotient.low;
    const fraction next{a * last.num + before.num, a * last.den + before.den};
    if (term.remainder == u128{}) {  // n / m is the member `next`
      below = above = next;
      return;
    }
    before = last;
    last = next;
    n = m;
    m = term.remainder;
  }
}

// |114.285 x n31 / n32 - F| x 1000 x scale x n32, whose ratio to n32 orders the errors:
// |1000 x digits x n32 - 114285 x scale x n31|. Both terms are below 2^89 (digits <
// 10^19, n32 <= 57,142, scale x n31 <= 500 x digits; for the contract's plan, whose f3
// bound is on F as read in single precision, 500.0001 x digits).
u128 error_numerator(const frequency& f, std::uint64_t n31, std::uint64_t n32) {
  const u128 output = f.scale * REFERENCE_INPUT_KHZ * n31;
  const u128 request = f.digits * KHZ_PER_MHZ * n32;
  return output > request ? output - request : request - output;
}

struct choice {
  std::uint64_t n31;
  std::uint64_t n32;
  u128 error;  // error_numerator
};

// a before b: the lower error (cross-multiplied, below 2^105), then the smaller N31,
// then the smaller N32. (N1 follows from N31 alone.) Equal errors come from one ratio
// reached through several d, or from the two sides of x exactly halfway.
bool better(const choice& a, const choice& b) {
  const u128 left = a.error * b.n32;
  const u128 right = b.error * a.n32;
  if (left != right) return left < right;
  if (a.n31 != b.n31) return a.n31 < b.n31;
  return a.n32 < b.n32;
}

struct output_choice {
  std::uint32_t hs;
  std::uint32_t ls;
};

// The smallest N1 for `n31`, of two equal the smaller N1_HS. NC1_LS = 1 gives N1 <= 11,
// below every even NC1_LS's 12 or more.
output_choice smallest_output_divider(const output_options& o, std::uint64_t n31) {
  for (std::uint32_t hs = FIRST_N1_HIGH_SPEED; hs <= LAST_N1_HIGH_SPEED; ++hs) {
    if (o.single[hs] && smallest_feedback_high_speed(n31 * hs) != 0) return {hs, 1};
  }
  output_choice best{0, 0};
  for (std::uint32_t hs = FIRST_N1_HIGH_SPEED; hs <= LAST_N1_HIGH_SPEED; ++hs) {
    if (o.first_half_ls[hs] == 0) continue;
    const auto ls = static_cast<std::uint32_t>(2 * o.first_half_ls[hs]);
    if (best.hs == 0 || std::uint64_t{hs} * ls < std::uint64_t{best.hs} * best.ls) best = {hs, ls};
  }
  return best;
}

int exact_rate_code(const frequency& f) {
  for (int code = 0; code < 5; ++code) {
    if (f.digits < f.scale * static_cast<std::uint64_t>(RATE_CODE_EDGES_MHZ[code])) return code;
  }
  return 5;
}

}  // namespace

int best_plan(const exact_mhz& requested, divider_plan& plan, solver_values& values) {
  const frequency f{requested.digits, power_of_ten(requested.decimals)};
  const double requested_mhz = nearest_double(f.digits, f.scale);
  for (double& out : plan.out_freq) out = requested_mhz;
  for (double& in : plan.in_freq) in = requested_mhz;
  plan.in_freq[1] = REFERENCE_INPUT_MHZ;

  const output_options outputs = find_output_options(f);
  const n31_steps steps = find_n31_steps(outputs);
  // N31 <= F / 2 kHz = 500 x F.
  const std::uint64_t last_n31 = divide(f.digits * (KHZ_PER_MHZ / FLOOR_KHZ), f.scale).quotient.low;

  bool found = false;
  choice best{};
  for (int i = 0; i < steps.count; ++i) {
    const std::uint64_t d = steps.d[i];
    if (last_n31 / d == 0) continue;
    // x / d = 1000 x digits / (114285 x scale x d).
    fraction sides[2];
    neighbours(f.digits * KHZ_PER_MHZ, f.scale * REFERENCE_INPUT_KHZ * d, last_n31 / d, LAST_N32,
               sides[0], sides[1]);
    for (const fraction& side : sides) {
      if (side.num == 0 || side.den == 0) continue;
      // In lowest terms, so the smallest N31 for this d. A ratio that another d reaches
      // with a smaller N31 is that d's neighbour too, and wins the tie below.
      const choice c{d * side.num, side.den, error_numerator(f, d * side.num, side.den)};
      if (!found || better(c, best)) best = c;
      found = true;
    }
  }
  if (!found) {
    plan.N2 = NO_N2;
    return 1;
  }

  const output_choice out = smallest_output_divider(outputs, best.n31);
  plan.N1_HS = out.hs;
  plan.NC1_LS = out.ls;
  plan.N1 = out.hs * out.ls;
  const std::uint64_t n2 = best.n31 * plan.N1;  // at most 2,835,000 (fact 2)
  plan.N2_HS = smallest_feedback_high_speed(n2);
  plan.N2_LS = static_cast<std::uint32_t>(n2 / plan.N2_HS);
  plan.N2 = static_cast<std::uint32_t>(n2);
  plan.N31 = plan.N33 = plan.N34 = static_cast<std::uint32_t>(best.n31);
  plan.N32 = static_cast<std::uint32_t>(best.n32);
  set_fixed_words(plan);
  for (std::uint32_t& ls : plan.NC_LS_out) ls = plan.NC1_LS;
  const int code = exact_rate_code(f);
  for (std::int32_t& rate : plan.in_rate_code) rate = code;
  plan.in_rate_code[1] = input_rate_code(REFERENCE_INPUT_MHZ);

  // Each printed value the double nearest its exact ratio: fosc = F x N1,
  // f3 = 1000 x F / N31 kHz, LBW = f3 / 25, and the error in ppm.
  values.fosc = nearest_double(f.digits * plan.N1, f.scale);
  values.f3 = nearest_double(f.digits * KHZ_PER_MHZ, f.scale * best.n31);
  values.lbw = nearest_double(f.digits * (KHZ_PER_MHZ / 25), f.scale * best.n31);
  values.error_ppm = exact_error_ppm(requested, best.n31, best.n32);
  return 0;
}

double exact_error_ppm(const exact_mhz& requested, std::uint64_t n31, std::uint64_t n32) {
  const frequency f{requested.digits, power_of_ten(requested.decimals)};
  // 10^6 x |114.285 x N31 / N32 - F| / F = 1000 x error_numerator / (digits x N32).
  return nearest_double(error_numerator(f, n31, n32) * 1000, f.digits * n32);
}

bool exact_fosc_in_window(const exact_mhz& requested, std::uint32_t n1) {
  const frequency f{requested.digits, power_of_ten(requested.decimals)};
  const u128 oscillator = f.digits * n1;  // x scale; below 2^64 x 2^20
  return oscillator >= f.scale * WINDOW_MIN_MHZ && oscillator <= f.scale * WINDOW_MAX_MHZ;
}

}  // namespace pllcfg
