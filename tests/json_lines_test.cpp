// The JSON record of one frequency, in-process: its exact bytes, which every target must
// reproduce, and what it holds for arguments no user means to type.
#include "program/json_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>

#include "program/console.h"

using namespace pllcfg;

namespace {

TEST(JsonRecord, ExactBytes) {
  static const struct {
    std::string argument;
    int status;
    const char* line;
  } cases[] = {
      {"8.13", 0,
       R"({"argument":"8.13","status":0,"frequency_mhz":8.130000114440918,)"
       R"("fosc_mhz":4878.000068664551,"f3_khz":2.123269813121159,)"
       R"("lbw_khz":0.08493079252484635,"error_ppm":0.020201720563928192,)"
       R"("typed_error_ppm":0.03427809475493733,"N1":600,"N1_HS":6,)"
       R"("NC1_LS":100,"N2":2297400,"N2_HS":4,"N2_LS":574350,"N31":3829,"N32":53825,)"
       R"("N33":3829,"N34":3829,"output_low_speed_dividers":[100,100,100,100],)"
       R"("input_range_codes":[0,3,0,0]})"},
      // Whole values keep a ".0", so a reader sees a double; an error of exactly zero.
      {"808", 0,
       R"({"argument":"808","status":0,"frequency_mhz":808.0,"fosc_mhz":5656.0,"f3_khz":5.0,)"
       R"("lbw_khz":0.2,"error_ppm":0.0,"typed_error_ppm":0.0,"N1":7,"N1_HS":7,"NC1_LS":1,)"
       R"("N2":1131200,"N2_HS":4,)"
       R"("N2_LS":282800,"N31":161600,"N32":22857,"N33":161600,"N34":161600,)"
       R"("output_low_speed_dividers":[1,1,1,1],"input_range_codes":[5,3,5,5]})"},
      {"0.0095", 1,
       R"({"argument":"0.0095","status":1,"error":"No N2 solution found for freq  0.0094999997"})"},
      {"abc", 2, R"({"argument":"abc","status":2,"error":"error in argument - not a float"})"},
      {"1e-50", 2,
       R"({"argument":"1e-50","status":2,"error":"error in argument - the freuqnecy must be )"
       R"(greater than or equal to 0.008 MHz"})"},
      // The one message printed without a line end loses nothing.
      {"1e39", 2,
       R"({"argument":"1e39","status":2,"error":"error in argument - the frequency must be )"
       R"(less than or equal to 808 MHz"})"},
      // Quotes, backslashes and control bytes escaped; bytes that are not UTF-8 replaced.
      {std::string("8\"\\\t\x01\0\xff", 7), 0, nullptr},
  };
  for (const auto& c : cases) {
    const json_record record = frequency_record(c.argument);
    EXPECT_EQ(record.status, c.status) << "argument " << c.argument;
    if (c.line != nullptr) {
      EXPECT_EQ(record.line, c.line) << "argument " << c.argument;
    }
  }
  const std::string escaped = "{\"argument\":\"8\\\"\\\\\\t\\u0001\\u0000\xef\xbf\xbd\",";
  EXPECT_EQ(frequency_record(cases[6].argument).line.substr(0, escaped.size()), escaped);
}

