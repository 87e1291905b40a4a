// The best plan against the literal reference, on thousands of frequencies typed as
// decimals; its 128-bit arithmetic against the compiler's own; its doubles against an
// independent correct rounding; and against the register contract's plan.
#include "calculation/best_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "best_reference.h"
#include "calculation/exact_arithmetic.h"
#include "calculation/frequency_check.h"
#include "calculation/nearest_double.h"
#include "calculation/wide_integer.h"

using namespace pllcfg;

namespace {

// The exact frequency of a text, as --best reads it.
exact_mhz exact_of(const std::string& text) {
  const frequency_check check = check_exact_frequency(text);
  EXPECT_EQ(check.status, 0) << text;
  return check.exact;
}

struct best_run {
  int result;
  divider_plan plan{};
  solver_values values{};
};

best_run run_best(const exact_mhz& f, const board& b = DEFAULT_BOARD) {
  best_run run;
  run.result = best_plan(f, b, run.plan, run.values);
  return run;
}

#ifdef PLLCFG_HAVE_INT128
using native = native_u128;

native to_native(const u128& a) { return (native{a.high} << 64) | a.low; }
u128 from_native(native a) {
  return {static_cast<std::uint64_t>(a >> 64), static_cast<std::uint64_t>(a)};
}

TEST(WideInteger, AgreesWithTheCompilersOwn) {
  std::mt19937_64 random(5670);
  for (int n = 0; n < 20000; ++n) {
    // Operands of every size, from a few bits to the whole width.
    const int a_bits = static_cast<int>(random() % 128) + 1,
              b_bits = static_cast<int>(random() % 64) + 1;
    const native a = ((native{random()} << 64) | random()) >> (128 - a_bits);
    const std::uint64_t b = random() >> (64 - b_bits);
    SCOPED_TRACE(testing::Message() << a_bits << "-bit by " << b_bits << "-bit, case " << n);
    if (b != 0) {
      const u128_division d = divide(from_native(a), u128{b});
      EXPECT_EQ(to_native(d.quotient), a / b);
      EXPECT_EQ(to_native(d.remainder), a % b);
      const native wide_b = a >> (random() % 128);
      if (wide_b != 0) {
        const u128_division w = divide(from_native(a), from_native(wide_b));
        EXPECT_EQ(to_native(w.quotient), a / wide_b);
        EXPECT_EQ(to_native(w.remainder), a % wide_b);
      }
    }
    if (a_bits + b_bits <= 128) {
      EXPECT_EQ(to_native(from_native(a) * b), a * b);
    }
    const native c = a >> 1, d = (a >> 2) + 1;
    EXPECT_EQ(to_native(from_native(c) + from_native(d)), c + d);
    EXPECT_EQ(to_native(from_native(a) - from_native(a >> 3)), a - (a >> 3));
    EXPECT_EQ(from_native(c) < from_native(d), c < d);
    int bits = 0;
    for (native v = a; v != 0; v >>= 1) ++bits;
    EXPECT_EQ(bit_length(from_native(a)), bits);
  }
}

TEST(NearestDouble, RoundsOnceAndCorrectly) {
  // Ties go to the even neighbour; anything past a tie goes up.
  constexpr native TWO_53 = native{1} << 53;
  static const struct {
    native numerator, denominator;
    double expected;
  } cases[] = {
      {TWO_53 + 1, 1, 9007199254740992.0},
      {TWO_53 + 3, 1, 9007199254740996.0},
      {2 * TWO_53 + 3, 2, 9007199254740992.0 + 2.0},
      {(TWO_53 + 1) * 1000 + 1, 1000, 9007199254740994.0},
      {1, 3, 1.0 / 3.0},
      {813, 100, 8.13},
      {5670, 1, 5670.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(double_bits(nearest_double(from_native(c.numerator), from_native(c.denominator))),
              double_bits(c.expected))
        << static_cast<double>(c.numerator) << " / " << static_cast<double>(c.denominator);
  }
  // Ratios of the sizes the plan prints, from 10^-21 to 10^4.
  std::mt19937_64 random(4850);
  for (int n = 0; n < 20000; ++n) {
    const native den = (native{random()} << (random() % 24)) | 1;
    const native num = den / (native{1} << (random() % 60)) * (random() % 4096 + 1) + random() % 7;
    if (num == 0) continue;
    EXPECT_EQ(double_bits(nearest_double(from_native(num), from_native(den))),
              double_bits(reference_nearest_double(num, den)))
        << static_cast<double>(num) << " / " << static_cast<double>(den);
  }
}

// The library's board and the reference's, from the same decimals.
struct decimal {
  std::uint64_t digits;
  int decimals;
};
struct board_case {
  decimal reference, f3_min, f3_max;
  decimal input1 = {0, 0}, output2 = {0, 0};  // at F
};
constexpr board_case DEFAULTS{{114285, 3}, {2, 0}, {0, 0}};

exact_mhz exact_of(const decimal& d) { return exact_mhz::decimal(d.digits, d.decimals); }

board board_of(const board_case& on) {
  return {exact_of(on.reference), exact_of(on.f3_min),  exact_of(on.f3_max),
          exact_of(on.input1),    exact_of(on.output2), {}};
}

reference_value reference_value_of(const exact_mhz& v) {
  return {to_native(v.num()), to_native(v.den())};
}

reference_board reference_board_of(const board& on) {
  return {reference_value_of(on.reference_mhz), reference_value_of(on.f3_min_khz),
          reference_value_of(on.f3_max_khz),    reference_value_of(on.input1_mhz),
          reference_value_of(on.output2_mhz),   reference_value_of(on.tolerance_ppm)};
}

std::string board_text(const board_case& on) {
  return (testing::Message() << "reference " << on.reference.digits << "e-" << on.reference.decimals
                             << " MHz, f3 from " << on.f3_min.digits << "e-" << on.f3_min.decimals
                             << " to " << on.f3_max.digits << "e-" << on.f3_max.decimals << " kHz"
                             << ", input 1 " << on.input1.digits << "e-" << on.input1.decimals
                             << ", output 2 " << on.output2.digits << "e-" << on.output2.decimals)
      .GetString();
}

// Every divider and double of a plan against the reference's set.
void expect_plan_is(const divider_plan& plan, const solver_values& values,
                    const reference_best& slow) {
  EXPECT_EQ(plan.N1_HS, slow.n1_hs);
  EXPECT_EQ(plan.NC1_LS, slow.nc1_ls);
  EXPECT_EQ(plan.N1, slow.n1_hs * slow.nc1_ls);
  EXPECT_EQ(plan.N2_HS, slow.n2_hs);
  EXPECT_EQ(plan.N2_LS, slow.n2_ls);
  EXPECT_EQ(plan.N2, slow.n2_hs * slow.n2_ls);
  EXPECT_EQ(plan.N31, slow.n31);
  EXPECT_EQ(plan.N32, slow.n32);
  EXPECT_EQ(plan.N33, slow.n31);
  EXPECT_EQ(plan.N34, slow.n31);
  EXPECT_EQ(plan.NC_LS_out[0], slow.nc1_ls);
  EXPECT_EQ(plan.NC_LS_out[1], slow.nc2_ls);
  EXPECT_EQ(plan.NC_LS_out[2], slow.nc1_ls);
  auto nearest = [](const native(&ratio)[2]) {
    return double_bits(reference_nearest_double(ratio[0], ratio[1]));
  };
  EXPECT_EQ(double_bits(values.fosc), nearest(slow.fosc));
  EXPECT_EQ(double_bits(values.f3), nearest(slow.f3));
  EXPECT_EQ(double_bits(values.lbw), nearest(slow.lbw));
  EXPECT_EQ(double_bits(values.error_ppm), nearest(slow.error_ppm));
  // Within a tolerance, each output's signed error.
  const auto signed_nearest = [](const native(&ratio)[2], bool below) {
    return double_bits(below ? -reference_nearest_double(ratio[0], ratio[1])
                             : reference_nearest_double(ratio[0], ratio[1]));
  };
  if (slow.output1_error_ppm[1] != 0) {
    EXPECT_EQ(double_bits(values.output1_error_ppm),
              signed_nearest(slow.output1_error_ppm, slow.output1_below));
    EXPECT_EQ(double_bits(values.output2_error_ppm),
              signed_nearest(slow.output2_error_ppm, slow.output2_below));
  } else {
    EXPECT_EQ(values.output1_error_ppm, 0.0);
    EXPECT_EQ(values.output2_error_ppm, 0.0);
  }
}

// The best plan for `text` (a plain decimal or a ratio) on `b` against the reference's.
void expect_same_as_reference(const std::string& text, const board& b, const std::string& named) {
  SCOPED_TRACE("argument " + text + ", " + named);
  const exact_mhz f = exact_of(text);
  const best_run fast = run_best(f, b);
  const reference_best slow = reference_best_plan(reference_value_of(f), reference_board_of(b));
  ASSERT_EQ(fast.result == 0, slow.found);
  if (!slow.found) {
    EXPECT_EQ(fast.plan.N2, NO_N2);
    return;
  }
  if (b == DEFAULT_BOARD) {
    // f3 >= 2 kHz on both inputs: N31 <= 500 x F and N32 <= 57,142.
    EXPECT_LE(native{fast.plan.N31} * 2 * to_native(f.den()), to_native(f.num()) * 1000);
    EXPECT_LE(fast.plan.N32, 57142u);
  }
  expect_plan_is(fast.plan, fast.values, slow);
  EXPECT_EQ(double_bits(fast.plan.out_freq[0]),
            double_bits(reference_nearest_double(to_native(f.num()), to_native(f.den()))));
}
void expect_same_as_reference(const std::string& text, const board_case& on = DEFAULTS) {
  expect_same_as_reference(text, board_of(on), board_text(on));
}

// The trade-off against the reference's, set for set; its last set is the best plan.
// Returns its length.
std::size_t expect_trade_off_as_reference(const std::string& text, const board& b,
                                          const std::string& named) {
  SCOPED_TRACE("argument " + text + ", " + named);
  const exact_mhz f = exact_of(text);
  const std::vector<reference_best> slow =
      reference_trade_off(reference_value_of(f), reference_board_of(b));
  std::vector<trade_off_set> sets;
  const std::size_t count = walk_trade_off(
      f, b,
      [](void* found, const trade_off_set& set) {
        static_cast<std::vector<trade_off_set>*>(found)->push_back(set);
      },
      &sets);
  std::reverse(sets.begin(), sets.end());  // highest f3 first
  EXPECT_EQ(count, sets.size());
  EXPECT_EQ(count, slow.size());
  if (count != slow.size()) return count;
  // Every set's dividers; of a long front, the doubles of every 61st set and the last
  // (each exact rounding is checked through a 200-digit expansion: costly a set).
  for (std::size_t k = 0; k < count; ++k) {
    SCOPED_TRACE(testing::Message() << "set " << k << " of " << count);
    if (count > 1000 && k % 61 != 0 && k + 1 != count) {
      EXPECT_EQ(sets[k].n31, slow[k].n31);
      EXPECT_EQ(sets[k].n32, slow[k].n32);
      continue;
    }
    divider_plan plan{};
    solver_values values{};
    plan_of_set(f, b, sets[k], plan, values);
    expect_plan_is(plan, values, slow[k]);
  }
  const best_run best = run_best(f, b);
  EXPECT_EQ(best.result == 0, count > 0);
  if (count > 0) {
    EXPECT_EQ(best.plan.N31, sets[count - 1].n31);
    EXPECT_EQ(best.plan.N32, sets[count - 1].n32);
  }
  return count;
}
std::size_t expect_trade_off_as_reference(const std::string& text, const board_case& on) {
  return expect_trade_off_as_reference(text, board_of(on), board_text(on));
}

// Texts of `significant` digits for numerator / denominator: just below and just above.
std::vector<std::string> texts_around(native numerator, native denominator, int significant) {
  int decimals = significant - 1;  // for a value in [1, 10)
  for (native v = numerator / denominator; v >= 10; v /= 10) --decimals;
  for (native scaled = numerator * 10; scaled < denominator; scaled *= 10) ++decimals;
  native power = 1;
  for (int k = 0; k < decimals; ++k) power *= 10;
  const native below = numerator * power / denominator;
  std::vector<std::string> texts;
  for (native v : {below, below + 1}) {
    std::string digits;
    for (native w = v; w != 0 || static_cast<int>(digits.size()) <= decimals; w /= 10) {
      digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(w % 10)));
    }
    digits.insert(digits.end() - decimals, '.');
    texts.push_back(digits);
  }
  return texts;
}

