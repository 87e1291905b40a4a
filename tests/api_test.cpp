// The C API as a caller meets it: bad calls get a status and touch nothing, buffers are
// filled as far as promised and no further, and many threads at once get what one gets.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "pllcfg/pllcfg.h"

namespace {

// The text must outlive the record, which points into it: a literal or a kept string.
pllcfg_result solved(std::string_view text, pllcfg_plan plan = PLLCFG_PLAN_CONTRACT) {
  pllcfg_result r;
  pllcfg_result_init(&r);
  pllcfg_solve(text.data(), text.size(), plan, &r);
  return r;
}

std::string report_of(const pllcfg_result& r) {
  char text[4096];
  std::size_t length = 0;
  EXPECT_EQ(pllcfg_format_report(&r, text, sizeof text, &length), PLLCFG_OK);
  return std::string(text, length);
}

std::string json_of(const pllcfg_result& r) {
  std::size_t length = 0;
  EXPECT_EQ(pllcfg_format_json(&r, nullptr, 0, &length), PLLCFG_BUFFER_TOO_SMALL);
  std::vector<char> text(length + 1);
  EXPECT_EQ(pllcfg_format_json(&r, text.data(), text.size(), &length), PLLCFG_OK);
  return std::string(text.data(), length);
}

TEST(Api, TheRecordOfOneFrequency) {
  const std::string text = "8.13MHz";
  const pllcfg_result r = solved(text);
  EXPECT_EQ(r.status, PLLCFG_OK);
  EXPECT_EQ(r.plan, PLLCFG_PLAN_CONTRACT);
  EXPECT_EQ(std::string(r.argument, r.argument_length), "8.13MHz");
  EXPECT_EQ(r.argument, text.data());  // into the caller's text, not a copy
  EXPECT_EQ(std::string(r.number, r.number_length), "8.13");
  EXPECT_EQ(std::string(r.unread, r.unread_length), "MHz");
  EXPECT_STREQ(r.message, "");
  EXPECT_EQ(r.frequency_mhz, 8.130000114440918);
  EXPECT_EQ(r.fosc_mhz, 4878.000068664551);
  EXPECT_EQ(r.N1, 600u);
  EXPECT_EQ(r.N2_LS, 574350u);
  EXPECT_EQ(r.N31, 3829u);
  EXPECT_EQ(r.N32, 53825u);
  EXPECT_EQ(r.N34, 3829u);
  EXPECT_EQ(r.output_low_speed_dividers[3], 100u);
  EXPECT_EQ(r.input_range_codes[1], 3);

  const pllcfg_result none = solved("0.0095");
  EXPECT_EQ(none.status, PLLCFG_NO_N2_SOLUTION);
  EXPECT_STREQ(none.message, "No N2 solution found for freq  0.0094999997");
  EXPECT_EQ(none.N1, 0u);
  EXPECT_EQ(solved("abc").number, nullptr);
  EXPECT_EQ(solved("8.13 ").unread_length, 0u);  // trailing blanks are not unread text
}

// Input 2's error against the decimal exactly as typed, the one measure both plans share;
// the expected doubles are Python's Fraction of the exact ratio, rounded once.
TEST(Api, ErrorAndWindowAsTyped) {
  constexpr double ANY = -2.0;  // not compared
  static const struct {
    const char* text;
    pllcfg_plan plan;
    double typed_error_ppm, error_ppm;
    int outside;
  } cases[] = {
      // The contract reads 155.52 as 155.520004: its own figure is against that.
      {"155.52", PLLCFG_PLAN_CONTRACT, 0.027556335069161993, 8.423549692017442e-05, 0},
      {"8.13", PLLCFG_PLAN_CONTRACT, 0.03427809475493733, 0.020201720563928192, 0},
      {"155.52", PLLCFG_PLAN_BEST, 0.0, 0.0, 0},
      {"0.061751", PLLCFG_PLAN_CONTRACT, 0.06962000518933822, 0.060176078993331245, 0},
      // N1 puts the float's fosc in the window, and 0.009053 x N1 under 4850 MHz.
      {"0.009053", PLLCFG_PLAN_CONTRACT, 19.173924967083032, ANY, 1},
      {"0.009053", PLLCFG_PLAN_BEST, ANY, ANY, 0},
      // More digits than the exact reading keeps: no exact F, no figure.
      {"8.1300000000000000001", PLLCFG_PLAN_CONTRACT, -1.0, 0.020201720563928192, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.plan == PLLCFG_PLAN_BEST ? "--best " : "") + c.text);
    const pllcfg_result r = solved(c.text, c.plan);
    ASSERT_EQ(r.status, PLLCFG_OK);
    if (c.typed_error_ppm != ANY) {
      EXPECT_EQ(r.typed_error_ppm, c.typed_error_ppm);
    }
    if (c.error_ppm != ANY) {
      EXPECT_EQ(r.error_ppm, c.error_ppm);
    }
    if (c.plan == PLLCFG_PLAN_BEST) {
      EXPECT_EQ(r.typed_error_ppm, r.error_ppm);
    }
    EXPECT_EQ(r.typed_fosc_outside_window, c.outside);
    const std::string line = json_of(r);
    EXPECT_EQ(line.find("\"typed_fosc_outside_window\":true") != std::string::npos, c.outside == 1);
    EXPECT_EQ(line.find("\"typed_error_ppm\"") != std::string::npos, r.typed_error_ppm >= 0.0);
  }
}

