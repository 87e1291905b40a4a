// The best plan on boards: the slowest of many random ones, timed in-process, to find the
// cases the benchmark and the whole-process timings measure (docs/speed.md).
//   pllcfg_board_scan [cases]
// Four families, a quarter each: log-uniform frequencies, references and windows of any
// width (a fifth with no maximum); frequencies above 440 MHz, where several steps of
// N31 are searched, with references near them and narrow windows of low f3, where the
// walk through the fractions is longest; log-uniform everything with windows of less
// than 1 %; and frequency plans, input 1 and output 2 at a usual clock, at F x u / v
// (u, v up to 8) or at a random decimal of up to six places, windows as the first
// family's, a quarter of them beside an input 1 of thousands of divisors at F from 8 to 20
// kHz. Each case's time is the least of three calls; the slowest 40 are then timed
// again, the least of 300 calls each, so that a burst of another process's work on the
// machine, which three calls in a row can all meet, does not name a board the slowest.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pllcfg/pllcfg.h"
#include "random_boards.h"
#include "timed_solve.h"

namespace {

struct board_case {
  std::string text, ref, f3_min, f3_max, in1, out2;  // f3_max, in1, out2: "" when not set
};

struct timed {
  double microseconds;
  std::string command;
  board_case board;
  bool smooth;  // input 1 of thousands of divisors
};

// The least time of `calls` calls of the best plan on `c`, in microseconds.
double least_time(const board_case& c, int calls) {
  const auto text_or_null = [](const std::string& s) { return s.empty() ? nullptr : s.c_str(); };
  const pllcfg_board board{sizeof board,
                           c.ref.c_str(),
                           c.ref.size(),
                           c.f3_min.c_str(),
                           c.f3_min.size(),
                           text_or_null(c.f3_max),
                           c.f3_max.size(),
                           text_or_null(c.in1),
                           c.in1.size(),
                           text_or_null(c.out2),
                           c.out2.size(),
                           nullptr,
                           0};
  return least_solve_microseconds(c.text, board, calls);
}

}  // namespace

int main(int argc, char** argv) {
  const int cases = argc > 1 ? std::atoi(argv[1]) : 200000;
  random_draw draw(4403);
  std::vector<timed> all;
  double total = 0;
  for (int n = 0; n < cases; ++n) {
    const int family = n % 4;
    const double f = family == 1 ? 440 + 368 * draw.unit() : draw.log_uniform(0.008, 808);
    const double reference =
        family == 1
            ? std::min(808.0, f * (1 + 0.001 * draw.unit()) / (1 + std::floor(3 * draw.unit())))
            : draw.log_uniform(0.008, 808);
    const double low = family == 1 ? 2 + 8 * draw.unit() : draw.log_uniform(2, 20000);
    const double width = family == 0 || family == 3 ? draw.log_uniform(1e-4, 3)
                         : family == 1              ? 0.1 * draw.unit()
                                                    : 0.01 * draw.unit();
    std::string text = decimal(f, 6);
    const std::string ref = decimal(reference, 4), f3_min = decimal(low, 3),
                      f3_max = decimal(low * (1 + width), 3);
    const bool no_maximum = (family == 0 || family == 3) && n % 5 == 0;
    // Every fourth frequency plan: input 1 of thousands of divisors beside F at the lowest
    // frequencies, where the steps of N31 are most.
    const bool smooth = family == 3 && n % 16 == 15;
    if (smooth) text = decimal(draw.log_uniform(0.008, 0.02), 7);
    const std::string in1 = smooth        ? draw.smooth_frequency()
                            : family == 3 ? draw.plan_frequency(f)
                                          : "",
                      out2 = family == 3 && n % 8 == 3 ? draw.plan_frequency(f) : "";
    const board_case c{text, ref, f3_min, no_maximum ? "" : f3_max, in1, out2};
    const double best = least_time(c, 3);
    total += best;
    all.push_back({best,
                   "pllcfg --best --ref " + ref + " --f3-min " + f3_min +
                       (no_maximum ? "" : " --f3-max " + f3_max) +
                       (in1.empty() ? "" : " --in1 " + in1) +
                       (out2.empty() ? "" : " --out2 " + out2) + " " + text,
                   c, smooth});
  }
  std::sort(all.begin(), all.end(),
            [](const timed& a, const timed& b) { return a.microseconds > b.microseconds; });
  for (std::size_t k = 0; k < 40 && k < all.size(); ++k) {
    all[k].microseconds = least_time(all[k].board, 300);
  }
  std::sort(all.begin(), all.end(),
            [](const timed& a, const timed& b) { return a.microseconds > b.microseconds; });
  std::printf("%d boards: mean %.2f us; the slowest:\n", cases, total / cases);
  // The frequency plans' own figures, the fourth family.
  double plans_total = 0, plans_slowest = 0;
  int plans = 0;
  for (const timed& t : all) {
    if (t.command.find(" --in1 ") == std::string::npos) continue;
    plans_total += t.microseconds;
    plans_slowest = std::max(plans_slowest, t.microseconds);
    ++plans;
  }
  if (plans > 0) {
    std::printf("of them %d frequency plans: mean %.2f us, slowest %.1f us\n", plans,
                plans_total / plans, plans_slowest);
  }
  double smooth_total = 0;
  int smooth_count = 0;
  for (const timed& t : all) {
    if (!t.smooth) continue;
    if (smooth_count == 0) {
      std::printf("the slowest beside an input 1 of thousands of divisors: %.1f us  %s\n",
                  t.microseconds, t.command.c_str());
    }
    smooth_total += t.microseconds;
    ++smooth_count;
  }
  if (smooth_count > 0) {
    std::printf("of them %d beside an input 1 of thousands of divisors: mean %.2f us\n",
                smooth_count, smooth_total / smooth_count);
  }
  for (const timed& t : all) {
    if (t.command.find(" --in1 ") != std::string::npos) continue;
    std::printf("the slowest of the other families: %.1f us  %s\n", t.microseconds,
                t.command.c_str());
    break;
  }
  for (std::size_t k = 0; k < 10 && k < all.size(); ++k) {
    std::printf("%9.1f us  %s\n", all[k].microseconds, all[k].command.c_str());
  }
}
