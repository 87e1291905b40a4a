// Runs the built pllcfg executable with one argument (or none, or two) and compares the
// exact bytes it writes and the status it exits with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expected_messages.h"
#include "program_runner.h"

namespace {

TEST(Program, RejectedArguments) {
  static const struct {
    std::vector<std::string> args;
    const char* out;
  } cases[] = {
      {{}, USAGE},
      {{"8.13", "MHz"}, USAGE},
      {{"abc"}, NOT_A_FLOAT},
      {{"inf"}, NOT_A_FLOAT},
      {{"nan"}, NOT_A_FLOAT},
      {{"e5"}, NOT_A_FLOAT},
      {{",5"}, NOT_A_FLOAT},
      {{""}, NOT_A_FLOAT},
      {{" \t "}, NOT_A_FLOAT},
      {{"-"}, NOT_A_FLOAT},
      {{"--"}, NOT_A_FLOAT},  // alone, the one argument; before more words, the options' end
      {{"."}, NOT_A_FLOAT},
      {{"\xc3\xa9\x38"}, NOT_A_FLOAT},
      {{"0x10"}, TOO_LOW},
      {{"0.0079"}, TOO_LOW},
      {{"-1"}, TOO_LOW},
      {{"0"}, TOO_LOW},
      {{"-0"}, TOO_LOW},
      {{"1e-50"}, TOO_LOW},
      {{"0.00799999991"}, TOO_LOW},
      {{"-1e39"}, TOO_LOW},
      {{"808.00004"}, TOO_HIGH},
      {{"808.0001"}, TOO_HIGH},
      {{"1e3"}, TOO_HIGH},
      {{"1e39"}, TOO_HIGH},
  };
  for (const auto& c : cases) {
    const std::string shown = c.args.empty() ? "(none)" : c.args[0];
    const program_result r = run_pllcfg(c.args);
    EXPECT_EQ(r.out, c.out) << "argument " << shown;
    // 0x10 reads as 0: the one that leaves text unread says so on standard error.
    const char* err =
        shown == "0x10" ? "pllcfg: warning: read \"0x10\" as 0 MHz; \"x10\" was not read\n" : "";
    EXPECT_EQ(r.err, err) << "argument " << shown;
    EXPECT_EQ(r.status, 2) << "argument " << shown;
  }
}

TEST(Program, AcceptedArgumentsPrintBannerThenReport) {
  static const struct {
    const char* arg;
    const char* freq_line;  // the report's first line
  } cases[] = {
      {"8.13", "Freq=8.130000MHz fosc=4878.000069MHz f3=2.123270KHz LBW=0.084931KHz"},
      {"808", "Freq=808.000000MHz fosc=5656.000000MHz f3=5.000000KHz LBW=0.200000KHz"},
      {"0.008", "Freq=0.008000MHz fosc=4850.016230MHz f3=4.000000KHz LBW=0.160000KHz"},
      {"0.0131", "Freq=0.013100MHz fosc=4850.013036MHz f3=13.100000KHz LBW=0.524000KHz"},
      {"155.52", "Freq=155.520004MHz fosc=4976.640137MHz f3=4.081461KHz LBW=0.163258KHz"},
      // The single-precision value 512.0078125 is exactly halfway at six decimals.
      {"512.0078", "Freq=512.007813MHz fosc=5120.078125MHz f3=3.277647KHz LBW=0.131106KHz"},
  };
  for (const auto& c : cases) {
    const program_result r = run_pllcfg({c.arg});
    const std::string head = std::string(BANNER) + "\r\n\r" + c.freq_line + "\r\n\rN1=";
    EXPECT_EQ(r.out.substr(0, head.size()), head) << "argument " << c.arg;
    EXPECT_NE(r.out.find("\r\n\rN32="), std::string::npos) << "argument " << c.arg;
    EXPECT_TRUE(r.out.ends_with("\r\n")) << "argument " << c.arg;
    EXPECT_EQ(r.status, 0) << "argument " << c.arg;
  }
}

TEST(Program, ArgumentSpellingsOfTheSameNumber) {
  static const struct {
    const char* arg;
    const char* same_as;
  } cases[] = {
      {"8.13MHz", "8.13"},        {" 8.13 ", "8.13"}, {"\t+8.130", "8.13"}, {"808.00003", "808"},
      {"0.00799999992", "0.008"}, {"1e2", "100"},     {"1E+2", "100"},      {"8,13", "8"},
      {"1.5.3", "1.5"},           {"1e", "1"},        {"1e+", "1"},         {"2.5E", "2.5"},
  };
  for (const auto& c : cases) {
    const program_result r = run_pllcfg({c.arg});
    const program_result expected = run_pllcfg({c.same_as});
    ASSERT_EQ(expected.status, 0) << c.same_as;
    EXPECT_EQ(r.out, expected.out) << "argument " << c.arg;
    EXPECT_EQ(r.status, 0) << "argument " << c.arg;
  }
}

TEST(Program, LongArgumentNearTheKernelLimit) {
  // Linux passes at most 128 KiB in one argument.
  const program_result r = run_pllcfg({"8.13" + std::string(100000, '0') + "MHz"});
  EXPECT_EQ(r.out, run_pllcfg({"8.13"}).out);
  EXPECT_EQ(r.status, 0);
}

TEST(Program, WholeReportBytes) {
  const program_result r = run_pllcfg({"8.13"});
  EXPECT_EQ(r.out, std::string(BANNER) +
                       "\r\n\rFreq=8.130000MHz fosc=4878.000069MHz f3=2.123270KHz "
                       "LBW=0.084931KHz\r\n\rN1=600\r\n\rN1_HS=6\r\n\rNC1_LS=100\r\n\rN2=2297400"
                       "\r\n\rN2_HS=4\r\n\rN2_LS=574350\r\n\rN31=3829\r\n\rN32=53825\r\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

TEST(Program, NoSolutionExitsWithOne) {
  const program_result r = run_pllcfg({"0.0095"});
  EXPECT_EQ(r.out, std::string(BANNER) + "No N2 solution found for freq  0.0094999997\r\n");
  EXPECT_EQ(r.status, 1);
}

TEST(Program, FailedWritesAreReportedNotFatal) {
  static const struct {
    stdout_to where;
    const char* arg;
    const char* reason;
    int status;
  } cases[] = {
      {stdout_to::dev_full, "8.13", "No space left on device", 1},
      {stdout_to::closed, "8.13", "Bad file descriptor", 1},
      {stdout_to::gone_reader, "8.13", "Broken pipe", 1},
      {stdout_to::dev_full, "0.0095", "No space left on device", 1},
      {stdout_to::dev_full, "abc", "No space left on device", 2},
      {stdout_to::gone_reader, "1e39", "Broken pipe", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "argument " << c.arg << ", " << c.reason);
    const program_result r = run_pllcfg({c.arg}, c.where);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, std::string("pllcfg: write error: ") + c.reason + "\n");
  }
}
}  // namespace

namespace {

TEST(Program, TextAfterTheNumberIsNamedOnStandardError) {
  static const struct {
    const char* arg;
    const char* same_as;  // standard output and status as for this argument
    const char* warning;  // nullptr: nothing on standard error
  } cases[] = {
      {"8,13", "8", R"(read "8,13" as 8 MHz; ",13" was not read)"},
      {"27kHz", "27", R"(read "27kHz" as 27 MHz; "kHz" was not read)"},
      {"0.8GHz", "0.8", R"(read "0.8GHz" as 0.8 MHz; "GHz" was not read)"},
      {"1_000", "1", R"(read "1_000" as 1 MHz; "_000" was not read)"},
      {" 8.13MHz ", "8.13", R"(read " 8.13MHz " as 8.13 MHz; "MHz " was not read)"},
      {"1.5.3", "1.5", R"(read "1.5.3" as 1.5 MHz; ".3" was not read)"},
      {"1e3kHz", "1e3", R"(read "1e3kHz" as 1e3 MHz; "kHz" was not read)"},
      {"8.13\x01\"\\", "8.13", R"(read "8.13\x01\"\\" as 8.13 MHz; "\x01\"\\" was not read)"},
      // Blanks after the number, and an exponent's letter with no digits, are read.
      {"8.13", "8.13", nullptr},
      {" 8.13 \t\r\n", "8.13", nullptr},
      {"1e", "1", nullptr},
      {"2.5E+", "2.5", nullptr},
      {"abc", "abc", nullptr},
  };
  // The text forms, the trade-off's table too; the JSON forms name it in a field of the
  // record.
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, {"--best"}, {"--best", "--trade-off"}}) {
    for (const auto& c : cases) {
      std::vector<std::string> args = options, same = options;
      args.push_back(c.arg);
      same.push_back(c.same_as);
      const program_result r = run_pllcfg(args);
      const program_result expected = run_pllcfg(same);
      std::string words;
      for (const std::string& o : options) words += o + " ";
      SCOPED_TRACE(words + "argument " + c.arg);
      EXPECT_EQ(r.out, expected.out);
      EXPECT_EQ(r.status, expected.status);
      EXPECT_EQ(r.err,
                c.warning == nullptr ? "" : std::string("pllcfg: warning: ") + c.warning + "\n");
    }
  }
  // A long argument is shown cut.
  const program_result long_one = run_pllcfg({"8.13" + std::string(100, '0') + "MHz"});
  EXPECT_EQ(long_one.err, "pllcfg: warning: read \"8.13" + std::string(36, '0') + "...\" as 8.13" +
                              std::string(36, '0') + "... MHz; \"MHz\" was not read\n");
}

