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
  std::string freq, fosc, f3, lbw;
  unsigned n1, n1_hs, nc1_ls, n2, n2_hs, n2_ls, n31, n32;
};

bool read_report(const std::string& out, report_values& v) {
  char freq[32], fosc[32], f3[32], lbw[32];
  if (std::sscanf(out.c_str() + std::string_view(BANNER).size(),
                  "\r\n\rFreq=%31[0-9.]MHz fosc=%31[0-9.]MHz f3=%31[0-9.]KHz LBW=%31[0-9.]KHz "
                  "N1=%u N1_HS=%u NC1_LS=%u N2=%u N2_HS=%u N2_LS=%u N31=%u N32=%u",
                  freq, fosc, f3, lbw, &v.n1, &v.n1_hs, &v.nc1_ls, &v.n2, &v.n2_hs, &v.n2_ls,
                  &v.n31, &v.n32) != 12) {
    return false;
  }
  v.freq = freq, v.fosc = fosc, v.f3 = f3, v.lbw = lbw;
  return true;
}

// A double from a JSON record as the report prints it: six decimals, half up.
std::string six_decimals(const nlohmann::json& value) {
  char text[MAX_FORMATTED_LENGTH];
  return std::string(text, format_text("%lf", {value.get<double>()}, text));
}

std::vector<nlohmann::json> json_lines(const std::string& out) {
  std::vector<nlohmann::json> lines;
  std::istringstream stream(out);
  for (std::string line; std::getline(stream, line);) {
    lines.push_back(nlohmann::json::parse(line, nullptr, false));
  }
  return lines;
}

TEST(ProgramJson, EachRecordAgreesWithThePlainForm) {
  // Normal, the lowest and highest, halfway rounding, unsolvable, refused, the floor
  // at work, and the near-tie families.
  const std::vector<std::string> arguments = {
      "8.13",       "808",        "0.008",       "155.52", "512.0078",  "0.0131",     "0.0095",
      "abc",        "1e39",       "0.0079",      "",       "808.00004", "285.712341", "685.709961",
      "761.899536", "684.937012", "474.62109375"};
  const program_result all = run_pllcfg([&] {
    std::vector<std::string> args = {"--json"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    return args;
  }());
  const std::vector<nlohmann::json> records = json_lines(all.out);
  ASSERT_EQ(records.size(), arguments.size()) << all.out;
  EXPECT_EQ(all.status, 2);
  EXPECT_EQ(all.err, "");
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const nlohmann::json& r = records[i];
    const program_result plain = run_pllcfg({arguments[i]});
    SCOPED_TRACE("argument " + arguments[i]);
    ASSERT_FALSE(r.is_discarded());
    EXPECT_EQ(r["argument"], arguments[i]);
    EXPECT_EQ(r["status"], plain.status);
    if (plain.status != 0) {
      std::string message = plain.out.starts_with(BANNER)
                                ? plain.out.substr(std::string_view(BANNER).size())
                                : plain.out;
      if (message.ends_with("\r\n")) message.resize(message.size() - 2);
      EXPECT_EQ(r["error"], message);
      EXPECT_FALSE(r.contains("N2"));
      continue;
    }
    report_values v;
    ASSERT_TRUE(read_report(plain.out, v)) << plain.out;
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
    EXPECT_EQ(r["input_range_codes"][1], 3);
    // The error is that of the output frequency input 2 gives through N32, N2 and N1.
    constexpr double INPUT_2_MHZ = 114.285;
    const double fosc2 = ((INPUT_2_MHZ / v.n32) * v.n2_hs) * v.n2_ls;
    double err = fosc2 / v.n1 - r["frequency_mhz"].get<double>();
    if (err < 0) err *= -1.0;
    EXPECT_EQ(r["error_ppm"].get<double>(), (err / r["frequency_mhz"].get<double>()) * 1000000.0);
  }
}

TEST(ProgramJson, StandardInputAsAFilter) {
  const program_result r = run_pllcfg({"--json"}, stdout_to::pipe, "8.13\r\n\n   \n0.0095\n808");
  const std::vector<nlohmann::json> records = json_lines(r.out);
  ASSERT_EQ(records.size(), 3u) << r.out;
  EXPECT_EQ(records[0]["N2"], 2297400);
  EXPECT_EQ(records[1]["status"], 1);
  EXPECT_EQ(records[2]["N2"], 1131200);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.ends_with("}\n"));
  EXPECT_EQ(r.out.find('\r'), std::string::npos);
  // Nothing to read: nothing printed, nothing failed.
  const program_result empty = run_pllcfg({"--json"});
  EXPECT_EQ(empty.out, "");
  EXPECT_EQ(empty.status, 0);
}