std::string with_decimals(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::vector<std::string> differential_frequencies() {
  std::vector<std::string> f = {
      "808", "8.13", "100", "27", "155.52", "622.08", "19.44", "228.5666", "0.008", "0.0131",
      "0.0095", "0.02", "440.9", "441", "472.5", "472.50000000000001", "945", "808.0000",
      // Exponent forms, and the shortest texts of doubles.
      "813e-2", "0.0813E+2", "8.13e0", "1e2", "80.8e1", "8e-3", "155.52000427246094",
      "0.0080000003799796104", "761.89953613281250", "114.285", "57.1425", "0.1142850",
      "114.3049999375", "0.0199999375"};
  std::mt19937_64 random(114285);
  std::uniform_real_distribution<double> logarithmic(std::log(0.008), std::log(808.0));
  std::uniform_real_distribution<double> linear(0.008, 808.0);
  for (int n = 0; n < 1000; ++n) f.push_back(with_decimals(std::exp(logarithmic(random)), 6));
  for (int n = 0; n < 300; ++n) f.push_back(with_decimals(linear(random), 4));
  for (int n = 0; n < 300; ++n) f.push_back(with_decimals(0.008 + 0.012 * (n / 300.0), 7));
  // 16 and 17 significant digits, and either side of the oscillator window's edges
  // for many N1: fosc exactly on an edge, and just past it.
  std::uniform_int_distribution<std::uint64_t> seventeen(10000000000000000u, 99999999999999999u);
  for (int n = 0; n < 150; ++n) {
    const std::uint64_t digits = seventeen(random);
    for (const std::string& t : texts_around(
             digits, native{100000000000000u} * static_cast<unsigned>(1 + n % 2000), 17 - n % 2)) {
      f.push_back(t);
    }
  }
  for (native n1 = 7; n1 < 700000; n1 = n1 * 5 / 4 + 1) {
    for (native edge : {native{4850}, native{5670}}) {
      if (edge % n1 == 0) f.push_back(std::to_string(static_cast<unsigned>(edge / n1)));
      for (const std::string& t : texts_around(edge, n1, 17)) f.push_back(t);
    }
  }
  return f;
}

TEST(BestPlan, MatchesTheExhaustiveReference) {
  for (const std::string& text : differential_frequencies()) {
    const frequency_check check = check_exact_frequency(text);
    if (check.status != 0) continue;  // an edge text past 0.008 or 808
    expect_same_as_reference(text);
  }
}

// On other boards: references from 8 kHz to the top of the range, windows narrow and
// wide, with a maximum (which bounds N31 and N32 from below, where the nearest-fraction
// descent alone is not enough) and without, a window of one f3, windows that hold no
// plan; and random boards and frequencies.
TEST(BestPlan, OnAnyBoardMatchesTheExhaustiveReference) {
  static const board_case boards[] = {
      {{25, 0}, {2, 0}, {0, 0}},         {{3888, 2}, {2, 0}, {0, 0}},
      {{125, 0}, {2, 0}, {0, 0}},        {{15625, 2}, {2, 0}, {0, 0}},
      {{8, 3}, {2, 0}, {0, 0}},          {{808, 0}, {2, 0}, {0, 0}},
      {{114285, 3}, {100, 0}, {200, 0}}, {{114285, 3}, {2, 0}, {5, 0}},
      {{25, 0}, {1000, 0}, {0, 0}},      {{25, 0}, {15, 0}, {15, 0}},
      {{125, 0}, {150, 0}, {1501, 1}},   {{1944, 2}, {2, 0}, {2, 0}},
      {{114285, 3}, {5000, 0}, {0, 0}},  {{10000001, 6}, {333333, 3}, {333334, 3}},
      {{808, 0}, {2, 0}, {20, 0}},       {{8, 3}, {2, 0}, {4, 0}},
      {{62208, 2}, {8, 0}, {100000, 0}}, {{114285, 3}, {2000, 0}, {808000, 0}},
  };
  static const char* const frequencies[] = {"8.13",   "155.52",     "0.0131", "808",   "0.008",
                                            "27",     "622.08",     "100",    "440.9", "19.44",
                                            "0.0095", "500.000001", "25",     "0.5"};
  for (const board_case& b : boards) {
    for (const char* text : frequencies) expect_same_as_reference(text, b);
  }
  // Where the walk through S meets so many members that it gives up for the narrower
  // range: x near a fraction of small terms, a narrow window of low f3.
  expect_same_as_reference("655.060845", {{6549859, 4}, {438, 2}, {4403, 3}});
  expect_same_as_reference("562.135221", {{4216032, 4}, {4906, 3}, {5359, 3}});
  // A maximum that is no whole multiple: 100 MHz / 4999.9995 kHz is just above 20, so
  // N32 = 20 (and N31 = 10 for 50 MHz) would put f3 just above the window.
  expect_same_as_reference("50", {{100, 0}, {2, 0}, {49999995, 4}});
  expect_same_as_reference("49.999999", {{100, 0}, {2, 0}, {49999995, 4}});
  // Ties: x = 1/2 exactly, reached by every multiple in a wide window (the smallest N31
  // wins); and x = 1.5 with only 1/1 and 2/1 in the window, equally far on either side.
  expect_same_as_reference("8.13", {{1626, 2}, {2, 0}, {1000, 0}});
  expect_same_as_reference("1.5", {{1, 0}, {700, 0}, {1500, 0}});
  std::mt19937_64 random(38880);
  std::uniform_real_distribution<double> logarithmic(std::log(0.008), std::log(808.0));
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int n = 0; n < 300; ++n) {
    const std::string text = with_decimals(std::exp(logarithmic(random)), 6);
    // A reference of 6 significant digits or fewer.
    const double reference = n % 3 == 0 ? std::stod(text) * (1 + 0.001 * unit(random)) *
                                              (1 + static_cast<int>(unit(random) * 3))
                                        : std::exp(logarithmic(random));
    int decimals = 5;
    for (double r = reference; r >= 10 && decimals > 0; r /= 10) --decimals;
    const decimal ref{static_cast<std::uint64_t>(std::llround(reference * std::pow(10, decimals))),
                      decimals};
    if (static_cast<double>(ref.digits) < 8 * std::pow(10, decimals - 3) || reference > 808)
      continue;
    // A floor from 2 kHz to 2 MHz, and a ceiling 0 to 300 % above it, or none.
    // Every third: x near a fraction of small terms and a narrow window of low f3, where
    // the walk through S is long.
    const bool hard = n % 3 == 0;
    const double floor_khz =
        hard ? 2 + 8 * unit(random) : 2 * std::exp(unit(random) * std::log(1000.0));
    const double ceiling_khz =
        floor_khz * (1 + (hard ? 0.1 * unit(random) : 3 * std::pow(unit(random), 3)));
    const decimal f3_min{static_cast<std::uint64_t>(std::llround(floor_khz * 1000)), 3};
    const decimal f3_max{
        n % 4 == 0 ? 0 : static_cast<std::uint64_t>(std::llround(ceiling_khz * 1000)), 3};
    expect_same_as_reference(text, {ref, f3_min, f3_max});
  }
}