TEST(Program, OptionsAfterTheFrequencyGetAHint) {
  static const struct {
    std::vector<std::string> args;
    const char* hint;  // nullptr: nothing on standard error
  } cases[] = {
      {{"8.13", "--json"}, "pllcfg: options go before the frequency: pllcfg --json 8.13\n"},
      {{"8.13", "--best"}, "pllcfg: options go before the frequency: pllcfg --best 8.13\n"},
      {{"8.13", "--help"}, "pllcfg: options go before the frequency: pllcfg --help 8.13\n"},
      {{"8.13", "-h"}, "pllcfg: options go before the frequency: pllcfg -h 8.13\n"},
      {{"8.13", "--version"}, "pllcfg: options go before the frequency: pllcfg --version 8.13\n"},
      {{"8.13", "808", "--best"},
       "pllcfg: options go before the frequency: pllcfg --best 8.13 808\n"},
      {{"--best", "8.13", "-h"},
       "pllcfg: options go before the frequency: pllcfg --best -h 8.13\n"},
      // A board option's value moves with it.
      {{"--best", "8.13", "--ref", "25"},
       "pllcfg: options go before the frequency: pllcfg --best --ref 25 8.13\n"},
      {{"8.13", "MHz"}, nullptr},
      {{"-1", "2"}, nullptr},
      // After "--" every word is meant as a frequency.
      {{"--", "8.13", "--best"}, nullptr},
  };
  for (const auto& c : cases) {
    const program_result r = run_pllcfg(c.args);
    // The contract's usage text, but with --best the hint alone, on standard error.
    EXPECT_EQ(r.out, c.args[0] == "--best" ? "" : USAGE) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(r.err, c.hint == nullptr ? "" : c.hint) << c.args[0] << " " << c.args.back();
    EXPECT_EQ(r.status, 2) << c.args[0];
  }
  // The JSON forms read every word after the options as a frequency, and say so.
  for (const char* option : {"--best", "--json", "--help", "-h", "--version"}) {
    const program_result r = run_pllcfg({"--json", "8.13", option});
    EXPECT_EQ(r.err, std::string("pllcfg: options go before the frequencies; '") + option +
                         "' is read as a frequency\n");
    EXPECT_EQ(r.status, 2) << option;
    EXPECT_EQ(run_pllcfg({"--json", "--", option, "8.13"}).err, "") << "after --, " << option;
  }
}

