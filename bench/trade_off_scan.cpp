// The trade-off's cost per listed set, timed in-process through the C API, on the cases
// that give the longest fronts and on many random boards, to find the slowest per set
// (docs/speed.md).
//   pllcfg_trade_off_scan [cases]
// First a table of named cases: short fronts on the default board, fronts of thousands
// near a simple ratio (228.5666 MHz is 2 x 114.285 less 30 ppm), and the longest, with
// a reference of a few kHz, and the board scan's slowest frequency plan. Then random
// boards in four families, a quarter each:
// log-uniform frequencies and references with windows of any width; references of 8 kHz
// to 1 MHz (long fronts); frequencies near a simple ratio of the reference with narrow
// windows of low f3, where each step of the search walks longest; and frequency plans,
// input 1 and output 2 as the board scan draws them. Each time is the least of three
// calls, with an array that holds every set; the slowest 40 per set again, of 300.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pllcfg/pllcfg.h"
#include "random_boards.h"

namespace {

struct timed {
  double microseconds;
  std::size_t sets;
  std::string command;
  std::string parts[6];  // time_trade_off's arguments
};

// The least of `calls` calls, with every set in the array; 0 sets for a frequency refused
// or without a set in its window. in1 and out2: "" when not set.
timed time_trade_off(const std::string& text, const std::string& ref, const std::string& f3_min,
                     const std::string& f3_max, const std::string& in1 = "",
                     const std::string& out2 = "", int calls = 3) {
  const auto text_or_null = [](const std::string& t) { return t.empty() ? nullptr : t.c_str(); };
  const pllcfg_board board{sizeof board,
                           text_or_null(ref),
                           ref.size(),
                           text_or_null(f3_min),
                           f3_min.size(),
                           text_or_null(f3_max),
                           f3_max.size(),
                           text_or_null(in1),
                           in1.size(),
                           text_or_null(out2),
                           out2.size(),
                           nullptr,
                           0};
  std::size_t count = 0;
  std::vector<pllcfg_result> sets(1);
  if (pllcfg_trade_off(text.c_str(), text.size(), &board, sets.data(), sets.size(), sizeof sets[0],
                       &count) == PLLCFG_BUFFER_TOO_SMALL) {
    sets.resize(count);
  }
  double best = 1e30;
  for (int k = 0; k < calls; ++k) {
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
  if (!in1.empty()) command += " --in1 " + in1;
  if (!out2.empty()) command += " --out2 " + out2;
  return {best, count, command + " " + text, {text, ref, f3_min, f3_max, in1, out2}};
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
  // The slowest best plan of the board scan's frequency plans.
  print(time_trade_off("0.008861", "94.9813", "3.048", "4.545", "155.52"));

  random_draw draw(2026);
  std::vector<timed> all;
  double total = 0, total_sets = 0;
  for (int n = 0; n < cases; ++n) {
    const int family = n % 4;
    const double f = draw.log_uniform(0.008, 808);
    const double reference =
        family == 0 || family == 3 ? draw.log_uniform(0.008, 808)
        : family == 1
            ? draw.log_uniform(0.008, 1)
            : std::min(808.0, f * (1 + 0.001 * draw.unit()) / (1 + std::floor(3 * draw.unit())));
    const double low = family == 2 ? 2 + 8 * draw.unit() : draw.log_uniform(2, 2000);
    const double width = family == 2 ? 0.1 * draw.unit() : draw.log_uniform(1e-3, 100);
    const bool no_maximum = family != 2 && n % 5 == 0;
    const std::string in1 = family == 3 ? draw.plan_frequency(f) : "",
                      out2 = family == 3 && n % 8 == 3 ? draw.plan_frequency(f) : "";
    const timed t =
        time_trade_off(decimal(f, 6), decimal(std::max(reference, 0.008), 4), decimal(low, 3),
                       no_maximum ? "" : decimal(low * (1 + width), 3), in1, out2);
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
  const auto per_set = [](const timed& a, const timed& b) {
    return a.microseconds / static_cast<double>(a.sets) >
           b.microseconds / static_cast<double>(b.sets);
  };
  // The slowest 40 per set timed again, the least of 300 calls each: three calls in a row
  // can all meet a burst of another process's work.
  std::sort(all.begin(), all.end(), per_set);
  for (std::size_t k = 0; k < 40 && k < all.size(); ++k) {
    const std::string* p = all[k].parts;
    all[k] = time_trade_off(p[0], p[1], p[2], p[3], p[4], p[5], 300);
  }
  std::sort(all.begin(), all.end(), per_set);
  std::printf("the slowest per set:\n");
  for (std::size_t k = 0; k < 10 && k < all.size(); ++k) print(all[k]);
  for (const timed& t : all) {
    if (t.command.find(" --in1 ") == std::string::npos) continue;
    std::printf("the slowest per set of the frequency plans:\n");
    print(t);
    break;
  }
}