// Input 1 and output 2 at the user's own frequencies, the plan and the trade-off: the
// translations boards make (125 or 25 MHz in and 156.25 out; 19.44 in and 155.52 out;
// 156.25 in and 161.1328125 out for 64b/66b; 238 in and 255 out for FEC), output 2 at
// F / 2 and at 125 MHz beside 156.25, with windows; boards with no valid set (an output
// 2 that no N1 divides, an input 1 that no N1 x N31 locks, an input 1 locked only by
// N31 outside the window); and random ones.
// Frequencies written as ratios, F and the board's: the rates no decimal writes, as
// video's 1000/1001 and telecom's 255/237, against the reference on their exact values.
TEST(BestPlan, RatiosMatchTheExhaustiveReference) {
  static const struct {
    const char* text;
    const char* reference;  // nullptr: the default
    const char* input1;
    const char* output2;
    bool solved;
  } cases[] = {
      // 148.5 / 1.001 from 27 MHz: input 1 locks for N31 a multiple of 91 (its rounded
      // decimal, 148.351648, needs a multiple of 843,750: no plan).
      {"148.5/1.001", nullptr, "27", nullptr, true},
      {"148.351648", nullptr, "27", nullptr, false},
      {"74.25/1.001", "27", "27", nullptr, true},
      {"148.5/1.001", nullptr, "27", "74.25/1.001", true},
      {"9953.28*255/237/16", nullptr, "155.52", nullptr, true},
      {"156.25*66/64", "25", "156.25", nullptr, true},
      {"500/3", "100/3", nullptr, nullptr, true},
      {"8.13", "114.285/1.001", nullptr, nullptr, true},
      {"27", nullptr, "148.5/1.001", nullptr, true},
      // F / out2 = 91 / 500: NC1_LS a multiple of 1000, far past fosc's window at 27 MHz.
      {"27", nullptr, "148.5/1.001", "148.5/1.001", false},
  };
  for (const auto& c : cases) {
    pllcfg_board texts{sizeof texts,
                       c.reference,
                       c.reference ? std::strlen(c.reference) : 0,
                       nullptr,
                       0,
                       nullptr,
                       0,
                       c.input1,
                       c.input1 ? std::strlen(c.input1) : 0,
                       c.output2,
                       c.output2 ? std::strlen(c.output2) : 0,
                       nullptr,
                       0};
    const board_check on = check_board(texts, PLLCFG_PLAN_BEST);
    ASSERT_EQ(on.status, PLLCFG_OK) << c.text;
    const std::string named = std::string("reference ") + (c.reference ? c.reference : "114.285") +
                              ", input 1 " + (c.input1 ? c.input1 : "F") + ", output 2 " +
                              (c.output2 ? c.output2 : "F");
    expect_same_as_reference(c.text, on.exact, named);
    EXPECT_EQ(run_best(exact_of(c.text), on.exact).result == 0, c.solved)
        << c.text << ", " << named;
    expect_trade_off_as_reference(c.text, on.exact, named);
  }
}

