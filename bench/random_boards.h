// What the board scan and the trade-off scan draw at random, drawn the same way by both.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

// A value as a text of `decimals` decimals, as a user would type it.
inline std::string decimal(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

struct random_draw {
  std::mt19937_64 random;

  explicit random_draw(std::uint64_t seed) : random(seed) {}

  double unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(random); }

  // Every decade from low to high alike.
  double log_uniform(double low, double high) {
    return std::exp(std::log(low) + unit() * std::log(high / low));
  }

  // A frequency of a frequency plan for F (input 1 or output 2): a usual clock, F x u / v
  // (u and v up to 8) or any decimal, held to 0.008 to 808 MHz.
  // Input 1 of thousands of divisors: 2^3 x 3^3 x 5 x 7 x 11 x 13 x 17 x 19 x 23 / 10^7
  // (2,048 divisors), 2^4 x 3^2 x 5^2 x 7 x 11 x 13 x 17 x 19 / 10^7 (1,440) and 2^6 x 3^3
  // x 5^2 x 7 x 11 x 13 x 17 / 10^7 (1,344), in MHz.
  std::string smooth_frequency() {
    static const char* const smooth[] = {"803.134332", "116.39628", "73.51344"};
    return smooth[static_cast<int>(unit() * 3)];
  }

  std::string plan_frequency(double f) {
    static const char* const clocks[] = {"25",    "125",    "19.44", "156.25", "10",
                                         "38.88", "155.52", "100",   "27",     "161.1328125"};
    const int kind = static_cast<int>(unit() * 3);
    if (kind == 0) return clocks[static_cast<int>(unit() * 10)];
    const double value =
        kind == 1 ? f * (1 + static_cast<int>(unit() * 8)) / (1 + static_cast<int>(unit() * 8))
                  : log_uniform(0.008, 808);
    return decimal(std::min(808.0, std::max(0.008, value)), 6);
  }
};