TEST(Api, StatusesTextsAndVersion) {
  static const struct {
    pllcfg_status status;
    int exit_status;
    const char* text;
  } cases[] = {
      {PLLCFG_OK, 0, "the divider ratios were found"},
      {PLLCFG_NO_N1_SOLUTION, 1, "No N1 solution found"},
      {PLLCFG_NO_N2_SOLUTION, 1, "No N2 solution found"},
      {PLLCFG_NOT_A_FLOAT, 2, "error in argument - not a float"},
      {PLLCFG_BELOW_RANGE, 2,
       "error in argument - the freuqnecy must be greater than or equal to 0.008 MHz"},
      {PLLCFG_ABOVE_RANGE, 2,
       "error in argument - the frequency must be less than or equal to 808 MHz"},
      {PLLCFG_TOO_MANY_DIGITS, 2,
       "error in argument - --best computes with at most 19 significant digits"},
      {PLLCFG_LINE_TOO_LONG, 2, "error in input - a line longer than 4096 bytes is not read"},
      {PLLCFG_INVALID_ARGUMENT, -1, "invalid argument"},
      {PLLCFG_BUFFER_TOO_SMALL, -1, "buffer too small"},
      {PLLCFG_OUT_OF_MEMORY, -1, "out of memory"},
      {PLLCFG_NOT_SOLVED, -1, "no solution in this record"},
      // Values outside the list, as a C caller may pass them.
      {static_cast<pllcfg_status>(42), -1, "unknown status"},
      {static_cast<pllcfg_status>(0xFFFFFFFFu), -1, "unknown status"},  // -1 from C
      {static_cast<pllcfg_status>(1000), -1, "unknown status"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pllcfg_exit_status(c.status), c.exit_status) << c.text;
    EXPECT_STREQ(pllcfg_status_text(c.status), c.text);
  }
  EXPECT_EQ(pllcfg_version_number(), unsigned{PLLCFG_VERSION_NUMBER});
  EXPECT_STREQ(pllcfg_version_string(), PLLCFG_VERSION_STRING);
  EXPECT_EQ(std::to_string(PLLCFG_VERSION_MAJOR) + "." + std::to_string(PLLCFG_VERSION_MINOR) +
                "." + std::to_string(PLLCFG_VERSION_PATCH),
            PLLCFG_VERSION_STRING);
}

// A call without a record it can use leaves the memory it was given alone; one that is
// refused with a usable record clears it (ARecordWithoutASolutionNeverReadsAsOne).
TEST(Api, BadCallsGetAStatusAndTouchNothing) {
  pllcfg_result r;
  pllcfg_result_init(&r);
  r.N1 = 12345;  // a mark that a refused call must leave alone
  EXPECT_EQ(pllcfg_solve("8.13", 4, PLLCFG_PLAN_CONTRACT, nullptr), PLLCFG_INVALID_ARGUMENT);
  // Smaller than the first 1.4.0's record, which ended where typed_error_ppm begins.
  for (std::size_t size : {offsetof(pllcfg_result, typed_error_ppm) - 1, std::size_t{0}}) {
    r.size = size;
    EXPECT_EQ(pllcfg_solve("8.13", 4, PLLCFG_PLAN_CONTRACT, &r), PLLCFG_INVALID_ARGUMENT) << size;
    EXPECT_EQ(pllcfg_solve(nullptr, 4, PLLCFG_PLAN_CONTRACT, &r), PLLCFG_INVALID_ARGUMENT) << size;
    EXPECT_EQ(pllcfg_solve("8.13", 4, static_cast<pllcfg_plan>(2), &r), PLLCFG_INVALID_ARGUMENT);
  }
  EXPECT_EQ(r.N1, 12345u);
  for (int plan : {3, -1, 1000}) {
    r.size = sizeof r;
    EXPECT_EQ(pllcfg_solve("8.13", 4, static_cast<pllcfg_plan>(plan), &r), PLLCFG_INVALID_ARGUMENT)
        << "plan " << plan;
  }
  // No text at all is an empty one.
  r.size = sizeof r;
  EXPECT_EQ(pllcfg_solve(nullptr, 0, PLLCFG_PLAN_BEST, &r), PLLCFG_NOT_A_FLOAT);

  const pllcfg_result good = solved("8.13");
  char text[8];
  std::size_t length = 99;
  EXPECT_EQ(pllcfg_format_report(nullptr, text, sizeof text, &length), PLLCFG_INVALID_ARGUMENT);
  EXPECT_EQ(pllcfg_format_json(&good, nullptr, 5, &length), PLLCFG_INVALID_ARGUMENT);
  EXPECT_EQ(length, 99u);
  for (int status : {64, 100, -1, 1000}) {
    pllcfg_result odd = good;
    odd.status = static_cast<pllcfg_status>(status);
    EXPECT_EQ(pllcfg_format_report(&odd, text, sizeof text, &length), PLLCFG_INVALID_ARGUMENT);
    EXPECT_EQ(pllcfg_format_json(&odd, text, sizeof text, &length), PLLCFG_INVALID_ARGUMENT);
  }
  for (int plan : {3, -1, 1000}) {
    pllcfg_result odd = good;
    odd.plan = static_cast<pllcfg_plan>(plan);
    EXPECT_EQ(pllcfg_format_report(&odd, text, sizeof text, &length), PLLCFG_INVALID_ARGUMENT);
    EXPECT_EQ(pllcfg_format_json(&odd, text, sizeof text, &length), PLLCFG_INVALID_ARGUMENT);
  }
  pllcfg_result pointless = good;
  pointless.unread = nullptr;
  pointless.unread_length = 3;
  EXPECT_EQ(pllcfg_format_json(&pointless, text, sizeof text, &length), PLLCFG_INVALID_ARGUMENT);
  pllcfg_result unsized = good;
  unsized.size = 16;
  EXPECT_EQ(pllcfg_format_json(&unsized, text, sizeof text, &length), PLLCFG_INVALID_ARGUMENT);
}

// One missed check of what pllcfg_solve returned must not put all-zero dividers on a
// board: a record that holds no solution never reads as PLLCFG_OK or formats as one.
TEST(Api, ARecordWithoutASolutionNeverReadsAsOne) {
  pllcfg_result fresh;
  pllcfg_result_init(&fresh);
  EXPECT_EQ(fresh.status, PLLCFG_NOT_SOLVED);
  // Only its size set, as `pllcfg_result r = {sizeof r};` leaves it: status 0, no divider.
  pllcfg_result size_only{};
  size_only.size = sizeof size_only;
  // A record that held 8.13's solution, reused for calls that are refused.
  pllcfg_result null_text = solved("8.13"), unknown_plan = solved("8.13");
  EXPECT_EQ(pllcfg_solve(nullptr, 4, PLLCFG_PLAN_CONTRACT, &null_text), PLLCFG_INVALID_ARGUMENT);
  EXPECT_EQ(pllcfg_solve("8.13", 4, static_cast<pllcfg_plan>(2), &unknown_plan),
            PLLCFG_INVALID_ARGUMENT);
  const struct {
    const char* name;
    const pllcfg_result& r;
  } cases[] = {{"fresh", fresh},
               {"size only", size_only},
               {"refused: NULL text", null_text},
               {"refused: unknown plan", unknown_plan}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.r.N2_LS, 0u);
    char text[4096] = "#";
    std::size_t length = 99;
    EXPECT_EQ(pllcfg_format_report(&c.r, text, sizeof text, &length), PLLCFG_NOT_SOLVED);
    EXPECT_EQ(pllcfg_format_json(&c.r, text, sizeof text, &length), PLLCFG_NOT_SOLVED);
    EXPECT_EQ(text[0], '#');
  }
  EXPECT_EQ(pllcfg_exit_status(PLLCFG_NOT_SOLVED), -1);
}

