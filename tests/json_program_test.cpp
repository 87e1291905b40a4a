// Runs the built pllcfg executable in its forms for scripts (--json, --help, --version)
// and checks each JSON record against what the one-argument form prints.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "expected_messages.h"
#include "program_runner.h"
#include "text/printf_text.h"

using namespace pllcfg;

namespace {

// The values of a plain report, read back: the four doubles as printed, the dividers.
struct report_values {
  // Kept as the text the report printed, not parsed to doubles, so each is compared with the
  // record's double formatted the same way.
  std::string freq, fosc, f3, lbw;
  unsigned n1, n1_hs, nc1_ls, n2, n2_hs, n2_ls, n31, n32;
};

// Parses the report after BANNER with one sscanf. Any whitespace in a scanf format matches any run
// of whitespace, so each single space, and the leading \r\n\r, matches the report's \r\n\r between
// fields. Each %31[0-9.] takes at most 31 digits and points, which leaves room for the NUL in its
// 32-byte buffer.
bool read_report(const std::string& out, report_values& v) {
  char freq[32], fosc[32], f3[32], lbw[32];
  if (std::sscanf(out.c_str() + std::string_view(BANNER).size(),
                  "\r\n\rFreq=%31[0-9.]MHz fosc=%31[0-9.]MHz f3=%31[0-9.]KHz LBW=%31[0-9.]KHz "
                  "N1=%u N1_HS=%u NC1_LS=%u N2=%u N2_HS=%u N2_LS=%u N31=%u N32=%u",
                  freq, fosc, f3, lbw, &v.n1, &v.n1_hs, &v.nc1_ls, &v.n2, &v.n2_hs, &v.n2_ls,
                  &v.n31, &v.n32) != 12) {
    // Fewer than all 12 conversions matched, as for a refusal or a differently laid out report; v
    // is then only partly filled and must not be used.
    return false;
  }
  // The buffers are copied into v only when every field matched.
  v.freq = freq, v.fosc = fosc, v.f3 = f3, v.lbw = lbw;
  return true;
}

// A double from a JSON record as the report prints it: six decimals, half up.
std::string six_decimals(const nlohmann::json& value) {
  // Formatted by the program's own format_text with "%lf", which gives six decimals, so the
  // record's double and the report's text meet through the same rounding. The result of
  // format_text is the length of the text in the buffer.
  char text[MAX_FORMATTED_LENGTH];
  return std::string(text, format_text("%lf", {value.get<double>()}, text));
}

// Parses each line of out to its own value. With exceptions off, a line that is not JSON becomes a
// discarded value instead of throwing, so callers can assert on is_discarded. getline strips the
// line feed and still yields a last line without one; empty output gives an empty vector.
std::vector<nlohmann::json> json_lines(const std::string& out) {
  std::vector<nlohmann::json> lines;
  std::istringstream stream(out);
  for (std::string line; std::getline(stream, line);) {
    lines.push_back(nlohmann::json::parse(line, nullptr, false));
  }
  return lines;
}

// One --json run answers every argument. Each record is then checked against a separate plain run
// of that argument, error text against error text and divider against divider.
TEST(ProgramJson, EachRecordAgreesWithThePlainForm) {
  // Normal, the lowest and highest, halfway rounding, unsolvable, refused, the floor
  // at work, and the near-tie families.
  const std::vector<std::string> arguments = {
      "8.13",       "808",        "0.008",       "155.52", "512.0078",  "0.0131",     "0.0095",
      "abc",        "1e39",       "0.0079",      "",       "808.00004", "285.712341", "685.709961",
      "761.899536", "684.937012", "474.62109375"};
  // The lambda is called at once to build "--json" followed by every argument, so a single process
  // writes all the records in order.
  const program_result all = run_pllcfg([&] {
    std::vector<std::string> args = {"--json"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    return args;
  }());
  const std::vector<nlohmann::json> records = json_lines(all.out);
  // There is one record per argument, the empty one and the refused ones included; otherwise the
  // index pairing below would be off.
  ASSERT_EQ(records.size(), arguments.size()) << all.out;
  // Arguments such as "abc", "1e39" and the empty one are refused with status 2, and 2 is what the
  // whole run must report.
  EXPECT_EQ(all.status, 2);
  // Refusals go into the records, not to standard error.
  EXPECT_EQ(all.err, "");
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const nlohmann::json& r = records[i];
    // The same argument alone, without --json, gives the status and text to compare against.
    const program_result plain = run_pllcfg({arguments[i]});
    SCOPED_TRACE("argument " + arguments[i]);
    // A record that did not parse is a discarded value; stopping here keeps the lookups below from
    // reading it.
    ASSERT_FALSE(r.is_discarded());
    EXPECT_EQ(r["argument"], arguments[i]);
    EXPECT_EQ(r["status"], plain.status);
    if (plain.status != 0) {
      // The record's error is the plain output with the banner in front and the CR LF behind
      // removed. Only one CR LF is stripped, and a message printed without one is kept whole.
      std::string message = plain.out.starts_with(BANNER)
                                ? plain.out.substr(std::string_view(BANNER).size())
                                : plain.out;
      if (message.ends_with("\r\n")) message.resize(message.size() - 2);
      EXPECT_EQ(r["error"], message);
      // A failed record carries no dividers.
      EXPECT_FALSE(r.contains("N2"));
      continue;
    }
    report_values v;
    // A report that cannot be parsed stops this argument here, so the field comparisons never read
    // an unfilled v.
    ASSERT_TRUE(read_report(plain.out, v)) << plain.out;
    // Both sides are compared as six-decimal text, since the report shows only that much of each
    // double.
    EXPECT_EQ(six_decimals(r["frequency_mhz"]), v.freq);
    EXPECT_EQ(six_decimals(r["fosc_mhz"]), v.fosc);
    EXPECT_EQ(six_decimals(r["f3_khz"]), v.f3);
    EXPECT_EQ(six_decimals(r["lbw_khz"]), v.lbw);
    EXPECT_EQ(r["N1"], v.n1);
    EXPECT_EQ(r["N1_HS"], v.n1_hs);
    EXPECT_EQ(r["NC1_LS"], v.nc1_ls);
    EXPECT_EQ(r["N2"], v.n2);
    EXPECT_EQ(r["N2_HS"], v.n2_hs);
    EXPECT_EQ(r["N2_LS"], v.n2_ls);
    EXPECT_EQ(r["N31"], v.n31);
    EXPECT_EQ(r["N32"], v.n32);
    // Inputs 3 and 4 and every output run at F.
    EXPECT_EQ(r["N33"], v.n31);
    EXPECT_EQ(r["N34"], v.n31);
    EXPECT_EQ(r["output_low_speed_dividers"],
              nlohmann::json::array({v.nc1_ls, v.nc1_ls, v.nc1_ls, v.nc1_ls}));
    // Index 1 is input 2's range code; at the default 114.285 MHz every record here expects 3.
    EXPECT_EQ(r["input_range_codes"][1], 3);
    // The error is that of the output frequency input 2 gives through N32, N2 and N1.
    constexpr double INPUT_2_MHZ = 114.285;
    // EXPECT_EQ on doubles asks for equal bits, so the divisions and products keep this order. For
    // 8.13: 114.285 / 53825 x 4 x 574350 is about 4878.000167 MHz, and / 600 is 8.1300002787. That
    // is 1.64e-7 MHz above the float 8.130000114440918, or 0.0202 ppm.
    const double fosc2 = ((INPUT_2_MHZ / v.n32) * v.n2_hs) * v.n2_ls;
    // The error is measured against frequency_mhz, the float the argument was read to, not against
    // the decimal as typed.
    double err = fosc2 / v.n1 - r["frequency_mhz"].get<double>();
    if (err < 0) err *= -1.0;
    EXPECT_EQ(r["error_ppm"].get<double>(), (err / r["frequency_mhz"].get<double>()) * 1000000.0);
  }
}

// The input has a CR LF end, a blank line, a line of blanks and a last line with no line feed.
// Three records come out, and the unsolvable 0.0095 makes the status 1.
TEST(ProgramJson, StandardInputAsAFilter) {
  const program_result r = run_pllcfg({"--json"}, stdout_to::pipe, "8.13\r\n\n   \n0.0095\n808");
  const std::vector<nlohmann::json> records = json_lines(r.out);
  ASSERT_EQ(records.size(), 3u) << r.out;
  EXPECT_EQ(records[0]["N2"], 2297400);
  EXPECT_EQ(records[1]["status"], 1);
  EXPECT_EQ(records[2]["N2"], 1131200);
  EXPECT_EQ(r.status, 1);
  // Every record ends in a line feed, even the one for the unterminated last line, and no carriage
  // return is carried into any argument.
  EXPECT_TRUE(r.out.ends_with("}\n"));
  EXPECT_EQ(r.out.find('\r'), std::string::npos);
  // Nothing to read: nothing printed, nothing failed.
  const program_result empty = run_pllcfg({"--json"});
  EXPECT_EQ(empty.out, "");
  EXPECT_EQ(empty.status, 0);
}

// The board options' refusals, as standard error shows them.
#define BOARD_REFUSAL(message) "pllcfg: " message "\nTry 'pllcfg --help' for more information.\n"
// A value refused: the option, the value as given and what is wrong with it, then the
// rule the option's value follows.
std::string value_refused(std::string_view option, std::string_view value, std::string_view fault) {
  // Each value option's rule, the text that every refusal of that option ends with, whatever the
  // fault.
  static const struct {
    std::string_view option, rule;
  } rules[] = {
      {"--ref",
       "input 2's frequency is a plain decimal number of MHz from 0.008 to 808, of at most 19 "
       "digits"},
      {"--f3-min",
       "the lowest f3 is a plain decimal number of kHz from 2 to 1000000000, of at most 19 "
       "digits"},
      {"--f3-max",
       "the highest f3 is a plain decimal number of kHz up to 1000000000, of at most 19 digits"},
      {"--in1",
       "input 1's frequency is a plain decimal number of MHz from 0.008 to 808, of at most 19 "
       "digits"},
      {"--out2",
       "output 2's frequency is a plain decimal number of MHz from 0.008 to 808, of at most 19 "
       "digits"},
      {"--tolerance",
       "the outputs' tolerance is a plain decimal number of ppm from 0 to 100, of at most 19 "
       "digits"},
  };
  for (const auto& r : rules) {
    if (r.option != option) continue;
    // The message gives the option, the value in quotes as given and the fault, then the rule
    // after a colon, and the help hint on a line of its own.
    return "pllcfg: error in option " + std::string(option) + " - \"" + std::string(value) + "\" " +
           std::string(fault) + ": " + std::string(r.rule) +
           "\nTry 'pllcfg --help' for more information.\n";
  }
  // A name not in the table gives text that no program run prints, so a mistyped option in a case
  // fails rather than matching.
  return "no such option";
}
// A board's frequency written as a ratio that cannot be read.
#define RATIO_REFUSAL(option, value, fault)                                                    \
  "pllcfg: error in option " option " - \"" value "\" " fault                                  \
  ": a ratio is plain decimal numbers joined by * and /, read left to right, as 148.5/1.001\n" \
  "Try 'pllcfg --help' for more information.\n"
// Refused both when --f3-min is above --f3-max and when --f3-max alone falls under the 2 kHz
// default lowest.
constexpr const char* EMPTY_WINDOW = BOARD_REFUSAL(
    "error in options - the f3 window is empty: its lowest f3 (--f3-min, 2 kHz by default) is "
    "above --f3-max");
// Expected for board options without --best, and also when --in1 comes together with --ref: the
// --ref message is the one given then.
constexpr const char* BOARD_WITHOUT_BEST = BOARD_REFUSAL(
    "error in options - --ref, --f3-min and --f3-max need --best: the register contract is "
    "for input 2 at 114.285 MHz, f3 from 2 kHz");
constexpr const char* TOLERANCE_WITHOUT_BEST = BOARD_REFUSAL(
    "error in options - --tolerance needs --best: the register contract and --check hold every "
    "output at its frequency exactly");
constexpr const char* FREQUENCY_PLAN_WITHOUT_BEST = BOARD_REFUSAL(
    "error in options - --in1 and --out2 need --best: the register contract runs input 1 and "
    "every output at the frequency asked for");

// Each case gives the start of standard output (or none), the exact standard error and the status.
TEST(ProgramJson, HelpVersionAndRefusedOptions) {
  static const struct {
    std::vector<std::string> args;
    const char* out_starts;  // nullptr: nothing on standard output
    std::string err;
    int status;
  } cases[] = {
      {{"--help"}, "Usage: pllcfg [--best [--trade-off] [BOARD]] FREQUENCY\n", "", 0},
      {{"-h"}, "Usage: pllcfg [--best [--trade-off] [BOARD]] FREQUENCY\n", "", 0},
      {{"--version"}, "pllcfg " PLLCFG_VERSION "\n", "", 0},
      {{"--jsn"},
       nullptr,
       "pllcfg: unknown option '--jsn'\nTry 'pllcfg --help' for more information.\n",
       2},
      // --help and --version wherever they stand among the options; the first of them,
      // or of an unknown option, decides.
      {{"--best", "--help"}, "Usage: pllcfg [--best [--trade-off] [BOARD]] FREQUENCY\n", "", 0},
      {{"--json", "--best", "-h", "8.13"},
       "Usage: pllcfg [--best [--trade-off] [BOARD]] FREQUENCY\n",
       "",
       0},
      {{"--json", "--version"}, "pllcfg " PLLCFG_VERSION "\n", "", 0},
      {{"--help", "--jsn"}, "Usage: pllcfg [--best [--trade-off] [BOARD]] FREQUENCY\n", "", 0},
      {{"--best", "--jsn", "--help"},
       nullptr,
       "pllcfg: unknown option '--jsn'\nTry 'pllcfg --help' for more information.\n",
       2},
      // "--" ends the options: here no frequency follows.
      {{"--best", "--"},
       nullptr,
       "pllcfg: no frequency given: the frequency in MHz goes after the options\nTry 'pllcfg "
       "--help' for more information.\n",
       2},
      {{"--json=8.13"},
       nullptr,
       "pllcfg: unknown option '--json=8.13'\nTry 'pllcfg --help' for more information.\n",
       2},
      // The board's options: each misuse refused before any frequency, in every form.
      {{"--best", "--ref", "abc", "8.13"},
       nullptr,
       value_refused("--ref", "abc", "is not a number"),
       2},
      {{"--best", "--ref", "25MHz", "8.13"},
       nullptr,
       value_refused("--ref", "25MHz", "has a unit after the number"),
       2},
      {{"--best", "--ref", "", "8.13"}, nullptr, value_refused("--ref", "", "is empty"), 2},
      {{"--best", "--ref=0", "8.13"}, nullptr, value_refused("--ref", "0", "is out of range"), 2},
      {{"--json", "--best", "--ref", "900", "8.13"},
       nullptr,
       value_refused("--ref", "900", "is out of range"),
       2},
      {{"--best", "--ref", "+25", "8.13"}, nullptr, value_refused("--ref", "+25", "has a sign"), 2},
      {{"--best", "--ref", "1e1", "8.13"},
       nullptr,
       value_refused("--ref", "1e1", "has an exponent"),
       2},
      {{"--best", "--ref", "25.00000000000000000001", "8.13"},
       nullptr,
       value_refused("--ref", "25.00000000000000000001", "has more than 19 significant digits"),
       2},
      {{"--best", "--f3-min", "1.5", "8.13"},
       nullptr,
       value_refused("--f3-min", "1.5", "is out of range"),
       2},
      {{"--best", "--f3-min", "1000000000.1", "8.13"},
       nullptr,
       value_refused("--f3-min", "1000000000.1", "is out of range"),
       2},
      {{"--best", "--f3-max", "x", "8.13"},
       nullptr,
       value_refused("--f3-max", "x", "is not a number"),
       2},
      {{"--best", "--f3-min", "200", "--f3-max", "100", "8.13"}, nullptr, EMPTY_WINDOW, 2},
      {{"--best", "--f3-max", "1.9", "8.13"}, nullptr, EMPTY_WINDOW, 2},
      {{"--best", "--ref", "25", "--ref", "25", "8.13"},
       nullptr,
       "pllcfg: option '--ref' given twice\nTry 'pllcfg --help' for more information.\n",
       2},
      {{"--json", "--best", "--f3-max"},
       nullptr,
       "pllcfg: option '--f3-max' needs a value\nTry 'pllcfg --help' for more information.\n",
       2},
      {{"--ref", "25", "8.13"}, nullptr, BOARD_WITHOUT_BEST, 2},
      {{"--json", "--f3-min", "100"}, nullptr, BOARD_WITHOUT_BEST, 2},
      {{"--best", "--in1", "abc", "156.25"},
       nullptr,
       value_refused("--in1", "abc", "is not a number"),
       2},
      {{"--best", "--in1", "156.25MHz", "156.25"},
       nullptr,
       value_refused("--in1", "156.25MHz", "has a unit after the number"),
       2},
      {{"--best", "--in1", " 25", "156.25"},
       nullptr,
       value_refused("--in1", " 25", "begins with a blank"),
       2},
      {{"--best", "--in1", "25 ", "156.25"},
       nullptr,
       value_refused("--in1", "25 ", "ends with a blank"),
       2},
      {{"--best", "--in1", "8,13", "156.25"},
       nullptr,
       value_refused("--in1", "8,13", "is not a plain decimal number"),
       2},
      {{"--best", "--in1", "0", "156.25"},
       nullptr,
       value_refused("--in1", "0", "is out of range"),
       2},
      {{"--best", "--in1", std::string(30, '1'), "156.25"},
       nullptr,
       value_refused("--in1", std::string(30, '1'), "has more than 19 significant digits"),
       2},
      // Shown escaped and cut, as the unread warning shows text.
      {{"--best", "--in1", "\"" + std::string(50, 'x'), "156.25"},
       nullptr,
       value_refused("--in1", "\\\"" + std::string(39, 'x') + "...", "is not a number"),
       2},
      {{"--best", "--in1", "0.0079", "156.25"},
       nullptr,
       value_refused("--in1", "0.0079", "is out of range"),
       2},
      {{"--json", "--best", "--out2=808.1", "156.25"},
       nullptr,
       value_refused("--out2", "808.1", "is out of range"),
       2},
      {{"--best", "--out2", "1e2", "156.25"},
       nullptr,
       value_refused("--out2", "1e2", "has an exponent"),
       2},
      {{"--best", "--out2", "-5", "156.25"},
       nullptr,
       value_refused("--out2", "-5", "is negative"),
       2},
      {{"--best", "--in1", "25", "--in1", "25", "8.13"},
       nullptr,
       "pllcfg: option '--in1' given twice\nTry 'pllcfg --help' for more information.\n",
       2},
      {{"--best", "--out2"},
       nullptr,
       "pllcfg: option '--out2' needs a value\nTry 'pllcfg --help' for more information.\n",
       2},
      // The outputs' tolerance: refused as a value, twice, or without --best.
      {{"--best", "--tolerance", "-1", "8.13"},
       nullptr,
       value_refused("--tolerance", "-1", "is negative"),
       2},
      {{"--best", "--tolerance", "101", "8.13"},
       nullptr,
       value_refused("--tolerance", "101", "is out of range"),
       2},
      {{"--best", "--tolerance", "1e-3", "8.13"},
       nullptr,
       value_refused("--tolerance", "1e-3", "has an exponent"),
       2},
      {{"--best", "--tolerance", "abc", "8.13"},
       nullptr,
       value_refused("--tolerance", "abc", "is not a number"),
       2},
      {{"--json", "--best", "--tolerance=", "8.13"},
       nullptr,
       value_refused("--tolerance", "", "is empty"),
       2},
      {{"--best", "--tolerance", "1/3", "8.13"},
       nullptr,
       value_refused("--tolerance", "1/3", "is not a plain decimal number"),
       2},
      {{"--best", "--tolerance", "1", "--tolerance", "1", "8.13"},
       nullptr,
       "pllcfg: option '--tolerance' given twice\nTry 'pllcfg --help' for more information.\n",
       2},
      {{"--tolerance", "1", "8.13"}, nullptr, TOLERANCE_WITHOUT_BEST, 2},
      {{"--json", "--tolerance", "0", "8.13"}, nullptr, TOLERANCE_WITHOUT_BEST, 2},
      {{"--check", "--tolerance", "1", "N1_HS=6", "NC1_LS=100", "N2_HS=4", "N2_LS=81300", "N31=542",
        "N32=7619", "8.13"},
       nullptr,
       TOLERANCE_WITHOUT_BEST,
       2},
      {{"--in1", "25", "8.13"}, nullptr, FREQUENCY_PLAN_WITHOUT_BEST, 2},
      {{"--json", "--out2=25", "8.13"}, nullptr, FREQUENCY_PLAN_WITHOUT_BEST, 2},
      {{"--in1", "25", "--ref", "25", "8.13"}, nullptr, BOARD_WITHOUT_BEST, 2},
      // Ratios: a board's frequency held to their rule where it cannot be read, and to
      // its own range; F's on standard error, and nothing on standard output but for its
      // --json record.
      {{"--best", "--in1", "148.5/0", "156.25"},
       nullptr,
       RATIO_REFUSAL("--in1", "148.5/0", "divides by zero"),
       2},
      {{"--best", "--out2", "2*", "156.25"},
       nullptr,
       RATIO_REFUSAL("--out2", "2*", "has an operator with no number beside it"),
       2},
      {{"--best", "--ref", "1/1000", "8.13"},
       nullptr,
       value_refused("--ref", "1/1000", "is out of range"),
       2},
      {{"--best", "--f3-min", "4/2", "8.13"},
       nullptr,
       value_refused("--f3-min", "4/2", "is not a plain decimal number"),
       2},
      {{"--best", "148.5//1.001"},
       nullptr,
       "pllcfg: error in argument - ratio has an operator with no number beside it: use plain "
       "decimals joined by * and /\n",
       2},
      {{"--best", "--trade-off", "1.5/-2"},
       nullptr,
       "pllcfg: error in argument - ratio has a number that is not a plain decimal: use plain "
       "decimals joined by * and /\n",
       2},
      {{"--json", "--best", "148.5/0"},
       "{\"argument\":\"148.5/0\",\"status\":2,\"plan\":\"best\",\"error\":\"error in argument - "
       "ratio divides by zero: use plain decimals joined by * and /\"}\n",
       "",
       2},
  };
  // The arguments, joined by spaces, name the case in any failure.
  for (const auto& c : cases) {
    std::string words;
    for (const std::string& a : c.args) words += " " + a;
    SCOPED_TRACE("arguments" + words);
    const program_result r = run_pllcfg(c.args);
    // Help and version output is long, so only its start is matched here; HelpExactBytes checks
    // the help whole.
    if (c.out_starts == nullptr) {
      EXPECT_EQ(r.out, "");
    } else {
      EXPECT_TRUE(r.out.starts_with(c.out_starts)) << r.out;
    }
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
  }
  EXPECT_EQ(run_pllcfg({"--version"}).out, "pllcfg " PLLCFG_VERSION "\n");
  // A repeated option counts once.
  EXPECT_EQ(run_pllcfg({"--best", "--best", "8.13"}).out, run_pllcfg({"--best", "8.13"}).out);
  // A second --json, like a second --best, changes nothing, whereas a repeated board option is
  // refused as given twice.
  EXPECT_EQ(run_pllcfg({"--json", "--best", "--json", "8.13"}).out,
            run_pllcfg({"--json", "--best", "8.13"}).out);
  // The help points to the manual page for the report and the JSON fields.
  EXPECT_NE(run_pllcfg({"--help"}).out.find("man pllcfg"), std::string::npos);
  // Values at their limits are taken, and a window of one value is a window: each of
  // these has a plan for 8.13 MHz (but f3 from 10^9 kHz, past any f3).
  static const struct {
    // Each board gets --best in front and 8.13 after. An --f3-min of 10^9 kHz is accepted as a
    // value but leaves no f3 for a plan, hence status 1 and no refusal.
    std::vector<std::string> board;
    int status;
  } limits[] = {
      {{"--ref", "808"}, 0},           {{"--ref", "0.008"}, 0},
      {{"--f3-max", "1000000000"}, 0}, {{"--f3-min", "1000000000"}, 1},
      {{"--in1", "808"}, 0},           {{"--in1", "0.008"}, 0},
      {{"--out2", "0.008"}, 0},        {{"--ref", "25", "--f3-min", "10", "--f3-max", "10"}, 0},
  };
  for (const auto& c : limits) {
    std::vector<std::string> args = {"--best"};
    args.insert(args.end(), c.board.begin(), c.board.end());
    args.push_back("8.13");
    const program_result r = run_pllcfg(args);
    // Standard error stays empty even at status 1, because the no-plan line goes to standard
    // output, as BestPlanOnABoard shows. The trace names only the board's first two words.
    EXPECT_EQ(r.err, "") << c.board[0] << " " << c.board[1];
    EXPECT_EQ(r.status, c.status) << c.board[0] << " " << c.board[1];
  }
}

// Standard output goes where every write fails. Each form (records, a refused argument's record,
// records from standard input, the help) must stop with status 1 and one write error line, even
// where the answer alone would give status 2.
TEST(ProgramJson, FailedWritesStopAtOnce) {
  static const struct {
    stdout_to where;
    std::vector<std::string> args;
    const char* input;
    const char* reason;
  } cases[] = {
      {stdout_to::dev_full, {"--json", "8.13", "808"}, "", "No space left on device"},
      {stdout_to::dev_full, {"--json", "abc"}, "", "No space left on device"},
      {stdout_to::dev_full, {"--json"}, "8.13\n808\n", "No space left on device"},
      {stdout_to::dev_full, {"--help"}, "", "No space left on device"},
  };
  for (const auto& c : cases) {
    // Each case is named by its last argument and the reason in any failure.
    SCOPED_TRACE(c.args.back() + ", " + c.reason);
    const program_result r = run_pllcfg(c.args, c.where, c.input);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 1);
    // The reason is the system's text for the failed write, here that of ENOSPC.
    EXPECT_EQ(r.err, std::string("pllcfg: write error: ") + c.reason + "\n");
  }
}

}  // namespace