// The board of texts, as the program reads its options; nullptr for a default.
struct board_texts {
  const char *reference, *f3_min, *f3_max, *input1, *output2, *tolerance;
};
board board_from(const board_texts& t, std::string& named) {
  const auto part = [](const char* text) { return text ? std::strlen(text) : 0; };
  const pllcfg_board texts{sizeof texts,     t.reference, part(t.reference), t.f3_min,
                           part(t.f3_min),   t.f3_max,    part(t.f3_max),    t.input1,
                           part(t.input1),   t.output2,   part(t.output2),   t.tolerance,
                           part(t.tolerance)};
  const board_check on = check_board(texts, PLLCFG_PLAN_BEST);
  EXPECT_EQ(on.status, PLLCFG_OK);
  const auto shown = [](const char* text) { return text ? text : "-"; };
  named = std::string("--ref ") + shown(t.reference) + " --f3-min " + shown(t.f3_min) +
          " --f3-max " + shown(t.f3_max) + " --in1 " + shown(t.input1) + " --out2 " +
          shown(t.output2) + " --tolerance " + shown(t.tolerance);
  return on.exact;
}

TEST(BestPlan, TolerancesMatchTheExhaustiveReference) {
  static const struct {
    const char* text;
    board_texts on;
    bool solved;
  } cases[] = {
      // Video's 1000/1001 rate typed rounded, from 27 MHz: no exact plan; within 0.01 ppm
      // the ratio's own N31 = 8463 (0.0024 ppm off), wider tolerances lower f3 errors.
      {"148.351648", {nullptr, "3", "3.3", "27", nullptr, "0.001"}, false},
      {"148.351648", {nullptr, "3", "3.3", "27", nullptr, "0.01"}, true},
      {"148.351648", {nullptr, "50", "60", "27", nullptr, "1"}, true},
      {"148.351648", {nullptr, "50", "60", "27", nullptr, "100"}, true},
      {"148.5/1.001", {nullptr, "20", "30", "27", nullptr, "0.5"}, true},
      // Telecom's 255/237 typed rounded, from 155.52 MHz.
      {"669.326582", {"25", "500", "1000", "155.52", nullptr, "0.1"}, true},
      {"669.326582", {nullptr, "300", "700", "155.52", nullptr, "0.001"}, true},
      // Output 2 within the tolerance of its own frequency, and not.
      {"156.25", {nullptr, "100", "200", "25", "78.12501", "1"}, true},
      {"156.25", {nullptr, "100", "200", "25", "78.12501", "0.1"}, false},
      {"156.25", {nullptr, "100", "200", "25", "125.0001", "1"}, false},
      {"161.1328125", {"25", "100", "300", "156.25", "100.00001", "0.2"}, false},
      {"0.5", {"10", "500", "520", "10", "0.2500001", "1"}, true},
      // Low F, past the pairs that are visited one by one (the box searches): T1's 1.544
      // MHz, 32.768 kHz, 8 kHz.
      {"1.544", {nullptr, "100", "110", "19.44", nullptr, "0.02"}, true},
      {"1.544", {nullptr, "100", "110", "19.44", nullptr, "3"}, true},
      {"0.032768", {nullptr, "1000", "1010", "10", nullptr, "10"}, true},
      {"0.008", {"100", "900", "1000", "27", nullptr, "0.3"}, true},
      // Exact already: the tolerance keeps the exact plan's input dividers.
      {"8.13", {nullptr, "10", "20", nullptr, nullptr, "5"}, true},
  };
  for (const auto& c : cases) {
    std::string named;
    const board b = board_from(c.on, named);
    expect_same_as_reference(c.text, b, named);
    EXPECT_EQ(run_best(exact_of(c.text), b).result == 0, c.solved) << c.text << ", " << named;
    expect_trade_off_as_reference(c.text, b, named);
  }
}