// F written as a ratio: read whole by the best plan and a check, each fault its own
// message; the one-argument form reads the number before the operator, as it always has.
TEST(Api, ReadsARatioWholeOrRefusesIt) {
  static const struct {
    const char* text;
    pllcfg_plan plan;
    pllcfg_status status;
    const char* message;  // nullptr: the status's text
  } cases[] = {
      {"148.5/1.001", PLLCFG_PLAN_BEST, PLLCFG_OK, ""},
      {"148.5/1.001", PLLCFG_PLAN_CONTRACT, PLLCFG_OK, ""},
      {"148.5/0", PLLCFG_PLAN_BEST, PLLCFG_BAD_RATIO,
       "error in argument - ratio divides by zero: use plain decimals joined by * and /"},
      {"1/", PLLCFG_PLAN_BEST, PLLCFG_BAD_RATIO,
       "error in argument - ratio has an operator with no number beside it: use plain "
       "decimals joined by * and /"},
      {"4294967296*4294967296", PLLCFG_PLAN_BEST, PLLCFG_BAD_RATIO,
       "error in argument - ratio has a term of 2^64 or more in lowest terms: use plain "
       "decimals joined by * and /"},
      {"12345678901234567891/3", PLLCFG_PLAN_BEST, PLLCFG_BAD_RATIO,
       "error in argument - ratio has a number of more than 19 significant digits: use plain "
       "decimals joined by * and /"},
      {"1/1000", PLLCFG_PLAN_BEST, PLLCFG_BELOW_RANGE, nullptr},
      {"0*8.13", PLLCFG_PLAN_BEST, PLLCFG_BELOW_RANGE, nullptr},
      {"1000/1.2", PLLCFG_PLAN_BEST, PLLCFG_ABOVE_RANGE, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " plan " << c.plan);
    pllcfg_result r;
    pllcfg_result_init(&r);
    EXPECT_EQ(pllcfg_solve(c.text, std::strlen(c.text), c.plan, &r), c.status);
    EXPECT_EQ(pllcfg_exit_status(r.status), c.status == PLLCFG_OK ? 0 : 2);
    EXPECT_EQ(std::string_view(r.message), c.message ? c.message : pllcfg_status_text(c.status));
    // The contract reads 148.5 and leaves "/1.001"; the best plan reads it all.
    if (c.status == PLLCFG_OK) {
      EXPECT_EQ(r.unread_length, c.plan == PLLCFG_PLAN_BEST ? 0u : 6u);
      EXPECT_EQ(r.frequency_mhz, c.plan == PLLCFG_PLAN_BEST ? 13500.0 / 91.0 : 148.5);
    }
  }
}