namespace {

// Text after the number goes into the record's unread field as given. Trailing blanks alone give
// no field, nor do the arguments listed with nullptr, and this holds with and without --best.
TEST(ProgramJson, UnreadTextIsAFieldOfItsOwn) {
  static const struct {
    const char* argument;
    const char* unread;  // nullptr: no such field
  } cases[] = {
      {"8,13", ",13"},   {"27kHz", "kHz"},     {"0x10", "x10"},  {"8.13 MHz ", " MHz "},
      {"8.13", nullptr}, {"8.13 \t", nullptr}, {"abc", nullptr}, {"1e+", nullptr},
  };
  // An empty plan string means no option beyond --json.
  for (const char* plan : {"", "--best"}) {
    for (const auto& c : cases) {
      std::vector<std::string> args = {"--json"};
      if (*plan != '\0') args.push_back(plan);
      args.push_back(c.argument);
      const program_result r = run_pllcfg(args);
      // parse throws on text that is not JSON, which fails the test at this argument.
      const auto record = nlohmann::json::parse(r.out);
      SCOPED_TRACE(std::string(plan) + " " + c.argument);
      if (c.unread == nullptr) {
        EXPECT_FALSE(record.contains("unread")) << r.out;
      } else {
        EXPECT_EQ(record["unread"], c.unread);
      }
      // Under --json the unread text is only a field, and nothing goes to standard error.
      EXPECT_EQ(r.err, "");
    }
  }
}

// The best plan's record gives frequency_mhz as 8.13, where the register contract's record of the
// same argument gives 8.130000114440918. N31=542 and N32=7619 put both f3 at 15 kHz: 8130 / 542
// and 114285 / 7619.
TEST(ProgramJson, BestPlanInEitherOrderAndFromStandardInput) {
  const std::string expected =
      R"({"argument":"8.13","status":0,"plan":"best","frequency_mhz":8.13,"fosc_mhz":4878.0,)"
      R"("f3_khz":15.0,"lbw_khz":0.6,"error_ppm":0.0,"typed_error_ppm":0.0,"N1":600,"N1_HS":6,)"
      R"("NC1_LS":100,)"
      R"("N2":325200,"N2_HS":4,"N2_LS":81300,"N31":542,"N32":7619,"N33":542,"N34":542,)"
      R"("output_low_speed_dividers":[100,100,100,100],"input_range_codes":[0,3,0,0]})"
      "\n"
      R"({"argument":"abc","status":2,"plan":"best","error":"error in argument - not a float"})"
      "\n";
  // --json and --best in either order must give the same bytes.
  for (const auto& args : {std::vector<std::string>{"--json", "--best", "8.13", "abc"},
                           std::vector<std::string>{"--best", "--json", "8.13", "abc"}}) {
    const program_result r = run_pllcfg(args);
    EXPECT_EQ(r.out, expected) << args[0];
    EXPECT_EQ(r.status, 2) << args[0];
  }
  // From standard input the same two records come out, with the CR LF and the blank line dropped.
  EXPECT_EQ(run_pllcfg({"--json", "--best"}, stdout_to::pipe, "8.13\r\n\nabc").out, expected);
}

// The best plan on a board of the user's: the report with the board's line, the record
// with the board's fields, the options over standard input too, and a window with no
// valid set. (The plans themselves are checked against the exhaustive walk.)
TEST(ProgramJson, BestPlanOnABoard) {
  // Each case runs with its arguments and, where in is set, that text piped to standard input; out
  // is the whole of standard output.
  static const struct {
    std::vector<std::string> args;
    const char* in;
    const char* out;
    int status;
  } cases[] = {
      {{"--best", "--ref", "25", "8.13"},
       nullptr,
       "These are the register values for the Si5328:\r\n\r\n\rFreq=8.130000MHz "
       "fosc=4878.000000MHz f3=10.000000KHz LBW=0.400000KHz\r\n\rN1=600\r\n\rN1_HS=6\r\n\r"
       "NC1_LS=100\r\n\rN2=487800\r\n\rN2_HS=4\r\n\rN2_LS=121950\r\n\rN31=813\r\n\rN32=2500"
       "\r\n\rRef=25MHz f3ref=10.000000KHz f3min=2KHz f3max=none\r\n",
       0},
      {{"--best", "--f3-min", "9000", "8.13"},
       nullptr,
       "These are the register values for the Si5328:\r\nNo plan in this window for freq 8.13 "
       "MHz: f3 from 9000 kHz up, input 2 at 114.285 MHz\r\n",
       1},
      {{"--json", "--best", "--ref=38.88", "--f3-min", "100", "--f3-max", "200", "155.52", "abc"},
       nullptr,
       R"({"argument":"155.52","status":0,"plan":"best","reference_mhz":38.88,"f3_min_khz":100.0,)"
       R"("f3_max_khz":200.0,"frequency_mhz":155.52,"fosc_mhz":4976.64,"f3_khz":199.3846153846154,)"
       R"("lbw_khz":7.975384615384615,"error_ppm":0.0,"typed_error_ppm":0.0,"N1":32,"N1_HS":8,)"
       R"("NC1_LS":4,"N2":24960,"N2_HS":4,"N2_LS":6240,"N31":780,"N32":195,"N33":780,"N34":780,)"
       R"("output_low_speed_dividers":[4,4,4,4],"input_range_codes":[3,1,3,3]})"
       "\n"
       R"({"argument":"abc","status":2,"plan":"best","reference_mhz":38.88,"f3_min_khz":100.0,)"
       R"("f3_max_khz":200.0,"error":"error in argument - not a float"})"
       "\n",
       2},
      {{"--json", "--best", "--f3-min", "9000"},
       "8.13\n27",
       R"({"argument":"8.13","status":1,"plan":"best","reference_mhz":114.285,)"
       R"("f3_min_khz":9000.0,"f3_max_khz":null,"error":"No plan in this window for freq 8.13 )"
       R"(MHz: f3 from 9000 kHz up, input 2 at 114.285 MHz"})"
       "\n"
       R"({"argument":"27","status":0,"plan":"best","reference_mhz":114.285,"f3_min_khz":9000.0,)"
       R"("f3_max_khz":null,"frequency_mhz":27.0,"fosc_mhz":4860.0,"f3_khz":27000.0,)"
       R"("lbw_khz":1080.0,"error_ppm":58194.444444444445,"typed_error_ppm":58194.444444444445,)"
       R"("N1":180,"N1_HS":6,"NC1_LS":30,"N2":180,"N2_HS":5,"N2_LS":36,"N31":1,"N32":4,"N33":1,)"
       R"("N34":1,"output_low_speed_dividers":[30,30,30,30],"input_range_codes":[1,3,1,1]})"
       "\n",
       1},
      // Input 1 and output 2 at their own frequencies: NC2_LS after NC1_LS, the board line
      // naming them; a record with both; and no plan where no N1 divides output 2.
      {{"--best", "--in1", "125", "--out2", "78.125", "156.25"},
       nullptr,
       "These are the register values for the Si5328:\r\n\r\n\rFreq=156.250000MHz "
       "fosc=5000.000000MHz f3=5.000000KHz LBW=0.200000KHz\r\n\rN1=32\r\n\rN1_HS=8\r\n\r"
       "NC1_LS=4\r\n\rNC2_LS=8\r\n\rN2=1000000\r\n\rN2_HS=4\r\n\rN2_LS=250000\r\n\r"
       "N31=25000\r\n\rN32=22857\r\n\rRef=114.285MHz f3ref=5.000000KHz f3min=2KHz f3max=none "
       "In1=125MHz "
       "Out2=78.125MHz\r\n",
       0},
      {{"--json", "--best", "--in1", "19.44", "--out2", "77.76", "155.52"},
       nullptr,
       R"({"argument":"155.52","status":0,"plan":"best","reference_mhz":114.285,)"
       R"("f3_min_khz":2.0,"f3_max_khz":null,"input1_mhz":19.44,"output2_mhz":77.76,)"
       R"("frequency_mhz":155.52,"fosc_mhz":4976.64,"f3_khz":15.0,"lbw_khz":0.6,"error_ppm":0.0,)"
       R"("typed_error_ppm":0.0,"N1":32,"N1_HS":8,"NC1_LS":4,"N2":331776,"N2_HS":4,)"
       R"("N2_LS":82944,"N31":1296,"N32":7619,"N33":1296,"N34":1296,)"
       R"("output_low_speed_dividers":[4,8,4,4],"input_range_codes":[0,3,0,0]})"
       "\n",
       0},
      {{"--best", "--out2", "125", "156.25"},
       nullptr,
       "These are the register values for the Si5328:\r\nNo plan for freq 156.25 MHz with "
       "output 2 at 125 MHz: f3 from 2 kHz up, input 2 at 114.285 MHz\r\n",
       1},
      {{"--json", "--best", "--f3-max", "3"},
       "8.13\n",
       R"({"argument":"8.13","status":0,"plan":"best","reference_mhz":114.285,"f3_min_khz":2.0,)"
       R"("f3_max_khz":3.0,"frequency_mhz":8.13,"fosc_mhz":4878.0,"f3_khz":3.0,"lbw_khz":0.12,)"
       R"("error_ppm":0.0,"typed_error_ppm":0.0,"N1":600,"N1_HS":6,"NC1_LS":100,"N2":1626000,)"
       R"("N2_HS":4,"N2_LS":406500,"N31":2710,"N32":38095,"N33":2710,"N34":2710,)"
       R"("output_low_speed_dividers":[100,100,100,100],"input_range_codes":[0,3,0,0]})"
       "\n",
       0},
  };
  // At --f3-min 9000 the answer for 27 has N31=1 and N32=4, which give 27000 kHz and 114.285 / 4 =
  // 28571 kHz, both above 9000. Input 2 then gives 114.285 / 4 x 180 / 180 = 28.571 MHz, which is
  // 58194 ppm off 27.
  for (const auto& c : cases) {
    std::string words;
    for (const std::string& a : c.args) words += " " + a;
    SCOPED_TRACE("arguments" + words);
    const program_result r =
        c.in == nullptr ? run_pllcfg(c.args) : run_pllcfg(c.args, stdout_to::pipe, c.in);
    // In the first case, N32=2500 gives 25 MHz / 2500 = 10 kHz and N31=813 gives 8.13 MHz / 813 =
    // 10 kHz, so both phase detectors sit at the f3 the report prints. With --ref 38.88, N32=195
    // gives 199.3846 kHz, inside 100 to 200.
    EXPECT_EQ(r.out, c.out);
    // No-plan answers are printed on standard output with status 1, so standard error stays empty
    // in every case.
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, c.status);
  }
}

