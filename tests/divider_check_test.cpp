// A divider set checked through the C API: every best plan keeps every rule and checks to
// the same values; a set that breaks a rule names it, one table row a fault; and the
// drift ranges end where the oscillator or a phase detector meets its limit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "pllcfg/pllcfg.h"

namespace {

// A board of texts, the parts not given NULL.
struct board_texts {
  const char* reference = nullptr;
  const char* f3_min = nullptr;
  const char* f3_max = nullptr;
  const char* input1 = nullptr;
  const char* output2 = nullptr;

  pllcfg_board board() const {
    const auto length = [](const char* text) { return text == nullptr ? 0 : std::strlen(text); };
    return {sizeof(pllcfg_board),
            reference,
            length(reference),
            f3_min,
            length(f3_min),
            f3_max,
            length(f3_max),
            input1,
            length(input1),
            output2,
            length(output2),
            nullptr,
            0};
  }
};

pllcfg_result check(const std::string& text, const board_texts& on, const pllcfg_dividers& d) {
  const pllcfg_board board = on.board();
  pllcfg_result r;
  pllcfg_result_init(&r);
  pllcfg_check_dividers(text.data(), text.size(), &board, &d, &r);
  return r;
}

pllcfg_dividers dividers_of(const pllcfg_result& plan) {
  pllcfg_dividers d{};
  d.size = sizeof d;
  d.N1_HS = plan.N1_HS;
  d.NC1_LS = plan.NC1_LS;
  d.NC2_LS = plan.output_low_speed_dividers[1];
  d.N2_HS = plan.N2_HS;
  d.N2_LS = plan.N2_LS;
  d.N31 = plan.N31;
  d.N32 = plan.N32;
  d.N1 = plan.N1;
  d.N2 = plan.N2;
  return d;
}

TEST(DividerCheck, EveryBestPlanKeepsEveryRule) {
  static const struct {
    const char* text;
    board_texts on;
  } named[] = {
      {"8.13", {}},
      {"0.008", {}},
      {"808", {}},
      {"156.25", {nullptr, nullptr, nullptr, "125"}},
      {"155.52", {nullptr, nullptr, nullptr, "19.44", "77.76"}},
      {"161.1328125", {"25", nullptr, "1000", "156.25"}},
      {"155.52", {"38.88", "100", "200"}},
      // Exact ratios, F's and the board's; the stand-in's board (x's terms past 80 bits).
      {"148.5/1.001", {nullptr, nullptr, nullptr, "27"}},
      {"9953.28*255/237/16", {"100/3", nullptr, nullptr, "155.52", "9953.28*255/237/32"}},
      {"99999999999999989/1234567891234567", {"2999999999999999/29999999999999"}},
  };
  std::mt19937_64 random(60);
  int checked = 0;
  const auto expect_holds = [&checked](const std::string& text, const board_texts& on) {
    const pllcfg_board board = on.board();
    pllcfg_result plan;
    pllcfg_result_init(&plan);
    if (pllcfg_solve_board(text.data(), text.size(), PLLCFG_PLAN_BEST, &board, &plan) !=
        PLLCFG_OK) {
      return;
    }
    const pllcfg_result r = check(text, on, dividers_of(plan));
    SCOPED_TRACE(text);
    EXPECT_EQ(r.status, PLLCFG_OK);
    EXPECT_EQ(r.broken_rules, 0u);
    EXPECT_EQ(r.plan, PLLCFG_PLAN_CHECK);
    // Locked to input 1, the set gives what the plan says: fosc = F x N1 exactly.
    EXPECT_EQ(r.fosc_mhz, plan.fosc_mhz);
    EXPECT_EQ(r.f3_khz, plan.f3_khz);
    EXPECT_EQ(r.input2_f3_khz, plan.input2_f3_khz);
    EXPECT_EQ(r.error_ppm, plan.error_ppm);
    EXPECT_EQ(r.output1_actual_mhz, plan.frequency_mhz);
    // Each input's own frequency lies in its range.
    const double in1 = plan.input1_mhz > 0.0 ? plan.input1_mhz : plan.frequency_mhz;
    EXPECT_LE(r.input1_range_mhz[0], in1);
    EXPECT_GE(r.input1_range_mhz[1], in1);
    // (Input 2's need not: its error moves fosc off input 1's, out of the window where
    // that lies at an end.)
    EXPECT_LE(r.input1_range_ppm[0], 0.0);
    EXPECT_GE(r.input1_range_ppm[1], 0.0);
    ++checked;
  };
  for (const auto& c : named) expect_holds(c.text, c.on);
  std::uniform_real_distribution<double> logarithmic(std::log(0.008), std::log(808.0));
  for (int n = 0; n < 150; ++n) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", std::exp(logarithmic(random)));
    char reference[32];
    std::snprintf(reference, sizeof reference, "%.4f", std::exp(logarithmic(random)));
    expect_holds(text, n % 2 == 0 ? board_texts{} : board_texts{reference});
  }
  EXPECT_GT(checked, 140);
}