// The board of the best plan through the API: what each status and exit status is, the
// record's board fields, and the calls made wrongly.
TEST(Api, SolvesOnABoard) {
  auto with = [](const char* ref, const char* low, const char* high, const char* in1 = nullptr,
                 const char* out2 = nullptr) {
    auto length = [](const char* part) { return part ? std::strlen(part) : 0; };
    pllcfg_board b{sizeof b,
                   ref,
                   length(ref),
                   low,
                   low ? length(low) : 0,
                   high,
                   length(high),
                   in1,
                   length(in1),
                   out2,
                   length(out2),
                   nullptr,
                   0};
    return b;
  };
  static const struct {
    const char *ref, *low, *high;
    pllcfg_plan plan;
    pllcfg_status status;
    int exit;
    const char *in1 = nullptr, *out2 = nullptr;
  } cases[] = {
      {"25", nullptr, nullptr, PLLCFG_PLAN_BEST, PLLCFG_OK, 0},
      {nullptr, "100", "200", PLLCFG_PLAN_BEST, PLLCFG_OK, 0},
      {nullptr, "9000", nullptr, PLLCFG_PLAN_BEST, PLLCFG_NO_PLAN_IN_WINDOW, 1},
      {"808.0000000000000000001", nullptr, nullptr, PLLCFG_PLAN_BEST, PLLCFG_BAD_REFERENCE, 2},
      {"0.0079", nullptr, nullptr, PLLCFG_PLAN_BEST, PLLCFG_BAD_REFERENCE, 2},
      {nullptr, "1.99", nullptr, PLLCFG_PLAN_BEST, PLLCFG_BAD_F3_MIN, 2},
      {nullptr, nullptr, "-3", PLLCFG_PLAN_BEST, PLLCFG_BAD_F3_MAX, 2},
      {nullptr, "3", "2.9999", PLLCFG_PLAN_BEST, PLLCFG_EMPTY_WINDOW, 2},
      {"25", nullptr, nullptr, PLLCFG_PLAN_CONTRACT, PLLCFG_BOARD_WITHOUT_BEST, 2},
      // Input 1 and output 2: read as the reference is, refused in that order, and for
      // the contract's plan with their own message unless a reference or window is too.
      {nullptr, nullptr, nullptr, PLLCFG_PLAN_BEST, PLLCFG_OK, 0, "8.13", "16.26"},
      {nullptr, nullptr, nullptr, PLLCFG_PLAN_BEST, PLLCFG_OK, 0, "808", nullptr},
      {nullptr, nullptr, nullptr, PLLCFG_PLAN_BEST, PLLCFG_OK, 0, "0.008", nullptr},
      {nullptr, nullptr, nullptr, PLLCFG_PLAN_BEST, PLLCFG_NO_PLAN_IN_WINDOW, 1, nullptr, "8.12"},
      {nullptr, nullptr, nullptr, PLLCFG_PLAN_BEST, PLLCFG_BAD_INPUT1, 2, "0.0079", nullptr},
      {nullptr, nullptr, nullptr, PLLCFG_PLAN_BEST, PLLCFG_BAD_INPUT1, 2, "8.13MHz", "x"},
      {nullptr, nullptr, nullptr, PLLCFG_PLAN_BEST, PLLCFG_BAD_OUTPUT2, 2, "25", "808.1"},
      {"900", nullptr, nullptr, PLLCFG_PLAN_BEST, PLLCFG_BAD_REFERENCE, 2, "x", nullptr},
      {nullptr, nullptr, nullptr, PLLCFG_PLAN_CONTRACT, PLLCFG_FREQUENCY_PLAN_WITHOUT_BEST, 2,
       nullptr, "25"},
      {"25", nullptr, nullptr, PLLCFG_PLAN_CONTRACT, PLLCFG_BOARD_WITHOUT_BEST, 2, "25", nullptr},
      // Frequencies may be ratios, read whole; the window's ends may not.
      {"100/3", nullptr, nullptr, PLLCFG_PLAN_BEST, PLLCFG_OK, 0, "16.26/2", "8.13*3/3"},
      {"1/1000", nullptr, nullptr, PLLCFG_PLAN_BEST, PLLCFG_BAD_REFERENCE, 2},
      {"114.285/0", nullptr, nullptr, PLLCFG_PLAN_BEST, PLLCFG_BAD_REFERENCE, 2},
      {nullptr, "4/2", nullptr, PLLCFG_PLAN_BEST, PLLCFG_BAD_F3_MIN, 2},
      {nullptr, nullptr, nullptr, PLLCFG_PLAN_BEST, PLLCFG_BAD_INPUT1, 2, "27/", nullptr},
      {nullptr, nullptr, nullptr, PLLCFG_PLAN_BEST, PLLCFG_BAD_OUTPUT2, 2, "27", "1//2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.ref ? c.ref : "-") << " " << (c.low ? c.low : "-") << " "
                                    << (c.high ? c.high : "-") << " " << (c.in1 ? c.in1 : "-")
                                    << " " << (c.out2 ? c.out2 : "-") << " plan " << c.plan);
    const pllcfg_board b = with(c.ref, c.low, c.high, c.in1, c.out2);
    EXPECT_EQ(pllcfg_check_board(&b, c.plan),
              c.status == PLLCFG_NO_PLAN_IN_WINDOW ? PLLCFG_OK : c.status);
    pllcfg_result r;
    pllcfg_result_init(&r);
    EXPECT_EQ(pllcfg_solve_board("8.13", 4, c.plan, &b, &r), c.status);
    EXPECT_EQ(pllcfg_exit_status(r.status), c.exit);
    EXPECT_EQ(r.board_given, c.exit == 2 ? 0 : 1);
    // A board's refusal is its whole message; the no-plan messages begin "No plan".
    if (c.status != PLLCFG_OK) {
      const char* begins =
          c.status == PLLCFG_NO_PLAN_IN_WINDOW ? "No plan " : pllcfg_status_text(c.status);
      EXPECT_TRUE(std::string_view(r.message).starts_with(begins)) << r.message;
    }
  }
  // The defaults, given or not, choose today's plan; given, the record says so.
  const pllcfg_board defaults = with("114.285", "2", nullptr);
  pllcfg_result given;
  pllcfg_result_init(&given);
  ASSERT_EQ(pllcfg_solve_board("8.13", 4, PLLCFG_PLAN_BEST, &defaults, &given), PLLCFG_OK);
  const pllcfg_result plain = solved("8.13", PLLCFG_PLAN_BEST);
  EXPECT_EQ(given.N31, plain.N31);
  EXPECT_EQ(given.N32, plain.N32);
  EXPECT_EQ(given.board_given, 1);
  EXPECT_EQ(plain.board_given, 0);
  EXPECT_EQ(given.reference_mhz, 114.285);
  EXPECT_EQ(given.f3_max_khz, 0.0);
  // Calls made wrongly: a board's size, a part NULL with a length, a record too small
  // to hold a board (untouched).
  pllcfg_board bad = with("25", nullptr, nullptr);
  bad.size = 0;
  EXPECT_EQ(pllcfg_check_board(&bad, PLLCFG_PLAN_BEST), PLLCFG_INVALID_ARGUMENT);
  bad = with(nullptr, nullptr, nullptr);
  bad.f3_min_khz_length = 3;
  EXPECT_EQ(pllcfg_check_board(&bad, PLLCFG_PLAN_BEST), PLLCFG_INVALID_ARGUMENT);
  EXPECT_EQ(pllcfg_check_board(nullptr, PLLCFG_PLAN_CONTRACT), PLLCFG_OK);
  // An unknown plan is refused as pllcfg_solve_board refuses it, with a board or without.
  const auto unknown = static_cast<pllcfg_plan>(7);
  EXPECT_EQ(pllcfg_check_board(nullptr, unknown), PLLCFG_INVALID_ARGUMENT);
  EXPECT_EQ(pllcfg_check_board(&defaults, unknown), PLLCFG_INVALID_ARGUMENT);
  bad = with("25", nullptr, nullptr);
  EXPECT_EQ(pllcfg_check_board(&bad, unknown), PLLCFG_INVALID_ARGUMENT);
  pllcfg_result small;
  pllcfg_result_init(&small);
  small.size = offsetof(pllcfg_result, board_given);
  small.N1 = 12345;
  EXPECT_EQ(pllcfg_solve_board("8.13", 4, PLLCFG_PLAN_BEST, &defaults, &small),
            PLLCFG_INVALID_ARGUMENT);
  EXPECT_EQ(small.N1, 12345u);
  // 1.7's record holds a board but not input 1 and output 2: refused, untouched, only
  // when the board sets them.
  const pllcfg_board translation = with(nullptr, nullptr, nullptr, "125", "78.125");
  small.size = offsetof(pllcfg_result, input1_mhz);
  EXPECT_EQ(pllcfg_solve_board("156.25", 6, PLLCFG_PLAN_BEST, &translation, &small),
            PLLCFG_INVALID_ARGUMENT);
  EXPECT_EQ(small.N1, 12345u);
  EXPECT_EQ(pllcfg_solve_board("156.25", 6, PLLCFG_PLAN_BEST, &defaults, &small), PLLCFG_OK);
}