// The trade-off: the table's bytes, then on a table of boards each JSON record against
// its line of the table, f3 and the error both falling set by set, and the last set
// byte for byte the record of --best under the same options.
TEST(ProgramJson, OutputsWithinATolerance) {
  // 0 chooses and prints as none: the same report and trade-off bytes, records that
  // differ only in the three keys.
  for (const std::vector<std::string>& board :
       {std::vector<std::string>{}, {"--in1", "27"}, {"--ref", "25", "--f3-max", "500"}}) {
    // The frequencies include a ratio, 148.5/1.001, and the bottom of the range, 0.008.
    for (const char* text : {"8.13", "148.5/1.001", "622.08", "0.008"}) {
      for (const std::vector<std::string>& form :
           {std::vector<std::string>{"--best"}, {"--best", "--trade-off"}, {"--json", "--best"}}) {
        // The two runs differ only by --tolerance 0, placed after the board and before the
        // frequency.
        std::vector<std::string> plain = form, zero = form;
        plain.insert(plain.end(), board.begin(), board.end());
        zero.insert(zero.end(), board.begin(), board.end());
        zero.insert(zero.end(), {"--tolerance", "0"});
        plain.push_back(text);
        zero.push_back(text);
        const program_result without = run_pllcfg(plain), with = run_pllcfg(zero);
        SCOPED_TRACE(std::string(text) + " " + form.back());
        EXPECT_EQ(with.status, without.status);
        EXPECT_EQ(with.err, without.err);
        // The report and table forms must match byte for byte.
        if (form[0] != "--json") {
          EXPECT_EQ(with.out, without.out);
          continue;
        }
        std::vector<nlohmann::json> records = json_lines(with.out);
        ASSERT_EQ(records.size(), 1u);
        // The record always carries the tolerance, even when it is 0.
        EXPECT_EQ(records[0]["tolerance_ppm"], 0.0);
        // The outputs' errors appear only with a plan; at tolerance 0 they are exactly 0.
        if (without.status == 0) {
          EXPECT_EQ(records[0]["output1_error_ppm"], 0.0);
          EXPECT_EQ(records[0]["output2_error_ppm"], 0.0);
        }
        // With the three keys removed, the parsed records must be equal as values, whatever the
        // key order.
        for (const char* key : {"tolerance_ppm", "output1_error_ppm", "output2_error_ppm"}) {
          records[0].erase(key);
        }
        // at(0) throws, failing the test, if the run without the tolerance printed no record.
        EXPECT_EQ(records[0], json_lines(without.out).at(0));
      }
    }
  }
  // Video's rate typed rounded from 27 MHz: no plan exactly; within 0.01 ppm the ratio's
  // own dividers, output 1 at 148.5 / 1.001 MHz exactly, 0.00237 ppm above the decimal.
  EXPECT_EQ(run_pllcfg({"--best", "--in1", "27", "148.351648"}).status, 1);
  // 148.5 / 1.001 = 148.351648351..., so the typed 148.351648 lies 3.5e-7 MHz below it, about
  // 0.00237 ppm, inside 0.01 ppm. NC2_LS=12 against NC1_LS=6 puts output 2 at half of output 1,
  // and fosc 5340.659341 is 36 x 148.351648351.
  const program_result report = run_pllcfg(
      {"--best", "--in1", "27", "--out2", "74.175824", "--tolerance", "0.01", "148.351648"});
  // The tolerance turns the status 1 above into a plan.
  EXPECT_EQ(report.status, 0);
  // Out1 and Out2 print the frequencies reached, in full precision, with their signed errors; both
  // errors are +0.00237 ppm, since output 2 runs at exactly half of output 1.
  EXPECT_EQ(report.out,
            "These are the register values for the Si5328:\r\n\r\n\rFreq=148.351648MHz "
            "fosc=5340.659341MHz f3=3.190358KHz LBW=0.127614KHz\r\n\rN1=36\r\n\rN1_HS=6\r\n\r"
            "NC1_LS=6\r\n\rNC2_LS=12\r\n\rN2=1674000\r\n\rN2_HS=4\r\n\rN2_LS=418500\r\n\r"
            "N31=8463\r\n\rN32=35822\r\n\rRef=114.285MHz f3ref=3.190358KHz f3min=2KHz "
            "f3max=none In1=27MHz Out2=74.175824MHz Tol=0.01ppm\r\n\rOut1=148.35164835164835MHz "
            "err=+0.002370370375989026ppm Out2=74.17582417582418MHz err=+0.002370370375989026ppm"
            "\r\n");
  // At 0.001 ppm the typed decimal, 0.00237 ppm off the ratio, finds no plan. The ratio typed as
  // such is exact, with the same N31 as the 0.01 ppm plan and an output error of 0.
  const std::vector<nlohmann::json> records =
      json_lines(run_pllcfg({"--json", "--best", "--in1", "27", "--tolerance", "0.001",
                             "148.351648", "148.5/1.001"})
                     .out);
  // The typed decimal comes first, then the ratio.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["status"], 1);
  EXPECT_EQ(records[0]["tolerance_ppm"], 0.001);
  // A record without a plan has no output errors.
  EXPECT_FALSE(records[0].contains("output1_error_ppm"));
  EXPECT_EQ(records[1]["status"], 0);
  EXPECT_EQ(records[1]["N31"], 8463);
  // The ratio reaches output 1 exactly, so its error is 0 even under a tolerance.
  EXPECT_EQ(records[1]["output1_error_ppm"], 0.0);
}

