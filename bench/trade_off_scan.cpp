// The trade-off's cost per listed set, timed in-process through the C API, on the cases
// that give the longest fronts and on many random boards, to find the slowest per set
// (docs/speed.md).
//   pllcfg_trade_off_scan [cases]
// First a table of named cases: short fronts on the default board, fronts of thousands
// near a simple ratio (228.5666 MHz is 2 x 114.285 less 30 ppm), and the longest, with
// a reference of a few kHz. Then random boards in three families, a third each:
// log-uniform frequencies and references with windows of any width; references of 8 kHz
// to 1 MHz (long fronts); and frequencies near a simple ratio of the reference with
// narrow windows of low f3, where each step of the search walks longest. Each time is
// the least of three calls, with an array that holds every set.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "pllcfg/pllcfg.h"

namespace {

struct timed {
  double microseconds;
  std::size_t sets;
  std::string command;
};

std::string decimal(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// The least of three calls, with every set in the array; 0 sets for a frequency refused
// or without a set in its window.
timed time_trade_off(const std::string& text, const std::string& ref, const std::string& f3_min,
                     const std::string& f3_max) {
  const pllcfg_board board{sizeof board,
                           ref.empty() ? nullptr : ref.c_str(),
                           ref.size(),
                           f3_min.empty() ? nullptr : f3_min.c_str(),
                           f3_min.size(),
                           f3_max.empty() ? nullptr : f3_max.c_str(),
                           f3_max.size(),
                           nullptr,
                           0,
                           nullptr,
                           0};
  std::size_t count = 0;
  std::vector<pllcfg_result> sets(1);
  if (pllcfg_trade_off(text.c_str(), text.size(), &board, sets.data(), sets.size(), sizeof sets[0],
                       &count) == PLLCFG_BUFFER_TOO_SMALL) {
    sets.resize(count);
  }
  double best = 1e30;
  for (int k = 0; k < 3; ++k) {
    const auto start = std::chrono::steady_clock::now();
    pllcfg_trade_off(text.c_str(), text.size(), &board, sets.data(), sets.size(), sizeof sets[0],
                     &count);
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  std::string command = "pllcfg --best --trade-off";
  if (!ref.empty()) command += " --ref " + ref;
  if (!f3_min.empty()) command += " --f3-min " + f3_min;
  if (!f3_max.empty()) command += " --f3-max " + f3_max;
  return {best, count, command + " " + text};
}

void print(const timed& t) {
  std::printf("%10.1f us %7zu sets %7.3f us/set  %s\n", t.microseconds, t.sets,
              t.sets == 0 ? 0.0 : t.microseconds / static_cast<double>(t.sets), t.command.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const int cases = argc > 1 ? std::atoi(argv[1]) : 3000;
  static const char* const named[][4] = {
      {"8.13", "", "", ""},
      {"155.52", "", "", ""},
      {"622.08", "", "", ""},
      {"808", "", "", ""},
      {"0.008", "", "", ""},
      {"155.52", "25", "", "1000"},
      {"228.5666", "", "", ""},
      {"100", "", "", ""},
      {"27", "0.008", "", ""},
      {"114.285", "0.008", "", ""},
      {"622.08", "0.008", "", ""},
      {"808", "0.008", "", ""},
      {"500.000001", "0.008", "", ""},
  };
  std::printf("named cases:\n");
  for (const auto& c : named) print(time_trade_off(c[0], c[1], c[2], c[3]));

  std::mt19937_64 random(2026);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  auto log_uniform = [&](double low, double high) {
    return std::exp(std::log(low) + unit(random) * std::log(high / low));
  };
  std::vector<timed> all;
  double total = 0, total_sets = 0;
  for (int n = 0; n < cases; ++n) {
    const int family = n % 3;
    const double f = log_uniform(0.008, 808);
    const double reference =
        family == 0 ? log_uniform(0.008, 808)
        : family == 1
            ? log_uniform(0.008, 1)
            : std::min(808.0, f * (1 + 0.001 * unit(random)) / (1 + std::floor(3 * unit(random))));
    const double low = family == 2 ? 2 + 8 * unit(random) : log_uniform(2, 2000);
    const double width = family == 2 ? 0.1 * unit(random) : log_uniform(1e-3, 100);
    const bool no_maximum = family != 2 && n % 4 == 0;
    const timed t =
        time_trade_off(decimal(f, 6), decimal(std::max(reference, 0.008), 4), decimal(low, 3),
                       no_maximum ? "" : decimal(low * (1 + width), 3));
    if (t.sets == 0) continue;
    total += t.microseconds;
    total_sets += static_cast<double>(t.sets);
    all.push_back(t);
  }
  std::printf("%zu random boards with a front: %.0f sets in all, %.3f us a set on average\n",
              all.size(), total_sets, total / total_sets);
  std::sort(all.begin(), all.end(), [](const timed& a, const timed& b) { return a.sets > b.sets; });
  std::printf("the longest fronts:\n");
  for (std::size_t k = 0; k < 5 && k < all.size(); ++k) print(all[k]);
  std::sort(all.begin(), all.end(), [](const timed& a, const timed& b) {
    return a.microseconds / static_cast<double>(a.sets) >
           b.microseconds / static_cast<double>(b.sets);
  });
  std::printf("the slowest per set:\n");
  for (std::size_t k = 0; k < 10 && k < all.size(); ++k) print(all[k]);
}