TEST(JsonRecord, HostileArgumentsGiveOneValidLine) {
  static const std::string cases[] = {
      std::string(10000, '9'),
      "8.13" + std::string(10000, '0'),
      std::string("\x80\xc3\x28\xed\xa0\x80\xf4\x90\x80\x80", 10),  // broken and surrogate
      std::string(100, '\n'),
      "\xe2\x82\xac 8.13",
  };
  for (const std::string& argument : cases) {
    const json_record record = frequency_record(argument);
    EXPECT_EQ(record.line.find('\n'), std::string::npos);
    const auto parsed = nlohmann::json::parse(record.line, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << record.line.substr(0, 200);
    EXPECT_EQ(parsed["status"], record.status);
  }
}

// Standard input as a script hands it over: `text` in pieces of `piece` bytes, then
// the end of the input, or a read error with `error_at_end`.
struct scripted_input {
  std::string_view text;
  std::size_t piece;
  int error_at_end = 0;
};

long read_scripted(void* context, char* buffer, std::size_t capacity) {
  auto& in = *static_cast<scripted_input*>(context);
  if (in.text.empty() && in.error_at_end != 0) {
    errno = in.error_at_end;
    return -1;
  }
  const std::size_t n = std::min({in.piece, capacity, in.text.size()});
  std::memcpy(buffer, in.text.data(), n);
  in.text.remove_prefix(n);
  return static_cast<long>(n);
}

struct lines_run {
  std::string out;
  std::string err;
  int status;
};

lines_run run_lines(scripted_input input, pllcfg_plan kind = PLLCFG_PLAN_CONTRACT) {
  lines_run run;
  console_capture(&run.out);
  console_capture_diagnostics(&run.err);
  run.status = run_json_lines_from(read_scripted, &input, kind);
  console_capture(nullptr);
  console_capture_diagnostics(nullptr);
  return run;
}

// The records of `arguments`, one a line, as the lines of standard input must give them.
std::string records_of(std::initializer_list<std::string> arguments) {
  std::string out;
  for (const std::string& a : arguments) out += frequency_record(a).line + "\n";
  return out;
}

TEST(JsonLines, HowStandardInputSplitsIntoFrequencies) {
  static const struct {
    const char* name;
    std::string input;
    std::string out;
  } cases[] = {
      {"a carriage return before the line feed goes", "8.13\r\n808\r\n",
       records_of({"8.13", "808"})},
      {"CR LF is one line end, a CR before it an empty line", "8.13\r\r\n", records_of({"8.13"})},
      // Old Mac files and serial-terminal captures: none of these may vanish into the
      // unread text of the first.
      {"a lone carriage return ends a line", "8.13\r808\r0.0095\rabc\r",
       records_of({"8.13", "808", "0.0095", "abc"})},
      {"a carriage return inside a line ends it", "8.1\r3\n", records_of({"8.1", "3"})},
      {"blank lines are skipped", "\n \t\r\n\v\f\n8.13\n", records_of({"8.13"})},
      {"a NUL is a byte of the line",
       std::string("8.13\0"
                   "5\n",
                   7),
       records_of({std::string("8.13\0"
                               "5",
                               6)})},
      {"a last line without a line feed counts", "8.13\n808", records_of({"8.13", "808"})},
      {"each line judged alone", "abc\n0.0095\n8.13\n", records_of({"abc", "0.0095", "8.13"})},
  };
  for (const auto& c : cases) {
    for (std::size_t piece : {std::size_t{1}, std::size_t{3}, c.input.size()}) {
      const lines_run run = run_lines({c.input, piece});
      EXPECT_EQ(run.out, c.out) << c.name << ", read " << piece << " bytes at a time";
      EXPECT_EQ(run.err, "") << c.name;
    }
  }
}

TEST(JsonLines, StatusIsTheLargestOfTheRecords) {
  static const struct {
    const char* input;
    int status;
  } cases[] = {
      {"8.13\n808\n", 0},
      {"0.0095\n8.13\n", 1},
      // The largest, not the last failing one, nor the last one.
      {"abc\n0.0095\n8.13\n", 2},
      {"0.0095\nabc\n8.13\n", 2},
      {"", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run_lines({c.input, 64}).status, c.status) << c.input;
  }
}

TEST(JsonLines, AReadErrorEndsTheInputWithoutAnsweringTheCutLine) {
  const lines_run run = run_lines({"8.13\n8.1", 64, EIO});
  EXPECT_EQ(run.out, records_of({"8.13"}));
  EXPECT_EQ(run.err, std::string("pllcfg: read error: ") + std::strerror(EIO) + "\n");
  EXPECT_EQ(run.status, 1);
  // A read error after answers that failed keeps the larger status.
  EXPECT_EQ(run_lines({"abc\n", 64, EIO}).status, 2);
}

TEST(JsonLines, AnOverlongLineIsReadThroughAndAnsweredOnce) {
  const std::string overlong = std::string(100000, '9') + "\n8.13\n";
  const lines_run run = run_lines({overlong, 1000});
  EXPECT_EQ(run.out, R"({"argument":"99999999999999999999999999999999...","status":2,)"
                     R"("error":"error in input - a line longer than 4096 bytes is not read"})"
                     "\n" +
                         records_of({"8.13"}));
  EXPECT_EQ(run.status, 2);
  // The longest line still read, with a carriage return besides, and one byte more.
  const std::string longest = "8.13" + std::string(MAX_LINE_BYTES - 4, ' ');
  EXPECT_EQ(run_lines({longest + "\r\n", 100}).out, records_of({longest}));
  EXPECT_EQ(run_lines({longest + "x\n", 100}).status, 2);
  // Blanks beyond the limit are still a blank line.
  EXPECT_EQ(run_lines({std::string(10000, ' ') + "\n", 100}).out, "");
}

}  // namespace
