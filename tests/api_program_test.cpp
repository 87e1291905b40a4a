// The library gives the program's own bytes: for each text and plan, the report or
// message and the --json record that the built program prints, and its exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pllcfg/pllcfg.h"
#include "program_runner.h"

namespace {

std::string formatted(pllcfg_status (*format)(const pllcfg_result*, char*, size_t, size_t*),
                      const pllcfg_result& r) {
  std::size_t length = 0;
  format(&r, nullptr, 0, &length);
  std::vector<char> text(length + 1);
  EXPECT_EQ(format(&r, text.data(), text.size(), &length), PLLCFG_OK);
  return std::string(text.data(), length);
}

TEST(ApiAndProgram, SameBytesAndStatus) {
  // Every status a frequency text can get, both plans, unread text, and the near-tie
  // family 114.285 x 20 / 3 with a neighbour of its float.
  static const char* const texts[] = {
      "8.13",
      "808",
      "0.008",
      "155.52",
      "0.0095",
      "abc",
      "",
      "0.0079",
      "1e3",
      "1e39",
      "8,13",
      " 8.13MHz",
      "808.00003",
      "761.899536",
      "761.89954",
      "474.62109375",
      "4.90625",
      "0.0131",
      "512.0078",
      ("\xff"
       "8"),  // one text: the byte 0xFF, then 8
      "8.1\xc3\xa9",
      "8.1300000000000000001",
      "-0",
  };
  for (const char* text : texts) {
    for (pllcfg_plan plan : {PLLCFG_PLAN_CONTRACT, PLLCFG_PLAN_BEST}) {
      const bool best = plan == PLLCFG_PLAN_BEST;
      SCOPED_TRACE(std::string(best ? "--best " : "") + "\"" + text + "\"");
      pllcfg_result r;
      pllcfg_result_init(&r);
      const pllcfg_status status = pllcfg_solve(text, std::string(text).size(), plan, &r);
      EXPECT_EQ(status, r.status);

      std::vector<std::string> args = {text};
      if (best) args.insert(args.begin(), "--best");
      const program_result printed = run_pllcfg(args);
      EXPECT_EQ(formatted(pllcfg_format_report, r), printed.out);
      EXPECT_EQ(pllcfg_exit_status(status), printed.status);

      args.insert(args.begin(), "--json");
      EXPECT_EQ(formatted(pllcfg_format_json, r), run_pllcfg(args).out);
    }
  }
}

// The one status the library leaves to a reader of lines: the filter's record for a
// line it did not read, built as a caller would build it.
TEST(ApiAndProgram, ALineTooLongForTheFilter) {
  const std::string line = "8.13" + std::string(5000, ' ') + "x";
  const std::string shown = line.substr(0, 32) + "...";
  pllcfg_result r;
  pllcfg_result_init(&r);
  r.status = PLLCFG_LINE_TOO_LONG;
  r.argument = shown.data();
  r.argument_length = shown.size();
  EXPECT_EQ(formatted(pllcfg_format_json, r), run_pllcfg({"--json"}, stdout_to::pipe, line).out);
  EXPECT_EQ(pllcfg_exit_status(r.status), 2);
}

}  // namespace