// Random boards: F, input 1 and output 2 of six decimals (output 2 beside F x 2^k within
// the tolerance or a little past it), a narrow window, tolerances from 0.001 to 100 ppm.
// (Apart from the named boards above: too slow for the emulated targets, like the other
// random boards' comparisons.)
TEST(BestPlan, AnyToleranceBoardMatchesTheExhaustiveReference) {
  std::mt19937_64 random(5670);
  int solved = 0;
  for (int n = 0; n < 120; ++n) {
    const auto decimal_text = [&random](double low, double high) {
      const double value =
          low * std::pow(high / low, static_cast<double>(random() % 1000000) / 1e6);
      char text[32];
      std::snprintf(text, sizeof text, "%.6f", value);
      return std::string(text);
    };
    const std::string f = decimal_text(0.05, 800), in1 = decimal_text(5, 800);
    std::string out2;
    if (n % 3 == 0) {
      const double ratio = std::ldexp(1.0, static_cast<int>(random() % 5) - 2);
      const double off = 1 + (static_cast<double>(random() % 2001) - 1000) * 1e-9;
      char text[32];
      std::snprintf(text, sizeof text, "%.6f", std::stod(f) * ratio * off);
      out2 = std::stod(text) >= 0.008 && std::stod(text) <= 808 ? text : "";
    }
    const char* tolerances[] = {"0.001", "0.01", "0.05", "0.3", "1", "4.6", "20", "100"};
    const std::string tolerance = tolerances[random() % 8];
    const double in1_mhz = std::stod(in1);
    // A window of 10 to 40 N31 at an f3 from 20 kHz to 2 MHz.
    const double f3 = std::min(
        2000.0, std::max(20.0, in1_mhz * 1000 / static_cast<double>(50 + random() % 3000)));
    char low[32], high[32];
    std::snprintf(low, sizeof low, "%.3f", f3);
    std::snprintf(high, sizeof high, "%.3f",
                  f3 * (1.05 + static_cast<double>(random() % 30) / 100));
    std::string named;
    const board b = board_from(
        {nullptr, low, high, in1.c_str(), out2.empty() ? nullptr : out2.c_str(), tolerance.c_str()},
        named);
    expect_same_as_reference(f, b, named);
    expect_trade_off_as_reference(f, b, named);
    solved += run_best(exact_of(f), b).result == 0 ? 1 : 0;
  }
  // Both kinds are among them.
  EXPECT_GT(solved, 30);
  EXPECT_LT(solved, 110);
}