TEST(Program, BestPlanReport) {
  const program_result r = run_pllcfg({"--best", "8.13"});
  EXPECT_EQ(r.out, std::string(BANNER) +
                       "\r\n\rFreq=8.130000MHz fosc=4878.000000MHz f3=15.000000KHz "
                       "LBW=0.600000KHz\r\n\rN1=600\r\n\rN1_HS=6\r\n\rNC1_LS=100\r\n\rN2=325200"
                       "\r\n\rN2_HS=4\r\n\rN2_LS=81300\r\n\rN31=542\r\n\rN32=7619\r\n");
  EXPECT_EQ(r.status, 0);
  // Halfway at six decimals, rounded up as the contract's report rounds.
  EXPECT_NE(run_pllcfg({"--best", "512.0078125"}).out.find("Freq=512.007813MHz"),
            std::string::npos);
}

// A set checked: its report and the drift ranges, the same from words as from the best
// plan's report piped in (CR LF and all), status 1 and the rule named when one breaks.
TEST(Program, CheckASet) {
  const std::vector<std::string> set = {"--check",     "N1_HS=6", "NC1_LS=100", "N2_HS=4",
                                        "N2_LS=81300", "N31=542", "N32=7619",   "8.13"};
  const program_result words = run_pllcfg(set);
  EXPECT_EQ(words.status, 0);
  EXPECT_EQ(words.err, "");
  // 4850 x 542 / 325200 to 5670 x 542 / 325200 MHz, the oscillator's window.
  EXPECT_EQ(words.out, run_pllcfg({"--best", "8.13"}).out.substr(0, words.out.find("\r\n\rIn1")) +
                           "\r\n\rIn1 range=8.083333MHz to 9.450000MHz (-5740.057401 to "
                           "+162361.623616ppm)\r\n\rIn2 range=113.628998MHz to 132.840498MHz "
                           "(-5740.057401 to +162361.623616ppm)\r\n");
  const program_result piped =
      run_pllcfg({"--check", "8.13"}, stdout_to::pipe, run_pllcfg({"--best", "8.13"}).out);
  EXPECT_EQ(piped.out, words.out);
  EXPECT_EQ(piped.status, 0);

  // N1 = 720: fosc 8.13 x 720 = 5853.6 MHz, past the window.
  const program_result broken = run_pllcfg({"--check", "N1_HS=6", "NC1_LS=120", "N2_HS=4",
                                            "N2_LS=97560", "N31=542", "N32=7619", "8.13"});
  EXPECT_EQ(broken.status, 1);
  EXPECT_NE(broken.out.find("\r\n\rBroken: fosc=5853.600000MHz is not from 4850 to 5670 MHz\r\n"),
            std::string::npos)
      << broken.out;
  const program_result record = run_pllcfg({"--json", "--check", "N1_HS=6", "NC1_LS=120", "N2_HS=4",
                                            "N2_LS=97560", "N31=542", "N32=7619", "8.13"});
  EXPECT_EQ(record.status, 1);
  EXPECT_NE(record.out.find("\"plan\":\"check\""), std::string::npos) << record.out;
  EXPECT_NE(record.out.find("\"broken\":[\"fosc\"]"), std::string::npos) << record.out;
}