// A caller's mistakes the header promises to refuse, each in every call that takes it: a
// record too small for what the board sets (1.7's, or one that ends inside output 2's
// field, would lose input 1 or output 2 and still read as solved), and a board part that
// is NULL with a length (half set: neither the text nor its default).
TEST(Api, ARecordTooSmallOrAHalfSetPartIsRefused) {
  const pllcfg_board with_output2{
      sizeof with_output2, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, "78.125", 6, nullptr, 0};
  const pllcfg_board with_input1{
      sizeof with_input1, nullptr, 0, nullptr, 0, nullptr, 0, "125", 3, nullptr, 0, nullptr, 0};
  const pllcfg_board with_tolerance{
      sizeof with_tolerance, nullptr, 0, nullptr, 0, nullptr, 0, "125", 3, nullptr, 0, "1", 1};
  constexpr std::size_t plan_end = offsetof(pllcfg_result, output2_mhz) + sizeof(double);
  constexpr std::size_t errors_end = offsetof(pllcfg_result, output2_error_ppm) + sizeof(double);
  static const struct {
    const pllcfg_board* board;
    std::size_t size;
    pllcfg_status status;
  } sizes[] = {
      {&with_output2, offsetof(pllcfg_result, input1_mhz), PLLCFG_INVALID_ARGUMENT},
      {&with_output2, offsetof(pllcfg_result, output2_mhz), PLLCFG_INVALID_ARGUMENT},
      {&with_output2, plan_end - 1, PLLCFG_INVALID_ARGUMENT},
      {&with_output2, plan_end, PLLCFG_OK},
      {&with_input1, offsetof(pllcfg_result, output2_mhz), PLLCFG_INVALID_ARGUMENT},
      {&with_input1, plan_end, PLLCFG_OK},
      // 1.13's record holds no output errors: refused where the board gives a tolerance.
      {&with_tolerance, plan_end, PLLCFG_INVALID_ARGUMENT},
      {&with_tolerance, errors_end - 1, PLLCFG_INVALID_ARGUMENT},
      {&with_tolerance, errors_end, PLLCFG_OK},
  };
  for (const auto& c : sizes) {
    SCOPED_TRACE(testing::Message() << (c.board == &with_output2  ? "output 2"
                                        : c.board == &with_input1 ? "input 1"
                                                                  : "tolerance")
                                    << ", record of " << c.size << " bytes");
    pllcfg_result r;
    std::memset(&r, 0xAB, sizeof r);
    r.size = c.size;
    ASSERT_EQ(pllcfg_solve_board("156.25", 6, PLLCFG_PLAN_BEST, c.board, &r), c.status);
    if (c.status == PLLCFG_OK) {
      EXPECT_EQ(r.status, PLLCFG_OK);
      EXPECT_EQ(c.board == &with_output2 ? r.output2_mhz : r.input1_mhz,
                c.board == &with_output2 ? 78.125 : 125.0);
      if (c.board == &with_tolerance) {
        EXPECT_EQ(r.tolerance_ppm, 1.0);
      }
    } else {
      EXPECT_EQ(r.N1, 0xABABABABu) << "the record was written";
    }
    // No room asked for: the sizes are judged all the same.
    std::size_t count = 0;
    EXPECT_EQ(pllcfg_trade_off("156.25", 6, c.board, nullptr, 0, c.size, &count),
              c.status == PLLCFG_OK ? PLLCFG_BUFFER_TOO_SMALL : c.status);
  }

  static const struct {
    const char* name;
    size_t pllcfg_board::*length;
  } parts[] = {{"reference_mhz", &pllcfg_board::reference_mhz_length},
               {"f3_min_khz", &pllcfg_board::f3_min_khz_length},
               {"f3_max_khz", &pllcfg_board::f3_max_khz_length},
               {"input1_mhz", &pllcfg_board::input1_mhz_length},
               {"output2_mhz", &pllcfg_board::output2_mhz_length},
               {"tolerance_ppm", &pllcfg_board::tolerance_ppm_length}};
  for (const auto& part : parts) {
    SCOPED_TRACE(testing::Message() << part.name << " NULL with a length");
    pllcfg_board b{sizeof b, nullptr, 0,       nullptr, 0,       nullptr, 0,
                   nullptr,  0,       nullptr, 0,       nullptr, 0};
    b.*part.length = 3;
    EXPECT_EQ(pllcfg_check_board(&b, PLLCFG_PLAN_BEST), PLLCFG_INVALID_ARGUMENT);
    pllcfg_result r = solved("8.13", PLLCFG_PLAN_BEST);
    EXPECT_EQ(pllcfg_solve_board("8.13", 4, PLLCFG_PLAN_BEST, &b, &r), PLLCFG_INVALID_ARGUMENT);
    EXPECT_EQ(r.status, PLLCFG_NOT_SOLVED);
    std::size_t count = 0;
    EXPECT_EQ(pllcfg_trade_off("8.13", 4, &b, &r, 1, sizeof r, &count), PLLCFG_INVALID_ARGUMENT);
  }
}