TEST(BestPlan, TranslationsMatchTheExhaustiveReference) {
  constexpr decimal REF{114285, 3}, FLOOR{2, 0}, NONE{0, 0}, AT_F{0, 0};
  static const struct {
    const char* text;
    board_case on;
    bool solved;
  } cases[] = {
      {"156.25", {REF, FLOOR, NONE, {125, 0}}, true},
      {"156.25", {{25, 0}, FLOOR, NONE, {25, 0}}, true},
      {"156.25", {{25, 0}, {100, 0}, {1000, 0}, {125, 0}}, true},
      {"155.52", {{1944, 2}, FLOOR, NONE, {1944, 2}}, true},
      {"155.52", {{25, 0}, {8, 0}, {2000, 0}, {1944, 2}}, true},
      {"161.1328125", {{15625, 2}, FLOOR, NONE, {15625, 2}}, true},
      {"161.1328125", {REF, {50, 0}, {800, 0}, {15625, 2}}, true},
      {"255", {{238, 0}, FLOOR, NONE, {238, 0}}, true},
      {"25.5", {{10, 0}, FLOOR, NONE, {238, 1}}, true},
      {"156.25", {REF, FLOOR, NONE, AT_F, {78125, 3}}, true},
      {"156.25", {REF, FLOOR, NONE, AT_F, {15625, 3}}, true},
      // Output 2 at 2F: only NC1_LS = 2 with NC2_LS = 1 fits (N1_HS = 9, fosc 5400).
      {"300", {REF, FLOOR, NONE, AT_F, {600, 0}}, true},
      {"622.08", {{1944, 2}, FLOOR, NONE, {1944, 2}, {15552, 2}}, true},
      {"0.5", {{1, 0}, FLOOR, NONE, {3, 0}, {25, 2}}, true},
      // No N1 divides output 2: 125 MHz beside 156.25 needs NC2_LS = NC1_LS x 5 / 4, odd
      // for every NC1_LS in the window; 156.25 beside 161.1328125, NC1_LS a multiple of 64.
      {"156.25", {REF, FLOOR, NONE, AT_F, {125, 0}}, false},
      {"156.25", {{25, 0}, FLOOR, NONE, {25, 0}, {125, 0}}, false},
      {"161.1328125", {{15625, 2}, FLOOR, NONE, {15625, 2}, {15625, 2}}, false},
      // 156.25 / 100.1 = 3125 / 2002: input 1 locks only for N31 a multiple of 1001,
      // first at exactly 100 kHz; and none with f3 from 101 kHz.
      {"156.25", {REF, {100, 0}, NONE, {1001, 1}}, true},
      {"156.25", {REF, {101, 0}, NONE, {1001, 1}}, false},
      // b = 125,000,100 / gcd: no N1 x N31 of any window is a multiple of it.
      {"156.25", {REF, FLOOR, NONE, {1250001, 4}}, false},
  };
  for (const auto& c : cases) {
    expect_same_as_reference(c.text, c.on);
    const best_run run = run_best(exact_of(c.text), board_of(c.on));
    EXPECT_EQ(run.result == 0, c.solved) << c.text << ", " << board_text(c.on);
    expect_trade_off_as_reference(c.text, c.on);
  }
  // Random boards: input 1 from a list of usual clocks or near F x u / v, output 2 at F,
  // F x u / v or a usual clock; windows from the default to narrow ones.
  static const decimal clocks[] = {{25, 0},   {125, 0},   {1944, 2}, {15625, 2}, {10, 0},
                                   {3888, 2}, {15552, 2}, {100, 0},  {27, 0},    {50, 0}};
  std::mt19937_64 random(15625);
  std::uniform_real_distribution<double> logarithmic(std::log(1.0), std::log(808.0));
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int n = 0; n < 160; ++n) {
    const std::string text = n % 2 == 0 ? with_decimals(std::exp(logarithmic(random)), 3)
                                        : with_decimals(std::exp(logarithmic(random)), 6);
    const double f = std::stod(text);
    // F x u / v, kept only where it is an exact decimal of at most six places.
    auto near_ratio = [&](decimal fallback) {
      const int u = 1 + static_cast<int>(unit(random) * 8),
                v = 1 + static_cast<int>(unit(random) * 8);
      const double value = f * u / v;
      const auto digits = static_cast<std::uint64_t>(std::llround(value * 1e6));
      const auto f_digits = static_cast<std::uint64_t>(std::llround(f * 1e6));
      if (value < 0.008 || value > 808 ||
          digits * static_cast<unsigned>(v) != f_digits * static_cast<unsigned>(u)) {
        return fallback;
      }
      return decimal{digits, 6};
    };
    const decimal clock = clocks[n % 10];
    const decimal input1 = n % 3 == 0 ? clock : near_ratio(clock);
    const decimal output2 = n % 4 == 0   ? AT_F
                            : n % 4 == 1 ? clocks[(n / 4) % 10]
                                         : near_ratio(AT_F);
    const bool windowed = n % 5 >= 3;
    const double floor_khz = windowed ? 2 * std::exp(unit(random) * std::log(500.0)) : 2;
    const decimal f3_min{static_cast<std::uint64_t>(std::llround(floor_khz * 1000)), 3};
    const decimal f3_max{windowed ? static_cast<std::uint64_t>(
                                        std::llround(floor_khz * (1 + 3 * unit(random)) * 1000))
                                  : 0,
                         3};
    const board_case on{n % 7 == 0 ? clock : REF, f3_min, f3_max, input1, output2};
    expect_same_as_reference(text, on);
    if (n % 4 == 0) expect_trade_off_as_reference(text, on);
  }
}