// 8.13 MHz's best plan, N1_HS = 6, NC1_LS = 100, N2 = 4 x 81300, N31 = 542, N32 = 7619
// (fosc 4878 MHz, both f3 15 kHz), changed to break one rule, or the two that one
// change must break.
TEST(DividerCheck, EachRuleBrokenIsNamed) {
  const board_texts DEFAULT{};
  // Input 2 at twice the reference: its f3 30 kHz, input 1's 15.
  const board_texts REF_TWICE_F3_MIN{"228.57", "16"};
  const board_texts REF_TWICE_F3_MAX{"228.57", nullptr, "20"};
  static const struct {
    const char* what;
    pllcfg_dividers d;
    board_texts on;
    unsigned broken;
  } cases[] = {
      {"N1_HS 12, N1 the same",
       {0, 12, 50, 0, 4, 81300, 542, 7619, 0, 0},
       DEFAULT,
       PLLCFG_RULE_N1_HS},
      {"NC1_LS odd, N1 the same",
       {0, 8, 75, 0, 4, 81300, 542, 7619, 0, 0},
       DEFAULT,
       PLLCFG_RULE_NC1_LS},
      {"NC1_LS past 2^20 - 2",
       {0, 6, 1048576, 0, 4, 81300, 542, 7619, 0, 0},
       DEFAULT,
       PLLCFG_RULE_NC1_LS | PLLCFG_RULE_OUTPUT1},
      {"NC2_LS odd, output 2 at 4878 / 450",
       {0, 6, 100, 75, 4, 81300, 542, 7619, 0, 0},
       {nullptr, nullptr, nullptr, nullptr, "10.84"},
       PLLCFG_RULE_NC2_LS},
      {"N2_HS 3, N2 the same",
       {0, 6, 100, 0, 3, 108400, 542, 7619, 0, 0},
       DEFAULT,
       PLLCFG_RULE_N2_HS},
      {"N2_LS odd",
       {0, 6, 100, 0, 4, 81301, 542, 7619, 0, 0},
       DEFAULT,
       PLLCFG_RULE_N2_LS | PLLCFG_RULE_OUTPUT1},
      {"N2_LS past 2^20",
       {0, 6, 100, 0, 4, 1048578, 542, 7619, 0, 0},
       DEFAULT,
       PLLCFG_RULE_N2_LS | PLLCFG_RULE_FOSC | PLLCFG_RULE_OUTPUT1},
      {"N1 given wrong", {0, 6, 100, 0, 4, 81300, 542, 7619, 601, 0}, DEFAULT, PLLCFG_RULE_N1},
      {"N2 given wrong", {0, 6, 100, 0, 4, 81300, 542, 7619, 0, 325201}, DEFAULT, PLLCFG_RULE_N2},
      {"fosc 8.13 x 720 = 5853.6",
       {0, 6, 120, 0, 4, 97560, 542, 7619, 0, 0},
       DEFAULT,
       PLLCFG_RULE_FOSC},
      {"input 1's f3 under the minimum",
       {0, 6, 100, 0, 4, 81300, 542, 7619, 0, 0},
       REF_TWICE_F3_MIN,
       PLLCFG_RULE_F3},
      {"input 2's f3 over the maximum",
       {0, 6, 100, 0, 4, 81300, 542, 7619, 0, 0},
       REF_TWICE_F3_MAX,
       PLLCFG_RULE_F3_INPUT2},
      {"output 1 off F", {0, 6, 100, 0, 4, 81302, 542, 7619, 0, 0}, DEFAULT, PLLCFG_RULE_OUTPUT1},
      {"output 2 off its frequency",
       {0, 6, 100, 76, 4, 81300, 542, 7619, 0, 0},
       {nullptr, nullptr, nullptr, nullptr, "10.84"},
       PLLCFG_RULE_OUTPUT2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pllcfg_dividers d = c.d;
    d.size = sizeof d;
    const pllcfg_result r = check("8.13", c.on, d);
    EXPECT_EQ(r.broken_rules, c.broken);
    EXPECT_EQ(r.status, PLLCFG_RULE_BROKEN);
    EXPECT_EQ(pllcfg_exit_status(r.status), 1);
    // The report names the rule: one "Broken:" line a bit.
    char text[8192];
    ASSERT_EQ(pllcfg_format_report(&r, text, sizeof text, nullptr), PLLCFG_OK);
    int lines = 0;
    for (const char* at = std::strstr(text, "Broken: "); at != nullptr;
         at = std::strstr(at + 1, "Broken: ")) {
      ++lines;
    }
    EXPECT_EQ(lines, std::popcount(c.broken)) << text;
  }
}

// With input 1 at F (output 1 follows it), F at a drift range's end keeps every rule
// and one step of the last decimal beyond it breaks the one that bounds it there.
TEST(DividerCheck, TheRangesEndWhereALimitIsMet) {
  static const struct {
    const char* what;
    board_texts on;
    const char* at_end;
    const char* beyond;
    int end;  // 0 the low end, 1 the high one
    unsigned broken;
  } cases[] = {
      {"fosc at 5670: 5670 x 542 / 325200", {}, "9.45", "9.450001", 1, PLLCFG_RULE_FOSC},
      {"f3 at its maximum: 16 x 542 / 1000",
       {nullptr, nullptr, "16"},
       "8.672",
       "8.672001",
       1,
       PLLCFG_RULE_F3},
      {"f3 at its minimum: 15.5 x 542 / 1000, input 2's 30 kHz",
       {"228.57", "15.5"},
       "8.401",
       "8.400999",
       0,
       PLLCFG_RULE_F3},
  };
  pllcfg_dividers d{sizeof d, 6, 100, 0, 4, 81300, 542, 7619, 0, 0};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const board_texts on = c.on;
    const pllcfg_result end = check(c.at_end, on, d);
    EXPECT_EQ(end.status, PLLCFG_OK) << end.broken_rules;
    EXPECT_EQ(end.input1_range_mhz[c.end], std::stod(c.at_end));
    EXPECT_EQ(end.input1_range_ppm[c.end], 0.0);
    const pllcfg_result past = check(c.beyond, on, d);
    EXPECT_EQ(past.broken_rules, c.broken);
  }
  // A set no input frequency can run: the range is crossed, low above high.
  const pllcfg_dividers none{sizeof none, 6, 100, 0, 4, 81300, 542, 7619, 0, 0};
  const pllcfg_result r = check("8.13", {nullptr, "100", "101"}, none);
  EXPECT_GT(r.input1_range_mhz[0], r.input1_range_mhz[1]);
}