// A board refused is named as the program names it: the option, the value as given and
// what is wrong with it, then the rule; the statuses that name no value, their text.
TEST(Api, ABoardRefusedNamesItsValue) {
  auto message = [](const pllcfg_board* b, pllcfg_plan plan) {
    char text[512];
    std::size_t length = 0;
    EXPECT_EQ(pllcfg_format_board_error(b, plan, text, sizeof text, &length), PLLCFG_OK);
    return std::string(text, length);
  };
  const pllcfg_board unit{sizeof unit, nullptr, 0,       nullptr, 0,       nullptr, 0,
                          "156.25MHz", 9,       nullptr, 0,       nullptr, 0};
  EXPECT_EQ(message(&unit, PLLCFG_PLAN_BEST),
            "error in option --in1 - \"156.25MHz\" has a unit after the number: "
            "input 1's frequency is a plain decimal number of MHz from 0.008 to 808, of at most "
            "19 digits");
  const pllcfg_board empty_window{
      sizeof empty_window, nullptr, 0, "3", 1, "2.5", 3, nullptr, 0, nullptr, 0, nullptr, 0};
  EXPECT_EQ(message(&empty_window, PLLCFG_PLAN_BEST), pllcfg_status_text(PLLCFG_EMPTY_WINDOW));
  const pllcfg_board taken{sizeof taken, "25", 2,       nullptr, 0,       nullptr, 0,
                           nullptr,      0,    nullptr, 0,       nullptr, 0};
  EXPECT_EQ(message(&taken, PLLCFG_PLAN_BEST), "");
  EXPECT_EQ(message(nullptr, PLLCFG_PLAN_CONTRACT), "");
  EXPECT_EQ(message(&taken, PLLCFG_PLAN_CONTRACT), pllcfg_status_text(PLLCFG_BOARD_WITHOUT_BEST));
  // Delivered as the formatting calls deliver: the length asked for, nothing past the room.
  std::size_t length = 0;
  EXPECT_EQ(pllcfg_format_board_error(&unit, PLLCFG_PLAN_BEST, nullptr, 0, &length),
            PLLCFG_BUFFER_TOO_SMALL);
  EXPECT_EQ(length, message(&unit, PLLCFG_PLAN_BEST).size());
  char small[8];
  EXPECT_EQ(pllcfg_format_board_error(&unit, PLLCFG_PLAN_BEST, small, sizeof small, &length),
            PLLCFG_BUFFER_TOO_SMALL);
  EXPECT_STREQ(small, "");
  const pllcfg_board half{sizeof half, nullptr, 3,       nullptr, 0,       nullptr, 0,
                          nullptr,     0,       nullptr, 0,       nullptr, 0};
  EXPECT_EQ(pllcfg_format_board_error(&half, PLLCFG_PLAN_BEST, small, sizeof small, &length),
            PLLCFG_INVALID_ARGUMENT);
  EXPECT_EQ(
      pllcfg_format_board_error(&unit, static_cast<pllcfg_plan>(7), small, sizeof small, &length),
      PLLCFG_INVALID_ARGUMENT);
}

// Input 1 and output 2 through the API: the record's frequencies and output 2's divider,
// the report's NC2_LS line and board line; and a board of 1.6's size, whose input 1 and
// output 2 are never read, whatever lies past it.
TEST(Api, SolvesAFrequencyPlan) {
  const pllcfg_board translation{
      sizeof translation, nullptr, 0, nullptr, 0, nullptr, 0, "125", 3, "78.125", 6, nullptr, 0};
  pllcfg_result r;
  pllcfg_result_init(&r);
  ASSERT_EQ(pllcfg_solve_board("156.25", 6, PLLCFG_PLAN_BEST, &translation, &r), PLLCFG_OK);
  EXPECT_EQ(r.input1_mhz, 125.0);
  EXPECT_EQ(r.output2_mhz, 78.125);
  EXPECT_EQ(r.fosc_mhz, 5000.0);
  EXPECT_EQ(r.output_low_speed_dividers[0], r.NC1_LS);
  EXPECT_EQ(r.output_low_speed_dividers[1], 2 * r.NC1_LS);
  EXPECT_EQ(r.N33, r.N31);
  EXPECT_EQ(report_of(r),
            "These are the register values for the Si5328:\r\n\r\n\rFreq=156.250000MHz "
            "fosc=5000.000000MHz f3=5.000000KHz LBW=0.200000KHz\r\n\rN1=32\r\n\rN1_HS=8\r\n\r"
            "NC1_LS=4\r\n\rNC2_LS=8\r\n\rN2=1000000\r\n\rN2_HS=4\r\n\rN2_LS=250000\r\n\r"
            "N31=25000\r\n\rN32=22857\r\n\rRef=114.285MHz f3ref=5.000000KHz f3min=2KHz f3max=none "
            "In1=125MHz "
            "Out2=78.125MHz\r\n");

  struct first_board {
    pllcfg_board known;
  } early;
  std::memset(&early, 0xAB, sizeof early);
  early.known = {offsetof(pllcfg_board, input1_mhz),
                 "25",
                 2,
                 nullptr,
                 0,
                 nullptr,
                 0,
                 nullptr,
                 0,
                 nullptr,
                 0,
                 nullptr,
                 0};
  std::memset(&early.known.input1_mhz, 0xAB, sizeof early - offsetof(pllcfg_board, input1_mhz));
  EXPECT_EQ(pllcfg_check_board(&early.known, PLLCFG_PLAN_BEST), PLLCFG_OK);
  const pllcfg_board same{sizeof same, "25", 2,       nullptr, 0,       nullptr, 0,
                          nullptr,     0,    nullptr, 0,       nullptr, 0};
  pllcfg_result_init(&r);
  ASSERT_EQ(pllcfg_solve_board("8.13", 4, PLLCFG_PLAN_BEST, &early.known, &r), PLLCFG_OK);
  pllcfg_result expected;
  pllcfg_result_init(&expected);
  ASSERT_EQ(pllcfg_solve_board("8.13", 4, PLLCFG_PLAN_BEST, &same, &expected), PLLCFG_OK);
  EXPECT_EQ(json_of(r), json_of(expected));
}

// snprintf's contract, made safe: the length is always told, and a buffer that cannot
// hold the whole text and its NUL gets an empty string and nothing past its end.
TEST(Api, BuffersAreFilledAsFarAsPromised) {
  const pllcfg_result r = solved("8.13");
  using format = pllcfg_status (*)(const pllcfg_result*, char*, size_t, size_t*);
  for (format f : {format{pllcfg_format_report}, format{pllcfg_format_json}}) {
    std::size_t needed = 0;
    ASSERT_EQ(f(&r, nullptr, 0, &needed), PLLCFG_BUFFER_TOO_SMALL);
    ASSERT_GT(needed, 100u);
    for (std::size_t capacity : {std::size_t{1}, needed - 1, needed, needed + 1}) {
      SCOPED_TRACE(testing::Message() << "capacity " << capacity << " of " << needed + 1);
      std::vector<char> buffer(needed + 8, '#');
      std::size_t length = 0;
      const pllcfg_status status = f(&r, buffer.data(), capacity, &length);
      EXPECT_EQ(length, needed);
      if (capacity > needed) {
        EXPECT_EQ(status, PLLCFG_OK);
        EXPECT_EQ(std::strlen(buffer.data()), needed);
      } else {
        EXPECT_EQ(status, PLLCFG_BUFFER_TOO_SMALL);
        EXPECT_EQ(buffer[0], '\0');
      }
      for (std::size_t i = std::max(capacity, needed + 1); i < buffer.size(); ++i) {
        ASSERT_EQ(buffer[i], '#') << "written past the text at " << i;
      }
      for (std::size_t i = capacity > needed ? needed + 1 : 1; i < buffer.size(); ++i) {
        ASSERT_EQ(buffer[i], '#') << "written past what was promised at " << i;
      }
    }
    EXPECT_EQ(f(&r, nullptr, 0, nullptr), PLLCFG_BUFFER_TOO_SMALL);  // the length is optional
  }
}