// The trade-off against the exhaustive walk over every N31: a front of one set (the
// highest f3 already has the lowest error), fronts that reach an error of 0, equal
// errors at different f3 (1/2 exactly, reached by every multiple), windows with a
// maximum, and the long fronts of a reference of a few kHz, where each N31 up to F / 2
// kHz is nearer than the one before.
TEST(TradeOff, MatchesTheExhaustiveReference) {
  static const struct {
    const char* text;
    board_case on;
    std::size_t least, most;  // the length of its front
  } cases[] = {
      {"114.285", DEFAULTS, 1, 1},
      {"8.13", DEFAULTS, 2, 40},
      {"155.52", DEFAULTS, 2, 40},
      {"808", DEFAULTS, 2, 40},
      {"0.008", DEFAULTS, 1, 40},
      // 2 x 114.285 minus 30 ppm: (2t - 1) / t comes nearer for every t up to 16,809.
      {"228.5666", DEFAULTS, 16809, 16809},
      {"440.9", DEFAULTS, 2, 40},
      {"8.13", {{1626, 2}, {2, 0}, {1000, 0}}, 1, 1},
      {"8.13", {{25, 0}, {2, 0}, {0, 0}}, 2, 40},
      {"622.08", {{3888, 2}, {2, 0}, {0, 0}}, 2, 40},
      {"155.52", {{25, 0}, {100, 0}, {200, 0}}, 1, 40},
      {"655.060845", {{6549859, 4}, {438, 2}, {4403, 3}}, 1, 40},
      {"1.5", {{1, 0}, {700, 0}, {1500, 0}}, 1, 2},
      {"8.13", {{114285, 3}, {9000, 0}, {0, 0}}, 0, 0},
      {"27", {{8, 3}, {2, 0}, {0, 0}}, 3000, 3375},
      // Above 472.5 MHz only N1 = 7 fits, and N31 must be even.
      {"808", {{8, 3}, {2, 0}, {0, 0}}, 50500, 50500},
      {"500.000001", {{8, 3}, {2, 0}, {0, 0}}, 62500, 62500},
  };
  for (const auto& c : cases) {
    const std::size_t count = expect_trade_off_as_reference(c.text, c.on);
    EXPECT_GE(count, c.least) << c.text << ", " << board_text(c.on);
    EXPECT_LE(count, c.most) << c.text << ", " << board_text(c.on);
  }
  // Random boards, as for the best plan, and random frequencies on the default board.
  std::mt19937_64 random(27);
  std::uniform_real_distribution<double> logarithmic(std::log(0.008), std::log(808.0));
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int n = 0; n < 60; ++n) {
    const std::string text = with_decimals(std::exp(logarithmic(random)), 6);
    if (n % 2 == 0) {
      expect_trade_off_as_reference(text, DEFAULTS);
      continue;
    }
    const auto reference_digits =
        static_cast<std::uint64_t>(std::llround(std::exp(logarithmic(random)) * 1000));
    const double floor_khz = 2 * std::exp(unit(random) * std::log(100.0));
    const decimal f3_max{
        n % 3 == 0 ? 0
                   : static_cast<std::uint64_t>(std::llround(floor_khz * (1 + 3 * unit(random)))),
        0};
    expect_trade_off_as_reference(text, {{std::max<std::uint64_t>(reference_digits, 8), 3},
                                         {static_cast<std::uint64_t>(std::llround(floor_khz)), 0},
                                         f3_max});
  }
}