TEST(ProgramJson, TradeOff) {
  const program_result table = run_pllcfg(
      {"--best", "--trade-off", "--ref", "19.44", "--f3-min", "100", "--f3-max", "200", "8.13"});
  // In the first row, N31=41 gives 8130 / 41 = 198.292683 kHz and N32=98 gives 19440 / 98 =
  // 198.367347 kHz, both inside 100 to 200. The second row's lower f3, 176.74 kHz, goes with the
  // lower error: 67 ppm against 376.
  EXPECT_EQ(table.out,
            "Freq=8.130000MHz Ref=19.44MHz f3min=100KHz f3max=200KHz: 2 divider sets, from the "
            "highest f3 to the lowest error\r\n"
            "     f3 (kHz)  in2 f3 (kHz)       error (ppm)     LBW (kHz)  N1_HS  NC1_LS  N2_HS"
            "    N2_LS     N31     N32\r\n"
            "   198.292683    198.367347     376.534377589      7.931707      6     100      4"
            "     6150      41      98\r\n"
            "   176.739130    176.727273      67.091580007      7.069565      6     100      4"
            "     6900      46     110\r\n");
  EXPECT_EQ(table.status, 0);
  // One set and no board option: the singular head line, and no board in it.
  EXPECT_EQ(run_pllcfg({"--best", "--trade-off", "114.285"}).out,
            "Freq=114.285000MHz: 1 divider set, the highest f3 and the lowest error\r\n"
            "     f3 (kHz)  in2 f3 (kHz)       error (ppm)     LBW (kHz)  N1_HS  NC1_LS  N2_HS"
            "    N2_LS     N31     N32\r\n"
            "114285.000000 114285.000000       0.000000000   4571.400000     11       4     11"
            "        4       1       1\r\n");
  // The boards are the default board, other references, a tight window, a low ceiling, and input 1
  // and output 2 set.
  static const std::vector<std::string> boards[] = {
      {},
      {"--ref", "25"},
      {"--ref", "38.88", "--f3-min", "100", "--f3-max", "200"},
      {"--f3-max", "3"},
      {"--ref", "2"},  // fronts of up to 324 sets
      {"--in1", "25", "--out2", "125"},
  };
  for (const std::vector<std::string>& board : boards) {
    for (const char* frequency : {"8.13", "114.285", "0.008", "622.08", "27"}) {
      std::vector<std::string> options = {"--best", "--trade-off"};
      options.insert(options.end(), board.begin(), board.end());
      std::string words;
      for (const std::string& a : options) words += " " + a;
      SCOPED_TRACE(words + " " + frequency);
      // From the same options come the text table, the same run with --json in front, and --best
      // alone under --json, made by removing --trade-off, the option at index 1.
      std::vector<std::string> text_args = options, json_args = options, best_args = options;
      text_args.push_back(frequency);
      json_args.insert(json_args.begin(), "--json");
      json_args.push_back(frequency);
      best_args.erase(best_args.begin() + 1);
      best_args.insert(best_args.begin(), "--json");
      best_args.push_back(frequency);
      const program_result text = run_pllcfg(text_args), json = run_pllcfg(json_args),
                           best = run_pllcfg(best_args);
      if (best.status == 1) continue;  // 0.008 MHz has no f3 from 100 kHz: a refusal below
      ASSERT_EQ(text.status, 0);
      ASSERT_EQ(json.status, 0);
      // Two lines before the sets.
      std::vector<std::string> rows;
      // The table is split on line feeds. Each row keeps its carriage return, which the >> reads
      // below skip as whitespace.
      std::istringstream stream(text.out);
      for (std::string line; std::getline(stream, line);) rows.push_back(line);
      ASSERT_GE(rows.size(), 3u);
      rows.erase(rows.begin(), rows.begin() + 2);
      const std::vector<nlohmann::json> records = json_lines(json.out);
      // Every set on the table has its own record, in the same order.
      ASSERT_EQ(records.size(), rows.size());
      // The head line's count matches the rows, and " divider set" matches both "set" and "sets".
      EXPECT_NE(text.out.find(": " + std::to_string(rows.size()) + " divider set"),
                std::string::npos);
      for (std::size_t k = 0; k < rows.size(); ++k) {
        const nlohmann::json& r = records[k];
        // f3, input 2's f3, the error and LBW, then the dividers by name, NC2_LS among
        // them where the board sets output 2.
        std::istringstream row(rows[k]);
        // f3 and input 2's f3 are kept as text and compared with the record's values formatted to
        // six decimals.
        std::string f3, f3_input2, skipped;
        // The error and LBW columns are read past and not compared here.
        row >> f3 >> f3_input2 >> skipped >> skipped;
        std::vector<unsigned> dividers;
        // The remaining columns are the dividers, read until the row ends.
        for (unsigned d; row >> d;) dividers.push_back(d);
        // Where the record names output 2, the table has an NC2_LS column after NC1_LS, taken from
        // the second output low-speed divider.
        const bool output2 = r.contains("output2_mhz");
        const std::vector<unsigned> expected =
            output2
                ? std::vector<unsigned>{r["N1_HS"], r["NC1_LS"], r["output_low_speed_dividers"][1],
                                        r["N2_HS"], r["N2_LS"],  r["N31"],
                                        r["N32"]}
                : std::vector<unsigned>{r["N1_HS"], r["NC1_LS"], r["N2_HS"],
                                        r["N2_LS"], r["N31"],    r["N32"]};
        EXPECT_EQ(dividers, expected) << rows[k];
        EXPECT_EQ(f3, six_decimals(r["f3_khz"])) << "set " << k;
        // Input 2's f3, reference / N32, in the window as input 1's is.
        const double reference = r.contains("reference_mhz") ? double{r["reference_mhz"]} : 114.285;
        // The factor 1000 turns MHz into kHz; with --ref 25 and N32=2500 this gives 10.000000.
        EXPECT_EQ(f3_input2, six_decimals(1000 * reference / double{r["N32"]})) << "set " << k;
        if (k > 0) {
          EXPECT_LT(r["f3_khz"].get<double>(), records[k - 1]["f3_khz"].get<double>());
          EXPECT_LT(r["error_ppm"].get<double>(), records[k - 1]["error_ppm"].get<double>());
        }
      }
      // The last record is the text after the line feed that ends the next-to-last record. With
      // one row, the whole output is used instead.
      const std::string last = json.out.substr(json.out.rfind('\n', json.out.size() - 2) + 1);
      EXPECT_EQ(rows.size() == 1 ? json.out : last, best.out);
    }
  }
}