TEST(Program, CheckRefusals) {
  static const struct {
    std::vector<std::string> args;
    const char* input;
    const char* said;
  } cases[] = {
      {{"--check", "N1_HS=6", "N3=5", "8.13"}, "", "error in divider 'N3=5' - unknown name"},
      {{"--check", "N31=5", "N31=5", "8.13"}, "", "N31 given twice"},
      {{"--check", "N31=5.5", "8.13"}, "", "N31 is a whole number from 1 to 16777215"},
      {{"--check", "N2_HS=0", "8.13"}, "", "N2_HS is a whole number from 1 to 99"},
      {{"--check", "N31", "8.13"}, "", "a divider is NAME=VALUE"},
      {{"--check", "N1_HS=6", "NC1_LS=100", "N2_HS=4", "N2_LS=81300", "N31=542", "8.13"},
       "",
       "N32 is missing"},
      {{"--check", "8.13"}, "No plan for freq 8.13 MHz\r\n", "N1_HS is missing"},
      {{"--check"}, "", "no frequency given"},
      {{"--check", "--best", "8.13"}, "", "--check checks the dividers given"},
      {{"--check", "--ref", "0", "N31=1", "8.13"}, "", "error in option --ref"},
      {{"--check", "N31=1", "--ref", "25", "8.13"}, "", "options go before the dividers: '--ref'"},
  };
  for (const auto& c : cases) {
    const program_result r = run_pllcfg(c.args, stdout_to::pipe, c.input);
    EXPECT_EQ(r.status, 2) << c.said;
    EXPECT_EQ(r.out, "") << c.said;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
  }
}

