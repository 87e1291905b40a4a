#include "calculation/argument.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

using namespace pllcfg;

namespace {

constexpr float INF = std::numeric_limits<float>::infinity();

TEST(ReadFrequencyArgument, NumberSyntax) {
  static const struct {
    const char* text;
    float expected;
  } cases[] = {
      {"8.13", 8.13f},
      {"8.13MHz", 8.13f},  // the first character that does not fit ends the number
      {"8.13 ", 8.13f},
      {" \t\n\v\f\r8.13", 8.13f},
      {"+8.13", 8.13f},
      {"8,13", 8.0f},
      {"1.5.3", 1.5f},
      {".5", 0.5f},
      {"5.", 5.0f},
      {"1e2", 100.0f},
      {"1E+2", 100.0f},
      {"2.5e-1", 0.25f},
      {"1e", 1.0f},  // an exponent marker no digit follows adds nothing
      {"1e+", 1.0f},
      {"2.5E", 2.5f},
      {"1e2e3", 100.0f},
      {"0x10", 0.0f},
      {"0008.130", 8.13f},
      {"-1", -1.0f},
      {"808.00003", 808.0f},
      {"808.00004", 808.00006103515625f},
      {"0.00799999992", 0.00800000037997961f},
      {"0.00799999991", 0.007999999448657036f},
      {"1e-50", 0.0f},
      {"1e39", INF},
      {"-1e39", -INF},
      {"3.4028235e38", std::numeric_limits<float>::max()},
      {"1.4e-45", std::numeric_limits<float>::denorm_min()},
  };
  for (const auto& c : cases) {
    const frequency_argument a = read_frequency_argument(c.text);
    EXPECT_TRUE(a.is_number) << '"' << c.text << '"';
    EXPECT_EQ(a.mhz, c.expected) << '"' << c.text << '"';
  }
}

TEST(ReadFrequencyArgument, NoDigitIsNotANumber) {
  static const char* const cases[] = {"",  "   ", "abc", "inf", "nan",  "e5",       ",5",
                                      "+", "-",   ".",   "+.",  "-.e5", "\xff\x31", "infinity"};
  for (const char* text : cases) {
    EXPECT_FALSE(read_frequency_argument(text).is_number) << '"' << text << '"';
  }
}

TEST(ReadFrequencyArgument, SignOfZeroIsKept) {
  EXPECT_TRUE(std::signbit(read_frequency_argument("-0").mhz));
  EXPECT_TRUE(std::signbit(read_frequency_argument("-1e-99").mhz));
  EXPECT_FALSE(std::signbit(read_frequency_argument("0e99").mhz));
}

TEST(ReadFrequencyArgument, HugeTextsAreReadInFull) {
  const std::string zeros(1 << 20, '0');
  static const struct {
    std::string text;
    float expected;
  } cases[] = {
      {"1" + zeros, INF},
      {"0." + zeros + "1", 0.0f},
      {zeros + "8.13", 8.13f},
      {"8.13" + zeros + "1", 8.13f},
      {std::string(1 << 20, '1') + "e-1048575", 1.11111111f},
      {"1e" + std::string(999, '0') + "1", 10.0f},
      {"1e" + std::string(1000, '9'), INF},
      {"1e-" + std::string(1000, '9'), 0.0f},
      {std::string(1 << 20, ' ') + "27", 27.0f},
      // Exactly halfway between 1 and the next float rounds to even; any nonzero digit
      // however far down tips it up.
      {"1.000000059604644775390625", 1.0f},
      {"1.000000059604644775390625" + zeros + "1", 1.00000011920928955078125f},
      // Halfway between two floats in 30 significant digits: the even neighbour below,
      // and a hair above or below it goes to its own side.
      {"0.0101000000722706317901611328125", 0.010099999606609344482421875f},
      {"0.01010000007227063179016113281251", 0.010100000537931919097900390625f},
      {"0.01010000007227063179016113281249999", 0.010099999606609344482421875f},
  };
  for (const auto& c : cases) {
    const frequency_argument a = read_frequency_argument(c.text);
    EXPECT_TRUE(a.is_number) << c.text.substr(0, 40) << "... (" << c.text.size() << " bytes)";
    EXPECT_EQ(a.mhz, c.expected) << c.text.substr(0, 40) << "... (" << c.text.size() << " bytes)";
  }
  EXPECT_FALSE(read_frequency_argument(std::string(1 << 20, ' ')).is_number);
}

// For plain decimal texts the C library's strtof is a correctly rounding reference.
TEST(ReadFrequencyArgument, AgreesWithStrtofOnRandomDecimals) {
  std::mt19937 random(8130);
  auto pick = [&random](int below) {
    return static_cast<int>(random() % static_cast<unsigned>(below));
  };
  for (int n = 0; n < 50000; ++n) {
    std::string text;
    const int digits = 1 + pick(n % 10 == 0 ? 150 : 12);
    const int point = pick(digits + 1);
    for (int k = 0; k < digits; ++k) {
      if (k == point) text += '.';
      text += static_cast<char>('0' + pick(10));
    }
    if (pick(3) == 0) {
      text += 'e';
      text += std::to_string(pick(90) - 45);
    }
    const float expected = std::strtof(text.c_str(), nullptr);
    ASSERT_EQ(read_frequency_argument(text).mhz, expected) << text;
  }
}

// The hard cases of rounding, against strtof too: every text exactly halfway between
// two neighbouring floats, from the subnormals to past the largest (where halfway to
// the next power of two rounds to infinity), and the same text a unit up or down in a
// digit beyond the 120th or the last; and random floats' shortest texts.
TEST(ReadFrequencyArgument, AgreesWithStrtofHalfwayBetweenFloats) {
  std::mt19937 random(4850);
  for (int n = 0; n < 20000; ++n) {
    // The first two: halfway to the smallest subnormal, and past the largest float.
    const std::uint32_t bits = n == 0   ? 0u
                               : n == 1 ? 0x7F7FFFFFu
                                        : static_cast<std::uint32_t>(random() % 0x7F800000u);
    const float low = std::bit_cast<float>(bits);
    const double high = bits == 0x7F7FFFFFu ? 0x1p128 : double{std::bit_cast<float>(bits + 1)};
    const double halfway = (double{low} + high) / 2.0;  // exact in a double
    char exact[256];
    std::snprintf(exact, sizeof exact, "%.160e", halfway);
    std::string text = exact;
    const std::size_t e = text.find('e');
    std::string mantissa = text.substr(0, e), exponent = text.substr(e);
    while (mantissa.back() == '0') mantissa.pop_back();
    char shortest[32];
    std::snprintf(shortest, sizeof shortest, "%.9g", low);
    for (const std::string& t :
         {mantissa + exponent, mantissa + "000000000000000000000000000000001" + exponent,
          mantissa.substr(0, mantissa.size() - 1) + static_cast<char>(mantissa.back() - 1) +
              "9999" + exponent,
          std::string(shortest)}) {
      ASSERT_EQ(std::bit_cast<std::uint32_t>(read_frequency_argument(t).mhz),
                std::bit_cast<std::uint32_t>(std::strtof(t.c_str(), nullptr)))
          << t;
    }
  }
}

}  // namespace