// Where --best refuses or finds nothing, the trade-off says the same; --trade-off
// without --best is refused as the board's options are.
TEST(ProgramJson, TradeOffRefusals) {
  // The cases are a word that is not a number, a frequency below the range, a window with no plan,
  // a reference out of range, and two frequencies.
  static const std::vector<std::string> cases[] = {
      {"abc"}, {"0.001"}, {"--f3-min", "9000", "8.13"}, {"--ref", "900", "8.13"}, {"8.13", "27"}};
  for (const std::vector<std::string>& c : cases) {
    for (const bool json : {false, true}) {
      std::vector<std::string> best = {"--best"};
      if (json) best.insert(best.begin(), "--json");
      best.insert(best.end(), c.begin(), c.end());
      std::vector<std::string> trade_off = best;
      // --trade-off goes right after --best, which itself comes after --json when that is present.
      trade_off.insert(trade_off.begin() + (json ? 2 : 1), "--trade-off");
      std::string words;
      for (const std::string& a : trade_off) words += " " + a;
      SCOPED_TRACE(words);
      const program_result expected = run_pllcfg(best), got = run_pllcfg(trade_off);
      // The plain form with two frequencies is still compared.
      if (json && c.size() == 2 && c[1] == "27") continue;  // two frequencies: two fronts
      EXPECT_EQ(got.out, expected.out);
      EXPECT_EQ(got.err, expected.err);
      EXPECT_EQ(got.status, expected.status);
    }
  }
  // --trade-off without --best is refused before any frequency, with and without --json, and
  // nothing is printed on standard output.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--trade-off", "8.13"},
        std::vector<std::string>{"--json", "--trade-off", "8.13"}}) {
    const program_result r = run_pllcfg(args);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "pllcfg: error in options - --trade-off needs --best: the register contract gives "
              "one plan\nTry 'pllcfg --help' for more information.\n");
    EXPECT_EQ(r.status, 2);
  }
}