TEST(ProgramJson, HelpVersionAndUnknownOptions) {
  static const struct {
    std::vector<std::string> args;
    const char* out_starts;  // nullptr: nothing on standard output
    const char* err;
    int status;
  } cases[] = {
      {{"--help"}, "Usage: pllcfg [--best] FREQUENCY\n", "", 0},
      {{"-h"}, "Usage: pllcfg [--best] FREQUENCY\n", "", 0},
      {{"--version"}, "pllcfg " PLLCFG_VERSION "\n", "", 0},
      {{"--jsn"},
       nullptr,
       "pllcfg: unknown option '--jsn'\nTry 'pllcfg --help' for more information.\n",
       2},
      // --help and --version wherever they stand among the options; the first of them,
      // or of an unknown option, decides.
      {{"--best", "--help"}, "Usage: pllcfg [--best] FREQUENCY\n", "", 0},
      {{"--json", "--best", "-h", "8.13"}, "Usage: pllcfg [--best] FREQUENCY\n", "", 0},
      {{"--json", "--version"}, "pllcfg " PLLCFG_VERSION "\n", "", 0},
      {{"--help", "--jsn"}, "Usage: pllcfg [--best] FREQUENCY\n", "", 0},
      {{"--best", "--jsn", "--help"},
       nullptr,
       "pllcfg: unknown option '--jsn'\nTry 'pllcfg --help' for more information.\n",
       2},
      // "--" ends the options: here no frequency follows. Alone it is the one argument.
      {{"--best", "--"}, "The requested frequency must be provided", "", 2},
      {{"--json=8.13"},
       nullptr,
       "pllcfg: unknown option '--json=8.13'\nTry 'pllcfg --help' for more information.\n",
       2},
  };
  for (const auto& c : cases) {
    std::string words;
    for (const std::string& a : c.args) words += " " + a;
    SCOPED_TRACE("arguments" + words);
    const program_result r = run_pllcfg(c.args);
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
  EXPECT_EQ(run_pllcfg({"--json", "--best", "--json", "8.13"}).out,
            run_pllcfg({"--json", "--best", "8.13"}).out);
  EXPECT_NE(run_pllcfg({"--help"}).out.find("man pllcfg"), std::string::npos);
}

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
    SCOPED_TRACE(c.args.back() + ", " + c.reason);
    const program_result r = run_pllcfg(c.args, c.where, c.input);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("pllcfg: write error: ") + c.reason + "\n");
  }
}

}  // namespace

namespace {

TEST(ProgramJson, UnreadTextIsAFieldOfItsOwn) {
  static const struct {
    const char* argument;
    const char* unread;  // nullptr: no such field
  } cases[] = {
      {"8,13", ",13"},   {"27kHz", "kHz"},     {"0x10", "x10"},  {"8.13 MHz ", " MHz "},
      {"8.13", nullptr}, {"8.13 \t", nullptr}, {"abc", nullptr}, {"1e+", nullptr},
  };
  for (const char* plan : {"", "--best"}) {
    for (const auto& c : cases) {
      std::vector<std::string> args = {"--json"};
      if (*plan != '\0') args.push_back(plan);
      args.push_back(c.argument);
      const program_result r = run_pllcfg(args);
      const auto record = nlohmann::json::parse(r.out);
      SCOPED_TRACE(std::string(plan) + " " + c.argument);
      if (c.unread == nullptr) {
        EXPECT_FALSE(record.contains("unread")) << r.out;
      } else {
        EXPECT_EQ(record["unread"], c.unread);
      }
      EXPECT_EQ(r.err, "");
    }
  }
}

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
  for (const auto& args : {std::vector<std::string>{"--json", "--best", "8.13", "abc"},
                           std::vector<std::string>{"--best", "--json", "8.13", "abc"}}) {
    const program_result r = run_pllcfg(args);
    EXPECT_EQ(r.out, expected) << args[0];
    EXPECT_EQ(r.status, 2) << args[0];
  }
  EXPECT_EQ(run_pllcfg({"--json", "--best"}, stdout_to::pipe, "8.13\r\n\nabc").out, expected);
}

TEST(ProgramJson, HelpExactBytes) {
  const program_result r = run_pllcfg({"--help", "extra", "words"});
  EXPECT_EQ(r.out,
            "Usage: pllcfg [--best] FREQUENCY\n"
            "       pllcfg --json [--best] [FREQUENCY...]\n"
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
            "                          the frequency as typed, chosen exactly; it has one for\n"
            "                          every frequency in the range\n"
            "                            pllcfg --best 8.13\n"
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
            "Exit status: 0 the ratios were found (with --json: for every frequency);\n"
            "1 the register contract's walk found none, standard output could not be\n"
            "written, or standard input could not be read; 2 usage error, or a frequency\n"
            "that is not a number or out of range (also when the usage text could not be\n"
            "written). With --json, --best, --help or --version a reader that goes away\n"
            "ends the run quietly, as filters do, unless SIGPIPE is ignored or blocked.\n"
            "\n"
            "The manual page, man pllcfg, explains the report and every JSON field.\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(run_pllcfg({"--version", "extra"}).out, "pllcfg " PLLCFG_VERSION "\n");
}

}  // namespace
