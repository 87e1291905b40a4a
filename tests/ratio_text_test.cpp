// A frequency written as a ratio: its exact value in lowest terms, or what is wrong.
#include "calculation/ratio_text.h"

#include <gtest/gtest.h>

#include <string>

using namespace pllcfg;

namespace {

struct ratio_case {
  const char* text;
  ratio_fault fault;
  std::uint64_t num, den;  // when read
};

TEST(RatioText, ReadsWholeAndExactlyOrNamesTheFault) {
  const std::string sixteen = "2*2*2*2*2*2*2*2*2*2*2*2*2*2*2/2";
  const std::string seventeen = sixteen + "*1";
  const std::string zeros = "0.00000000000000000000000001*1000000000000000000000000000";
  const ratio_case cases[] = {
      // The rates, each in lowest terms.
      {"148.5/1.001", ratio_fault::none, 13500, 91},
      {"9953.28*255/237/16", ratio_fault::none, 264384, 395},
      {"156.25*66/64", ratio_fault::none, 20625, 128},
      {"500/3", ratio_fault::none, 500, 3},
      // Points, zeros and powers of ten on either side, and what cancels.
      {".5/.25", ratio_fault::none, 2, 1},
      {"5./2.", ratio_fault::none, 5, 2},
      {"2*2/4", ratio_fault::none, 1, 1},
      {"1500/0.0030", ratio_fault::none, 500000, 1},
      {zeros.c_str(), ratio_fault::none, 10, 1},
      {sixteen.c_str(), ratio_fault::none, 16384, 1},
      {"9999999999999999999*2/2", ratio_fault::none, 9999999999999999999u, 1},
      {"4294967296*4294967296/2", ratio_fault::none, std::uint64_t{1} << 63, 1},
      // A zero factor is the value 0, which the range refuses; a zero divisor never.
      {"0/5", ratio_fault::none, 0, 1},
      {"148.5/0", ratio_fault::division_by_zero, 0, 1},
      {"0/0.000", ratio_fault::division_by_zero, 0, 1},
      // Operators with a side missing.
      {"1/", ratio_fault::empty_number, 0, 1},
      {"/3", ratio_fault::empty_number, 0, 1},
      {"148.5//1.001", ratio_fault::empty_number, 0, 1},
      {"2*", ratio_fault::empty_number, 0, 1},
      // Anything but digits and one point a number.
      {"1.5/-2", ratio_fault::not_plain, 0, 1},
      {"148.5/1.001 ", ratio_fault::not_plain, 0, 1},
      {" 148.5/1.001", ratio_fault::not_plain, 0, 1},
      {"1e3/2", ratio_fault::not_plain, 0, 1},
      {"1.2.3/2", ratio_fault::not_plain, 0, 1},
      {"./2", ratio_fault::not_plain, 0, 1},
      {"(1/2)", ratio_fault::not_plain, 0, 1},
      {"156.25MHz/2", ratio_fault::not_plain, 0, 1},
      // The limits: digits, numbers, and the value's terms.
      {"12345678901234567891/3", ratio_fault::too_many_digits, 0, 1},
      {"1234567890123456789/3", ratio_fault::none, 411522630041152263, 1},  // 19 digits
      {seventeen.c_str(), ratio_fault::too_many_numbers, 0, 1},
      {"4294967296*4294967296", ratio_fault::too_large, 0, 1},
      {"1/4294967296/4294967296", ratio_fault::too_large, 0, 1},
      {"123456789012/0.0000000013", ratio_fault::too_large, 0, 1},
      // No operator: a plain decimal, read as one elsewhere.
      {"148.5", ratio_fault::not_a_ratio, 0, 1},
  };
  for (const ratio_case& c : cases) {
    SCOPED_TRACE(c.text);
    const ratio_reading r = read_ratio(c.text);
    EXPECT_EQ(r.fault, c.fault);
    if (c.fault == ratio_fault::none) {
      EXPECT_EQ(r.num, c.num);
      EXPECT_EQ(r.den, c.den);
    }
  }
  // A hundred numbers are refused before any is multiplied.
  std::string hundred = "1";
  for (int k = 1; k < 100; ++k) hundred += "*1";
  EXPECT_EQ(read_ratio(hundred).fault, ratio_fault::too_many_numbers);
}

}  // namespace