// Words after --help are ignored and the help is matched whole; the same goes for --version with a
// word after it.
TEST(ProgramJson, HelpExactBytes) {
  const program_result r = run_pllcfg({"--help", "extra", "words"});
  EXPECT_EQ(r.out,
            "Usage: pllcfg [--best [--trade-off] [BOARD]] FREQUENCY\n"
            "       pllcfg --json [--best [--trade-off] [BOARD]] [FREQUENCY...]\n"
            "       pllcfg [--json] --check [BOARD] [NAME=VALUE...] FREQUENCY\n"
            "\n"
            "Computes the divider ratios of the Si5328 clock multiplier for an output\n"
            "frequency in MHz, from 0.008 to 808.\n"
            "\n"
            "  pllcfg FREQUENCY        print the register report (CR LF line ends), chosen\n"
            "                          by the register contract's walk: the smallest N1, then\n"
            "                          N2 upward while input 2 comes nearer, until f3 would\n"
            "                          fall under 2 kHz\n"
            "                            pllcfg 8.13\n"
            "  --best                  the valid divider set whose input 2 comes closest to\n"
            "                          input 1, the frequency as typed unless --in1 sets it,\n"
            "                          chosen exactly; on the default board it has one for\n"
            "                          every frequency in the range\n"
            "                            pllcfg --best 8.13\n"
            "                          Its frequencies, FREQUENCY and the board's, may be\n"
            "                          exact ratios: plain decimals joined by * and /, read\n"
            "                          left to right (video's 148.5/1.001, 500/3)\n"
            "                            pllcfg --best --in1 27 148.5/1.001\n"
            "  BOARD, for --best only: the board the best plan is chosen for, each value a\n"
            "  plain decimal number; both phase detectors' f3 (input 1's frequency / N31,\n"
            "  and input 2's / N32) must lie in the window, ends included\n"
            "  --ref MHZ               input 2's frequency, 0.008 to 808 (default 114.285)\n"
            "  --f3-min KHZ            the lowest f3, at least 2 (default 2)\n"
            "  --f3-max KHZ            the highest f3 (default none: pllcfg knows only the\n"
            "                          2 kHz floor; the upper limit of your part's phase\n"
            "                          detector is yours to give here)\n"
            "                            pllcfg --best --ref 25 --f3-min 100 --f3-max 200 155.52\n"
            "  --in1 MHZ               input 1's frequency, 0.008 to 808 (default FREQUENCY);\n"
            "                          inputs 3 and 4 follow it\n"
            "  --out2 MHZ              output 2's frequency, 0.008 to 808 (default\n"
            "                          FREQUENCY); the report adds NC2_LS\n"
            "                            pllcfg --best --in1 125 156.25\n"
            "  --tolerance PPM         each output within PPM x 10^-6 of its frequency, 0 to\n"
            "                          100 (default 0: exact); input 1 still locks exactly.\n"
            "                          The report adds what the outputs run at and their\n"
            "                          errors, the records output1_error_ppm and\n"
            "                          output2_error_ppm\n"
            "                            pllcfg --best --in1 27 --tolerance 0.01 148.351648\n"
            "                          A board with no valid set gives \"No plan ...\", exit\n"
            "                          status 1\n"
            "  --trade-off             with --best: every set that no other beats on both\n"
            "                          a higher f3 and a lower error, highest f3 first, one\n"
            "                          line each (with --json, one record each); the last is\n"
            "                          the best plan\n"
            "                            pllcfg --best --trade-off 8.13\n"
            "  --check                 check a divider set of your own on the board (BOARD as\n"
            "                          for --best): the report for these dividers, locked to\n"
            "                          input 1, a line for each rule the set breaks, and how far\n"
            "                          each input may drift with fosc and its f3 in their\n"
            "                          windows; exit status 1 when a rule is broken. NAME=VALUE\n"
            "                          for N1_HS, NC1_LS, N2_HS, N2_LS, N31 and N32, and\n"
            "                          NC2_LS (default NC1_LS), N1 and N2 (checked as products);\n"
            "                          with none, read from standard input, a report's lines too\n"
            "                            pllcfg --check N1_HS=6 NC1_LS=100 N2_HS=4 N2_LS=81300 \\\n"
            "                              N31=542 N32=7619 8.13\n"
            "                            pllcfg --best 8.13 | pllcfg --check 8.13\n"
            "  --json                  one JSON object per frequency, one per line; with no\n"
            "                          FREQUENCY, one per line of standard input\n"
            "                            seq 1 0.25 800 | pllcfg --json\n"
            "  -h, --help              print this help and exit\n"
            "      --version           print the version and exit\n"
            "\n"
            "Options go before the frequencies, in any order; --help and --version may stand\n"
            "anywhere among them, and the words after them are ignored. Text after a number\n"
            "is not read: a warning (or the JSON field \"unread\") names it, and the status\n"
            "stays as without it.\n"
            "\n"
            "Exit status: 0 the ratios were found (with --json: for every frequency), or a\n"
            "set checked keeps every rule; 1 the register contract's walk found none, the\n"
            "best plan found none on its board, a set checked breaks a rule, standard\n"
            "output could not be written, or standard input could not be read; 2 usage\n"
            "error, a board option or a divider refused, or a frequency that is not a\n"
            "number or out of range (also when the usage text could not be written). With\n"
            "--json, --best, --help or --version a reader that goes away ends the run\n"
            "quietly, as filters do, unless SIGPIPE is ignored or blocked.\n"
            "\n"
            "The manual page, man pllcfg, explains the report and every JSON field.\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(run_pllcfg({"--version", "extra"}).out, "pllcfg " PLLCFG_VERSION "\n");
}

}  // namespace