// A caller built against a later header hands a larger record: the library fills and
// reads only the part it knows, and leaves the rest as the caller set it.
TEST(Api, ALargerRecordKeepsItsTail) {
  struct later_record {
    pllcfg_result known;
    unsigned char added[64];
  } later;
  std::memset(&later, 0xAB, sizeof later);
  later.known.size = sizeof later;
  ASSERT_EQ(pllcfg_solve("808", 3, PLLCFG_PLAN_BEST, &later.known), PLLCFG_OK);
  EXPECT_EQ(later.known.size, sizeof later);
  EXPECT_EQ(later.known.N1, 7u);
  for (unsigned char byte : later.added) ASSERT_EQ(byte, 0xAB);
  EXPECT_EQ(report_of(later.known), report_of(solved("808", PLLCFG_PLAN_BEST)));
}

// A record of 1.5 ends where 1.6's board begins, and its tail padding, where 1.6 keeps
// board_given, may hold anything: formatted, it shows no board.
TEST(Api, AnEarlierRecordShowsNoBoard) {
  pllcfg_result r;
  pllcfg_result_init(&r);
  r.size = offsetof(pllcfg_result, reference_mhz);
  ASSERT_EQ(pllcfg_solve("8.13", 4, PLLCFG_PLAN_BEST, &r), PLLCFG_OK);
  std::memset(&r.board_given, 0xFF, sizeof r.board_given);
  char text[2048];
  ASSERT_EQ(pllcfg_format_json(&r, text, sizeof text, nullptr), PLLCFG_OK);
  EXPECT_EQ(std::string_view(text).find("reference"), std::string_view::npos) << text;
  ASSERT_EQ(pllcfg_format_report(&r, text, sizeof text, nullptr), PLLCFG_OK);
  EXPECT_EQ(std::string_view(text).find("Ref="), std::string_view::npos) << text;
}

// The trade-off into the caller's array: whole, cut short, at a larger record's stride,
// refused, and called wrongly.
TEST(Api, TradeOff) {
  const pllcfg_board board{sizeof board, "25", 2,       nullptr, 0,       "1000", 4,
                           nullptr,      0,    nullptr, 0,       nullptr, 0};
  const char text[] = "155.52";
  std::vector<pllcfg_result> all(64);
  std::size_t count = 0;
  ASSERT_EQ(
      pllcfg_trade_off(text, 6, &board, all.data(), all.size(), sizeof(pllcfg_result), &count),
      PLLCFG_OK);
  ASSERT_EQ(count, 13u);
  pllcfg_result best;
  pllcfg_result_init(&best);
  ASSERT_EQ(pllcfg_solve_board(text, 6, PLLCFG_PLAN_BEST, &board, &best), PLLCFG_OK);
  EXPECT_EQ(json_of(all[count - 1]), json_of(best));
  EXPECT_EQ(report_of(all[count - 1]), report_of(best));
  for (std::size_t k = 1; k < count; ++k) {
    EXPECT_LT(all[k - 1].N31, all[k].N31) << "set " << k;
    EXPECT_GT(all[k - 1].error_ppm, all[k].error_ppm) << "set " << k;
  }
  // Every set is a best-plan record: its typed error is its own error.
  for (std::size_t k = 0; k < count; ++k) {
    EXPECT_EQ(all[k].typed_error_ppm, all[k].error_ppm) << "set " << k;
  }

  // Three records and a guard: the first three, and the whole count.
  std::vector<pllcfg_result> few(4);
  std::memset(few.data(), 0xAB, few.size() * sizeof few[0]);
  ASSERT_EQ(pllcfg_trade_off(text, 6, &board, few.data(), 3, sizeof(pllcfg_result), &count),
            PLLCFG_BUFFER_TOO_SMALL);
  EXPECT_EQ(count, 13u);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(json_of(few[k]), json_of(all[k])) << "set " << k;
  const auto* guard = reinterpret_cast<const unsigned char*>(&few[3]);
  for (std::size_t b = 0; b < sizeof few[3]; ++b) ASSERT_EQ(guard[b], 0xAB) << "byte " << b;
  count = 0;
  EXPECT_EQ(pllcfg_trade_off(text, 6, &board, nullptr, 0, sizeof(pllcfg_result), &count),
            PLLCFG_BUFFER_TOO_SMALL);
  EXPECT_EQ(count, 13u);

  // A later, larger record: written at its own stride, its tail left alone.
  struct later_record {
    pllcfg_result known;
    unsigned char added[40];
  };
  std::vector<later_record> later(13);
  std::memset(later.data(), 0xAB, later.size() * sizeof later[0]);
  ASSERT_EQ(
      pllcfg_trade_off(text, 6, &board, &later[0].known, later.size(), sizeof later[0], &count),
      PLLCFG_OK);
  for (std::size_t k = 0; k < count; ++k) {
    EXPECT_EQ(later[k].known.size, sizeof later[0]);
    EXPECT_EQ(json_of(later[k].known), json_of(all[k])) << "set " << k;
    for (unsigned char byte : later[k].added) ASSERT_EQ(byte, 0xAB) << "set " << k;
  }

  // Refused, or no set in the window: no set, and the best plan's record in the first.
  const pllcfg_board too_high{sizeof too_high, "900", 3,       nullptr, 0,       nullptr, 0,
                              nullptr,         0,     nullptr, 0,       nullptr, 0};
  const pllcfg_board window{sizeof window, nullptr, 0,       "9000", 4,       nullptr, 0,
                            nullptr,       0,       nullptr, 0,      nullptr, 0};
  static const struct {
    const char* text;
    const pllcfg_board* board;
    pllcfg_status status;
  } refusals[] = {{"abc", nullptr, PLLCFG_NOT_A_FLOAT},
                  {"0.001", nullptr, PLLCFG_BELOW_RANGE},
                  {"8.13", &too_high, PLLCFG_BAD_REFERENCE},
                  {"8.13", &window, PLLCFG_NO_PLAN_IN_WINDOW}};
  for (const auto& c : refusals) {
    SCOPED_TRACE(c.text);
    pllcfg_result r[2];
    count = 99;
    EXPECT_EQ(pllcfg_trade_off(c.text, std::strlen(c.text), c.board, r, 2, sizeof r[0], &count),
              c.status);
    EXPECT_EQ(count, 0u);
    pllcfg_result expected;
    pllcfg_result_init(&expected);
    pllcfg_solve_board(c.text, std::strlen(c.text), PLLCFG_PLAN_BEST, c.board, &expected);
    EXPECT_EQ(r[0].status, c.status);
    EXPECT_STREQ(r[0].message, expected.message);
    // No room at all: the status and count, and no record written.
    count = 99;
    EXPECT_EQ(
        pllcfg_trade_off(c.text, std::strlen(c.text), c.board, nullptr, 0, sizeof r[0], &count),
        c.status);
    EXPECT_EQ(count, 0u);
  }

  // Called wrongly: nothing written.
  std::memset(few.data(), 0xAB, few.size() * sizeof few[0]);
  const pllcfg_board bad{sizeof bad, nullptr, 5,       nullptr, 0,       nullptr, 0,
                         nullptr,    0,       nullptr, 0,       nullptr, 0};
  EXPECT_EQ(pllcfg_trade_off(text, 6, nullptr, few.data(), 4, sizeof(pllcfg_result), nullptr),
            PLLCFG_INVALID_ARGUMENT);
  EXPECT_EQ(pllcfg_trade_off(text, 6, nullptr, nullptr, 4, sizeof(pllcfg_result), &count),
            PLLCFG_INVALID_ARGUMENT);
  EXPECT_EQ(pllcfg_trade_off(text, 6, nullptr, few.data(), 4,
                             offsetof(pllcfg_result, reference_mhz), &count),
            PLLCFG_INVALID_ARGUMENT);
  EXPECT_EQ(pllcfg_trade_off(nullptr, 6, nullptr, few.data(), 4, sizeof(pllcfg_result), &count),
            PLLCFG_INVALID_ARGUMENT);
  EXPECT_EQ(pllcfg_trade_off(text, 6, &bad, few.data(), 4, sizeof(pllcfg_result), &count),
            PLLCFG_INVALID_ARGUMENT);
  const auto* untouched = reinterpret_cast<const unsigned char*>(few.data());
  for (std::size_t b = 0; b < few.size() * sizeof few[0]; ++b) ASSERT_EQ(untouched[b], 0xAB);
}

