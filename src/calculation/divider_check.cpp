// A divider set typed by hand, checked. Input 1 locks the oscillator: fosc = in1 x N2 /
// N31, and the outputs run at fosc / (N1_HS x NC1_LS) and fosc / (N1_HS x NC2_LS); each
// rule compares such ratios of integers cross-multiplied. The factors: a frequency's
// num below 2^64 over its den below 2^70 (a window value's below 2^60), and the typed
// dividers below 2^24 (N1 and N2 below 2^31). The largest product, F's num x N31 x in1's
// den x N1, stays below 2^64 x 2^24 x 2^70 x 2^31 = 2^189.
#include "calculation/divider_check.h"

#include "calculation/chip_limits.h"
#include "calculation/nearest_double.h"
#include "calculation/plan_search.h"
#include "calculation/wide_integer_256.h"

namespace pllcfg {

namespace {

constexpr std::uint64_t KHZ_PER_MHZ = 1000;
constexpr std::uint64_t PPM = 1000000;

// An exact positive value num / den.
struct ratio {
  u128 num, den;
};

ratio ratio_of(const exact_mhz& value) { return {value.num(), value.den()}; }

// a / b against c / d: -1, 0 or 1.
int compare(const ratio& a, const ratio& b) {
  const u256 left = multiply(a.num, b.den), right = multiply(b.num, a.den);
  return left < right ? -1 : left == right ? 0 : 1;
}

// The double nearest num / den, in 128 bits where both fit (the common case, and the
// quicker long division).
double nearest(const u256& num, const u256& den) {
  if (num.limb[2] == 0 && num.limb[3] == 0 && den.limb[2] == 0 && den.limb[3] == 0) {
    return nearest_double(u128{num.limb[1], num.limb[0]}, u128{den.limb[1], den.limb[0]});
  }
  return nearest_double(num, den);
}

double nearest(const ratio& r) { return nearest_double(r.num, r.den); }

// (value - base) / base x 10^6, signed.
double ppm_from(const ratio& value, const ratio& base) {
  const u256 v = multiply(value.num, base.den), b = multiply(base.num, value.den);
  const u256 den = multiply(base.num, value.den);
  if (v >= b) return nearest((v - b) * PPM, den);
  return -nearest((b - v) * PPM, den);
}

bool is_one_or_even(std::uint64_t v, std::uint64_t last) {
  return v == 1 || (v % 2 == 0 && v <= last);
}

int rate_code(const ratio& mhz) {
  for (int code = 0; code < 5; ++code) {
    if (mhz.num < mhz.den * static_cast<std::uint64_t>(RATE_CODE_EDGES_MHZ[code])) return code;
  }
  return 5;
}

// The frequency of input that keeps value x N / N2 (the oscillator) in its window and
// value / N (the phase detector, in kHz x 1000) in the board's: [max(4850 N / N2, f3min
// N / 1000), min(5670 N / N2, f3max N / 1000)] MHz.
drift_range drift(const ratio& input, const board& b, std::uint64_t n2, std::uint64_t n) {
  const ratio f3_min = ratio_of(b.f3_min_khz);
  ratio low{u128{WINDOW_MIN_MHZ * n}, u128{n2}};
  ratio high{u128{WINDOW_MAX_MHZ * n}, u128{n2}};
  const ratio by_min{f3_min.num * n, f3_min.den * KHZ_PER_MHZ};
  if (compare(by_min, low) > 0) low = by_min;
  if (b.f3_max_khz.given()) {
    const ratio f3_max = ratio_of(b.f3_max_khz);
    const ratio by_max{f3_max.num * n, f3_max.den * KHZ_PER_MHZ};
    if (compare(by_max, high) < 0) high = by_max;
  }
  drift_range r{};
  r.empty = compare(low, high) > 0;
  r.low_mhz = nearest(low);
  r.high_mhz = nearest(high);
  r.low_ppm = ppm_from(low, input);
  r.high_ppm = ppm_from(high, input);
  return r;
}

}  // namespace

drift_range input_drift(const exact_mhz& input, const board& b, std::uint64_t n2,
                        std::uint64_t n3) {
  return drift(ratio_of(input), b, n2, n3);
}

checked_set check_dividers(const exact_mhz& requested, const board& b, const typed_dividers& d) {
  checked_set c{};
  const ratio f = ratio_of(requested);
  const ratio in1 = ratio_of(or_requested(b.input1_mhz, requested));
  const ratio out2 = ratio_of(or_requested(b.output2_mhz, requested));
  const ratio reference = ratio_of(b.reference_mhz);
  const std::uint64_t n1 = std::uint64_t{d.N1_HS} * d.NC1_LS;
  const std::uint64_t n2 = std::uint64_t{d.N2_HS} * d.N2_LS;

  // The registers' ranges, and N1 and N2 where given.
  if (d.N1_HS < FIRST_N1_HIGH_SPEED || d.N1_HS > LAST_N1_HIGH_SPEED) c.broken |= PLLCFG_RULE_N1_HS;
  if (!is_one_or_even(d.NC1_LS, LAST_NC1_LOW_SPEED)) c.broken |= PLLCFG_RULE_NC1_LS;
  // Output 2's own divider and frequency only where they may differ from output 1's,
  // whose rules already say the rest.
  const bool own_output2 = d.NC2_LS != d.NC1_LS || b.output2_mhz.given();
  if (own_output2 && !is_one_or_even(d.NC2_LS, LAST_NC1_LOW_SPEED)) {
    c.broken |= PLLCFG_RULE_NC2_LS;
  }
  if (d.N2_HS < FIRST_N2_HIGH_SPEED || d.N2_HS > LAST_N2_HIGH_SPEED) c.broken |= PLLCFG_RULE_N2_HS;
  if (d.N2_LS % 2 != 0 || d.N2_LS > LAST_N2_LOW_SPEED) c.broken |= PLLCFG_RULE_N2_LS;
  if (d.N1 != 0 && d.N1 != n1) c.broken |= PLLCFG_RULE_N1;
  if (d.N2 != 0 && d.N2 != n2) c.broken |= PLLCFG_RULE_N2;

  // fosc = in1 x N2 / N31, in its window.
  const ratio fosc{in1.num * n2, in1.den * d.N31};
  if (compare(fosc, {u128{WINDOW_MIN_MHZ}, u128{1}}) < 0 ||
      compare(fosc, {u128{WINDOW_MAX_MHZ}, u128{1}}) > 0) {
    c.broken |= PLLCFG_RULE_FOSC;
  }
  // Each phase detector, value / N x 1000 kHz, in the window.
  const ratio f3_min = ratio_of(b.f3_min_khz);
  const auto outside = [&](const ratio& value, std::uint64_t n) {
    const ratio f3{value.num * KHZ_PER_MHZ, value.den * n};
    if (compare(f3, f3_min) < 0) return true;
    return b.f3_max_khz.given() && compare(f3, ratio_of(b.f3_max_khz)) > 0;
  };
  if (outside(in1, d.N31)) c.broken |= PLLCFG_RULE_F3;
  if (outside(reference, d.N32)) c.broken |= PLLCFG_RULE_F3_INPUT2;
  // The outputs, fosc / (N1_HS x NC_LS), exactly at their frequencies.
  const auto output = [&](std::uint64_t divider, const ratio& wanted, double& mhz) {
    // fosc's numerator below 2^95, its denominator x the divider below 2^125.
    const u256 num{fosc.num};
    const u256 den = multiply(fosc.den, u128{divider});
    mhz = nearest(num, den);
    return multiply(fosc.num, wanted.den) == multiply(wanted.num, fosc.den) * divider;
  };
  if (!output(n1, f, c.output1_mhz)) c.broken |= PLLCFG_RULE_OUTPUT1;
  if (!output(std::uint64_t{d.N1_HS} * d.NC2_LS, out2, c.output2_mhz) && own_output2) {
    c.broken |= PLLCFG_RULE_OUTPUT2;
  }

  c.fosc = nearest(fosc);
  c.f3 = nearest_double(in1.num * KHZ_PER_MHZ, in1.den * d.N31);
  c.lbw = nearest_double(in1.num * (KHZ_PER_MHZ / 25), in1.den * d.N31);
  c.f3_input2 = nearest_double(reference.num * KHZ_PER_MHZ, reference.den * d.N32);
  // |reference x N31 / N32 - in1| / in1 x 10^6: terms below 2^64 x 2^24 x 2^70.
  const u256 out = multiply(reference.num * d.N31, in1.den);
  const u256 want = multiply(in1.num * d.N32, reference.den);
  const u256 apart = out > want ? out - want : want - out;
  c.error_ppm = nearest(apart * PPM, want);
  c.input1 = drift(in1, b, n2, d.N31);
  c.input2 = drift(reference, b, n2, d.N32);
  c.input1_rate_code = rate_code(in1);
  c.input2_rate_code = rate_code(reference);
  return c;
}

}  // namespace pllcfg