TEST(Program, BestPlanRefusals) {
  // Not bound to the contract's usage text, --best says on standard error what is wrong
  // with the words after the options.
  constexpr char MORE[] = "\nTry 'pllcfg --help' for more information.\n";
  static const struct {
    std::vector<std::string> args;
    std::string err;
  } usage[] = {
      {{"--best"}, "pllcfg: no frequency given: the frequency in MHz goes after the options"},
      {{"--best", "--best"},  // an option given twice counts once
       "pllcfg: no frequency given: the frequency in MHz goes after the options"},
      {{"--best", "--ref", "155.52"},
       "pllcfg: no frequency given: the frequency in MHz goes after the options"},
      {{"--best", "8.13", "808"},
       "pllcfg: one frequency is read without --json, and 2 words were given: 8.13 808"},
      {{"--best", "--trade-off", "8.13", "155.52"},
       "pllcfg: one frequency is read without --json, and 2 words were given: 8.13 155.52"},
      {{"--best", "-r", "25", "155.52"}, "pllcfg: unknown option '-r'"},
      {{"--trade-off", "8.13"},
       "pllcfg: error in options - --trade-off needs --best: the register contract gives one "
       "plan"},
  };
  for (const auto& c : usage) {
    const program_result r = run_pllcfg(c.args);
    EXPECT_EQ(r.out, "") << c.args.back();
    EXPECT_EQ(r.err, c.err + MORE) << c.args.back();
    EXPECT_EQ(r.status, 2) << c.args.back();
  }
  static const struct {
    std::vector<std::string> args;
    const char* out;
  } cases[] = {
      {{"--best", "abc"}, NOT_A_FLOAT},
      {{"--best", "--", "-r"}, NOT_A_FLOAT},  // after "--", a frequency
      {{"--best", "0.0079"}, TOO_LOW},
      {{"--best", "0.00799999992"}, TOO_LOW},  // the one-argument form reads 0.008f
      {{"--best", "-1"}, TOO_LOW},
      {{"--best", "808.00003"}, TOO_HIGH},  // the one-argument form reads 808.0f
      {{"--best", "1e39"}, TOO_HIGH},
      {{"--best", std::string(10000, '9')}, TOO_HIGH},
      {{"--best", "8.13" + std::string(10000, '0') + "1"},
       "error in argument - --best computes with at most 19 significant digits\r\n"},
      {{"--best", "8.1300000000000000001"},
       "error in argument - --best computes with at most 19 significant digits\r\n"},
  };
  for (const auto& c : cases) {
    const program_result r = run_pllcfg(c.args);
    const std::string shown = c.args.size() > 1 ? c.args[1].substr(0, 20) : "(none)";
    EXPECT_EQ(r.out, c.out) << "--best " << shown;
    EXPECT_EQ(r.status, 2) << "--best " << shown;
  }
  // 19 digits are exact, with the trailing zeros of any length.
  EXPECT_EQ(run_pllcfg({"--best", "8.130000000000000010"}).status, 0);
  EXPECT_EQ(run_pllcfg({"--best", "8.13" + std::string(10000, '0')}).out,
            run_pllcfg({"--best", "8.13"}).out);
}

// A plan chosen on a board with no upper limit on f3 and an f3 above 2 MHz is flagged on
// standard error, standard output and status as they were; at 2 MHz, with a maximum, or
// without board options nothing is said.
TEST(Program, AnUnlimitedHighF3IsFlagged) {
  constexpr char FLAG[] =
      " kHz and no upper limit was applied to it; give your phase detector's with --f3-max "
      "KHZ\n";
  static const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--best", "--in1", "25", "--ref", "25", "156.25"},
       std::string("pllcfg: warning: f3 is 25000") + FLAG},
      {{"--best", "--in1", "2.001", "--ref", "2.001", "2.001"},
       std::string("pllcfg: warning: f3 is 2001") + FLAG},
      // Input 2's f3 alone above: 2.0001 MHz / N32 = 1, input 1's 2 MHz / N31 = 1 not.
      {{"--best", "--in1", "2", "--ref", "2.0001", "2"},
       std::string("pllcfg: warning: f3 is 2000.1") + FLAG},
      {{"--best", "--in1", "2", "--ref", "2", "2"}, ""},
      {{"--best", "--in1", "25", "--ref", "25", "--f3-max", "30000", "156.25"}, ""},
      {{"--best", "114.285"}, ""},  // f3 = 114,285 kHz on the default board, as it always was
      // After the warning for text left unread; for the trade-off, of its last set, the
      // best plan's, not of its first at the highest f3.
      {{"--best", "--in1", "25", "--ref", "25", "156.25x"},
       std::string("pllcfg: warning: read \"156.25x\" as 156.25 MHz; \"x\" was not read\n"
                   "pllcfg: warning: f3 is 25000") +
           FLAG},
      {{"--best", "--trade-off", "--in1", "25", "--ref", "25", "156.25"},
       std::string("pllcfg: warning: f3 is 25000") + FLAG},
      {{"--best", "--trade-off", "--ref", "25", "8.13"}, ""},  // 8130 kHz first, 10 kHz last
  };
  for (const auto& c : cases) {
    std::string words;
    for (const std::string& a : c.args) words += " " + a;
    SCOPED_TRACE(words);
    const program_result r = run_pllcfg(c.args);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("N32"), std::string::npos);
  }
}

}  // namespace