TEST(DividerCheck, RefusedCalls) {
  pllcfg_dividers d{sizeof d, 6, 100, 0, 4, 81300, 542, 7619, 0, 0};
  pllcfg_result r;
  pllcfg_result_init(&r);
  EXPECT_EQ(pllcfg_check_dividers("8.13", 4, nullptr, nullptr, &r), PLLCFG_INVALID_ARGUMENT);
  EXPECT_EQ(r.status, PLLCFG_NOT_SOLVED);
  static const struct {
    const char* what;
    std::uint32_t pllcfg_dividers::*field;
    std::uint32_t value;
  } refused[] = {
      {"N31 0", &pllcfg_dividers::N31, 0},
      {"N2_LS past 2^24 - 1", &pllcfg_dividers::N2_LS, 16777216},
      {"N1_HS past 99", &pllcfg_dividers::N1_HS, 100},
      {"N1 past 2^24 - 1", &pllcfg_dividers::N1, 16777216},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    pllcfg_dividers bad = d;
    bad.*c.field = c.value;
    EXPECT_EQ(pllcfg_check_dividers("8.13", 4, nullptr, &bad, &r), PLLCFG_INVALID_ARGUMENT);
  }
  // A record older than 1.11's cannot hold a check: refused, untouched.
  pllcfg_result old;
  pllcfg_result_init(&old);
  old.size = offsetof(pllcfg_result, broken_rules);
  EXPECT_EQ(pllcfg_check_dividers("8.13", 4, nullptr, &d, &old), PLLCFG_INVALID_ARGUMENT);
  EXPECT_EQ(old.status, PLLCFG_NOT_SOLVED);
  // 1.13's record, without the outputs' errors that came later, holds a check whole.
  pllcfg_result earlier;
  pllcfg_result_init(&earlier);
  earlier.size = offsetof(pllcfg_result, tolerance_given);
  EXPECT_EQ(pllcfg_check_dividers("8.13", 4, nullptr, &d, &earlier), PLLCFG_OK);
  // A check holds the outputs exact: a tolerance is refused, the board's other parts not.
  pllcfg_board tolerant = board_texts{"25"}.board();
  tolerant.tolerance_ppm = "1";
  tolerant.tolerance_ppm_length = 1;
  EXPECT_EQ(pllcfg_check_board(&tolerant, PLLCFG_PLAN_CHECK), PLLCFG_TOLERANCE_WITHOUT_BEST);
  EXPECT_EQ(pllcfg_check_board(&tolerant, PLLCFG_PLAN_BEST), PLLCFG_OK);
  EXPECT_EQ(pllcfg_check_dividers("8.13", 4, &tolerant, &d, &r), PLLCFG_TOLERANCE_WITHOUT_BEST);
  tolerant.tolerance_ppm = nullptr;
  tolerant.tolerance_ppm_length = 0;
  EXPECT_EQ(pllcfg_check_board(&tolerant, PLLCFG_PLAN_CHECK), PLLCFG_OK);
  // The frequency and the board are refused as the best plan refuses them.
  EXPECT_EQ(pllcfg_check_dividers("900", 3, nullptr, &d, &r), PLLCFG_ABOVE_RANGE);
  const pllcfg_board bad_board = board_texts{"0"}.board();
  EXPECT_EQ(pllcfg_check_dividers("8.13", 4, &bad_board, &d, &r), PLLCFG_BAD_REFERENCE);
  // The plans do not take PLLCFG_PLAN_CHECK.
  EXPECT_EQ(pllcfg_solve("8.13", 4, PLLCFG_PLAN_CHECK, &r), PLLCFG_INVALID_ARGUMENT);
}

}  // namespace
