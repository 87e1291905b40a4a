// The --json record is written field by field, with no call into the process's locale;
// its bytes must stay exactly those of nlohmann/json's serializer, which wrote it
// before, over every kind of record and of argument bytes: escapes, control characters,
// and bytes that are not UTF-8, each of whose maximal invalid runs becomes one U+FFFD.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "pllcfg/pllcfg.h"

namespace {

// The record as the serializer writes it.
std::string serialized(const pllcfg_result& r, const std::string& message) {
  nlohmann::ordered_json record;
  record["argument"] = std::string(r.argument == nullptr ? "" : r.argument, r.argument_length);
  record["status"] = pllcfg_exit_status(r.status);
  if (r.plan == PLLCFG_PLAN_BEST) record["plan"] = "best";
  if (r.unread_length != 0) record["unread"] = std::string(r.unread, r.unread_length);
  if (r.status != PLLCFG_OK) {
    record["error"] = message;
  } else {
    record["frequency_mhz"] = r.frequency_mhz;
    record["fosc_mhz"] = r.fosc_mhz;
    record["f3_khz"] = r.f3_khz;
    record["lbw_khz"] = r.lbw_khz;
    record["error_ppm"] = r.error_ppm;
    if (r.typed_error_ppm >= 0.0) record["typed_error_ppm"] = r.typed_error_ppm;
    if (r.typed_fosc_outside_window != 0) record["typed_fosc_outside_window"] = true;
    const std::pair<const char*, std::uint32_t> dividers[] = {
        {"N1", r.N1},       {"N1_HS", r.N1_HS}, {"NC1_LS", r.NC1_LS}, {"N2", r.N2},
        {"N2_HS", r.N2_HS}, {"N2_LS", r.N2_LS}, {"N31", r.N31},       {"N32", r.N32},
        {"N33", r.N33},     {"N34", r.N34}};
    for (const auto& [name, value] : dividers) record[name] = value;
    record["output_low_speed_dividers"] = r.output_low_speed_dividers;
    record["input_range_codes"] = r.input_range_codes;
  }
  return record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

void expect_serializer_bytes(const std::string& text, pllcfg_plan plan) {
  pllcfg_result r;
  pllcfg_result_init(&r);
  pllcfg_solve(text.data(), text.size(), plan, &r);
  std::vector<char> line(16 * text.size() + 4096);
  std::size_t length = 0;
  ASSERT_EQ(pllcfg_format_json(&r, line.data(), line.size(), &length), PLLCFG_OK);
  EXPECT_EQ(std::string(line.data(), length), serialized(r, r.message))
      << "for the argument \"" << text << "\", plan " << plan;
}

TEST(JsonRecord, TheSerializersBytesForEveryEdgeArgument) {
  std::ifstream edges(PLLCFG_TESTS_DIR "/edge_arguments.txt");
  std::string text;
  int count = 0;
  while (std::getline(edges, text)) {
    for (pllcfg_plan plan : {PLLCFG_PLAN_CONTRACT, PLLCFG_PLAN_BEST})
      expect_serializer_bytes(text, plan);
    ++count;
  }
  EXPECT_GT(count, 50);
}

TEST(JsonRecord, TheSerializersBytesForAnyArgumentBytes) {
  // Texts that start as numbers, so that the rest lands in "unread" as well, followed by
  // bytes drawn where the escapes and UTF-8's edges lie.
  static const unsigned char interesting[] = {
      0x00, 0x01, 0x08, 0x09, 0x0A, 0x0C, 0x0D, 0x1F, 0x20, 0x22, 0x2F, 0x5C, 0x7F,
      0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC,
      0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF, '8',  '.',  'e',  'a'};
  std::mt19937 random(20261213);
  std::uniform_int_distribution<std::size_t> pick(0, sizeof interesting - 1), size(0, 12);
  for (int i = 0; i < 20000; ++i) {
    std::string text = i % 2 == 0 ? "8.13" : "";
    for (std::size_t n = size(random); n > 0; --n)
      text += static_cast<char>(interesting[pick(random)]);
    expect_serializer_bytes(text, i % 3 == 0 ? PLLCFG_PLAN_BEST : PLLCFG_PLAN_CONTRACT);
    if (testing::Test::HasFailure()) break;
  }
}

}  // namespace
