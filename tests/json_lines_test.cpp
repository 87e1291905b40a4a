// The JSON record of one frequency, in-process: its exact bytes, which every target must
// reproduce, and what it holds for arguments no user means to type.
#include "json_lines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "console.h"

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
       R"("lbw_khz":0.08493079252484635,"error_ppm":0.020201720563928192,"N1":600,"N1_HS":6,)"
       R"("NC1_LS":100,"N2":2297400,"N2_HS":4,"N2_LS":574350,"N31":3829,"N32":53825,)"
       R"("N33":3829,"N34":3829,"output_low_speed_dividers":[100,100,100,100],)"
       R"("input_range_codes":[0,3,0,0]})"},
      // Whole values keep a ".0", so a reader sees a double; an error of exactly zero.
      {"808", 0,
       R"({"argument":"808","status":0,"frequency_mhz":808.0,"fosc_mhz":5656.0,"f3_khz":5.0,)"
       R"("lbw_khz":0.2,"error_ppm":0.0,"N1":7,"N1_HS":7,"NC1_LS":1,"N2":1131200,"N2_HS":4,)"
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

#ifndef _WIN32
TEST(JsonLines, StandardInputLines) {
  // Carriage returns before the line feed go, blank lines are skipped, a last line
  // without a line feed counts, and each line is judged alone.
  const std::string input = "8.13\r\n\n \t\r\n0.0095\nabc\r\n808";
  std::FILE* in = fmemopen(const_cast<char*>(input.data()), input.size(), "r");
  ASSERT_NE(in, nullptr);
  std::string out;
  console_capture(&out);
  const int status = run_json_lines_from(in);
  console_capture(nullptr);
  std::fclose(in);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(out, frequency_record("8.13").line + "\n" + frequency_record("0.0095").line + "\n" +
                     frequency_record("abc").line + "\n" + frequency_record("808").line + "\n");
}
#endif

}  // namespace