// Texts of any length and bytes: the reading is the program's, never a crash.
TEST(Api, AnyTextIsRead) {
  static const struct {
    std::string text;
    pllcfg_status contract, best;
  } cases[] = {
      {std::string(1 << 20, '9'), PLLCFG_ABOVE_RANGE, PLLCFG_ABOVE_RANGE},
      {"0." + std::string(1 << 20, '0') + "1", PLLCFG_BELOW_RANGE, PLLCFG_BELOW_RANGE},
      {std::string("8.13\0", 5), PLLCFG_OK, PLLCFG_OK},
      {std::string("\0008.13", 5), PLLCFG_NOT_A_FLOAT, PLLCFG_NOT_A_FLOAT},
      {"\xff\xfe", PLLCFG_NOT_A_FLOAT, PLLCFG_NOT_A_FLOAT},
      {"8.1300000000000000001", PLLCFG_OK, PLLCFG_TOO_MANY_DIGITS},
      {"808.00003", PLLCFG_OK, PLLCFG_ABOVE_RANGE},
  };
  for (const auto& c : cases) {
    const std::string shown = c.text.substr(0, 24);
    EXPECT_EQ(solved(c.text).status, c.contract) << shown;
    EXPECT_EQ(solved(c.text, PLLCFG_PLAN_BEST).status, c.best) << shown;
    EXPECT_FALSE(json_of(solved(c.text)).empty()) << shown;
  }
  const std::string nul("8.13\0", 5);
  EXPECT_EQ(solved(nul).unread_length, 1u);
}

// Threads solving different frequencies at once get, record for record, what one thread
// gets: the library keeps no state that one call could leave for another.
TEST(Api, EightThreadsGetWhatOneGets) {
  std::vector<std::string> texts;
  for (int k = 0; k < 64; ++k) {
    texts.push_back(std::to_string(0.008 + k * 12.6));
    texts.push_back(std::to_string(114.285 * (k + 1) / 7.0));
  }
  texts.insert(texts.end(), {"0.0095", "abc", "8,13", "1e3", "761.899536", "474.62109375"});
  // The report and the record of one text, with no assertion inside: a thread only
  // collects, and the main thread compares.
  const auto both_texts = [](const std::string& text, pllcfg_plan plan) {
    const pllcfg_result r = solved(text, plan);
    char report[4096], line[4096];
    std::size_t report_length = 0, line_length = 0;
    pllcfg_format_report(&r, report, sizeof report, &report_length);
    pllcfg_format_json(&r, line, sizeof line, &line_length);
    return std::string(report, report_length) + std::string(line, line_length);
  };
  std::vector<std::string> expected;
  for (const std::string& t : texts) {
    for (pllcfg_plan plan : {PLLCFG_PLAN_CONTRACT, PLLCFG_PLAN_BEST}) {
      expected.push_back(both_texts(t, plan));
    }
  }
  constexpr int THREADS = 8;
  std::vector<std::vector<std::string>> got(THREADS);
  std::vector<std::thread> threads;
  for (int n = 0; n < THREADS; ++n) {
    threads.emplace_back([&, n] {
      // Each thread starts elsewhere in the list, so different frequencies run at once.
      for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::size_t k = (i + static_cast<std::size_t>(n) * 17) % expected.size();
        const pllcfg_plan plan = k % 2 == 0 ? PLLCFG_PLAN_CONTRACT : PLLCFG_PLAN_BEST;
        got[static_cast<std::size_t>(n)].push_back(both_texts(texts[k / 2], plan));
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (int n = 0; n < THREADS; ++n) {
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const std::size_t k = (i + static_cast<std::size_t>(n) * 17) % expected.size();
      ASSERT_EQ(got[static_cast<std::size_t>(n)][i], expected[k])
          << "thread " << n << ", " << texts[k / 2];
    }
  }
}

}  // namespace