// The register contract's plan for `text`, as the one-argument form reads it; its result.
int contract_plan(const std::string& text, divider_plan& plan) {
  plan.out_freq[0] = check_frequency(text).mhz;
  solver_values values{};
  return plan_setup(plan, values);
}

// The frequencies the register contract's plan cannot solve, at the low end.
TEST(BestPlan, SolvesWhatTheContractCannot) {
  int unsolved = 0;
  for (int n = 0; n < 4000 && unsolved < 12; ++n) {
    const std::string text = with_decimals(0.008 + n * 0.000005, 6);
    divider_plan plan{};
    if (contract_plan(text, plan) == 0) continue;
    ++unsolved;
    expect_same_as_reference(text);
    EXPECT_EQ(run_best(exact_of(text)).result, 0) << text;
  }
  EXPECT_GE(unsolved, 3);
}

// Where the contract's plan is also a valid set for the frequency as typed, the best
// plan's error is not above its error, compared exactly.
TEST(BestPlan, NeverWorseThanTheContractsValidPlan) {
  std::mt19937_64 random(808);
  std::uniform_real_distribution<double> logarithmic(std::log(0.008), std::log(808.0));
  int compared = 0;
  for (int n = 0; n < 1500; ++n) {
    const std::string text = with_decimals(std::exp(logarithmic(random)), 5);
    const exact_mhz f = exact_of(text);
    divider_plan contract{};
    if (contract_plan(text, contract) != 0) continue;
    const native scale = to_native(f.den()), p = to_native(f.num());
    const native n1 = contract.N1, n31 = contract.N31, n32 = contract.N32;
    const bool valid = 4850 * scale <= p * n1 && p * n1 <= 5670 * scale &&
                       n31 * 2 * scale <= 1000 * p && n32 <= 57142 && n31 * n1 == contract.N2;
    if (!valid) continue;
    ++compared;
    const best_run best = run_best(f);
    ASSERT_EQ(best.result, 0) << text;
    auto error = [&](native a, native b) {  // |114285 x scale x a - 1000 x p x b| / b
      const native out = 114285 * scale * a, want = 1000 * p * b;
      return out > want ? out - want : want - out;
    };
    EXPECT_LE(error(best.plan.N31, best.plan.N32) * n32, error(n31, n32) * best.plan.N32) << text;
  }
  EXPECT_GT(compared, 1000);
}
#endif

TEST(BestPlan, KnownPlans) {
  static const struct {
    const char* text;
    std::uint32_t n1, n1_hs, n2_hs, n2_ls, n31, n32;
    double f3, error_ppm;
  } cases[] = {
      // Exactly on the reference's 15 kHz grid: no error, with the highest f3.
      {"8.13", 600, 6, 4, 81300, 542, 7619, 15.0, 0.0},
      {"155.52", 32, 8, 4, 82944, 10368, 7619, 15.0, 0.0},
      // Above 472.5 MHz only NC1_LS = 1 fits: N31 must be even for N1 = 7.
      {"808", 7, 7, 4, 282800, 161600, 22857, 5.0, 0.0},
      {"0.0095", 510528, 6, 4, 127632, 1, 12030, 9.5, 0.0},
      {"228.5666", 22, 11, 5, 295790, 67225, 33613, 3.4000238006693940, 0.00010412857939077032},
      // Exactly halfway between 114.285 x 40007 / 40000 and 114.285 x 22861 / 22857,
      // neighbours among the allowed ratios: the smaller N31 wins the tie.
      {"114.3049999375", 44, 11, 11, 91444, 22861, 22857, 4.9999999972660865, 0.000546782730713214},
      {"0.0199999375", 242506, 11, 4, 242506, 4, 22857, 4.999984375, 3.1250097656555176},
  };
  for (const auto& c : cases) {
    const best_run run = run_best(exact_of(c.text));
    ASSERT_EQ(run.result, 0) << c.text;
    EXPECT_EQ(run.plan.N1, c.n1) << c.text;
    EXPECT_EQ(run.plan.N1_HS, c.n1_hs) << c.text;
    EXPECT_EQ(run.plan.N2_HS, c.n2_hs) << c.text;
    EXPECT_EQ(run.plan.N2_LS, c.n2_ls) << c.text;
    EXPECT_EQ(run.plan.N31, c.n31) << c.text;
    EXPECT_EQ(run.plan.N32, c.n32) << c.text;
    EXPECT_EQ(run.values.f3, c.f3) << c.text;
    EXPECT_EQ(run.values.error_ppm, c.error_ppm) << c.text;
  }
}

}  // namespace
