// Runs the built pllcfg executable and compares the exact bytes it writes and the
// status it exits with.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "console.h"
#include "expected_messages.h"
#include "program_command.h"

namespace {

enum class stdout_to { pipe, dev_full, closed, gone_reader };

struct program_result {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or -1 when a signal ended the process
  int signal = 0;
};

std::string read_all(int fd) {
  std::string text;
  char chunk[4096];
  ssize_t n;
  while ((n = read(fd, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<std::size_t>(n));
  close(fd);
  return text;
}

// Runs the program with `args`; `input` is its standard input (written before the
// program is read from, so keep it below a pipe's capacity).
program_result run_pllcfg(const std::vector<std::string>& args, stdout_to where = stdout_to::pipe,
                          const std::string& input = "") {
  int out[2], err[2], in[2];
  if (pipe(out) != 0 || pipe(err) != 0 || pipe(in) != 0) return {};
  if (write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) return {};
  close(in[1]);
  if (where == stdout_to::gone_reader) close(out[0]);
  const pid_t pid = fork();
  if (pid == 0) {
    std::signal(SIGPIPE, SIG_DFL);  // the program must guard itself
    dup2(in[0], STDIN_FILENO);
    dup2(err[1], STDERR_FILENO);
    switch (where) {
      case stdout_to::pipe:
      case stdout_to::gone_reader:
        dup2(out[1], STDOUT_FILENO);
        break;
      case stdout_to::dev_full:
        dup2(open("/dev/full", O_WRONLY), STDOUT_FILENO);
        break;
      case stdout_to::closed:
        close(STDOUT_FILENO);
        break;
    }
    std::vector<char*> argv;
    for (const char* word : PROGRAM_COMMAND) argv.push_back(const_cast<char*>(word));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  program_result result;
  if (where != stdout_to::gone_reader) result.out = read_all(out[0]);
  result.err = read_all(err[0]);
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  if (WIFEXITED(wait_status)) result.status = WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) result.signal = WTERMSIG(wait_status);
  return result;
}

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
    EXPECT_EQ(r.err, "") << "argument " << shown;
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
      {{"--help"}, "Usage: pllcfg FREQUENCY\n", "", 0},
      {{"-h"}, "Usage: pllcfg FREQUENCY\n", "", 0},
      {{"--version"}, "pllcfg " PLLCFG_VERSION "\n", "", 0},
      {{"--jsn"},
       nullptr,
       "pllcfg: unknown option '--jsn'\nTry 'pllcfg --help' for more information.\n",
       2},
      {{"--"},
       nullptr,
       "pllcfg: unknown option '--'\nTry 'pllcfg --help' for more information.\n",
       2},
      {{"--json=8.13"},
       nullptr,
       "pllcfg: unknown option '--json=8.13'\nTry 'pllcfg --help' for more information.\n",
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("arguments " + c.args[0]);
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
      {stdout_to::gone_reader, {"--json", "8.13", "808"}, "", "Broken pipe"},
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
