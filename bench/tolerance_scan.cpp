// The best plan with the outputs within a tolerance, timed in-process on the boards
// where it has the most to do, to find the slowest (docs/speed.md).
//   pllcfg_tolerance_scan [cases]
// Four families, a quarter each, every board with a tolerance drawn log-uniformly from
// 0.001 to 100 ppm: video and telecom rates from their usual inputs, typed rounded to six
// decimals or as exact ratios (148.5/1.001 from 27 MHz, 255/237 x 622.08 from 155.52),
// with windows from the default to narrow ones of low or high f3; random frequency plans
// (F log-uniform, input 1 a usual clock or any decimal) with any window; the same at
// the lowest frequencies (8 kHz to 2 MHz, where N1 has thousands of values); and output
// 2 beside F x 2^k within a part in 10^7, which only a tolerance serves. Each case's time
// is the least of three calls; the slowest 40 again, the least of 100 calls each.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pllcfg/pllcfg.h"
#include "random_boards.h"
#include "timed_solve.h"

namespace {

struct board_case {
  std::string text, f3_min, f3_max, in1, out2, tolerance;  // "" when not set
};

struct timed {
  double microseconds;
  bool solved;
  board_case board;
};

// The least time of `calls` calls on `c`, in microseconds, and whether it has a plan.
timed time_case(const board_case& c, int calls) {
  const auto part = [](const std::string& s) { return s.empty() ? nullptr : s.c_str(); };
  const pllcfg_board board{sizeof board,      nullptr,         0,
                           part(c.f3_min),    c.f3_min.size(), part(c.f3_max),
                           c.f3_max.size(),   part(c.in1),     c.in1.size(),
                           part(c.out2),      c.out2.size(),   part(c.tolerance),
                           c.tolerance.size()};
  pllcfg_status status = PLLCFG_NOT_SOLVED;
  const double microseconds = least_solve_microseconds(c.text, board, calls, &status);
  return {microseconds, status == PLLCFG_OK, c};
}

std::string command(const board_case& c) {
  std::string s = "pllcfg --best";
  const struct {
    const char* name;
    const std::string& value;
  } parts[] = {{" --f3-min ", c.f3_min},
               {" --f3-max ", c.f3_max},
               {" --in1 ", c.in1},
               {" --out2 ", c.out2},
               {" --tolerance ", c.tolerance}};
  for (const auto& p : parts) {
    if (!p.value.empty()) s += p.name + p.value;
  }
  return s + " " + c.text;
}

}  // namespace

int main(int argc, char** argv) {
  const int cases = argc > 1 ? std::atoi(argv[1]) : 20000;
  random_draw draw(1001);
  static const struct {
    const char *rounded, *ratio, *input1;
  } rates[] = {
      {"148.351648", "148.5/1.001", "27"},      {"74.175824", "74.25/1.001", "27"},
      {"59.94006", "60/1.001", "27"},           {"669.326582", "622.08*255/237", "155.52"},
      {"166.628571", "155.52*15/14", "155.52"}, {"644.53125", "156.25*66/16", "156.25"},
      {"161.132813", "156.25*66/64", "156.25"}, {"148.351648", "148.5/1.001", "148.5"},
      {"23.976024", "24/1.001", "13.5"},        {"10.738636", "945/88", "27"},
  };
  std::vector<timed> all;
  double total = 0;
  int solved = 0;
  for (int n = 0; n < cases; ++n) {
    const int family = n % 4;
    board_case c;
    c.tolerance = decimal(draw.log_uniform(0.001, 100), 3);
    if (c.tolerance == "0.000") c.tolerance = "0.001";
    if (family == 0) {
      const auto& rate = rates[static_cast<int>(draw.unit() * 10)];
      c.text = draw.unit() < 0.5 ? rate.rounded : rate.ratio;
      c.in1 = rate.input1;
    } else {
      c.text = decimal(family == 2 ? draw.log_uniform(0.008, 2) : draw.log_uniform(0.008, 808), 6);
      c.in1 = draw.plan_frequency(std::stod(c.text));
    }
    if (family == 3) {
      const double f = std::stod(c.text);
      const double out2 = f * std::ldexp(1.0, static_cast<int>(draw.unit() * 5) - 2) *
                          (1 + (draw.unit() - 0.5) * 2e-7);
      c.out2 = decimal(std::min(808.0, std::max(0.008, out2)), 6);
    }
    // The default window, or one of low or high f3, narrow or wide.
    const double kind = draw.unit();
    if (kind > 0.3) {
      const double low = draw.log_uniform(2, 2000);
      c.f3_min = decimal(low, 3);
      if (kind > 0.6) c.f3_max = decimal(low * (1 + draw.log_uniform(1e-3, 2)), 3);
    }
    const timed t = time_case(c, 3);
    total += t.microseconds;
    solved += t.solved ? 1 : 0;
    all.push_back(t);
  }
  std::sort(all.begin(), all.end(),
            [](const timed& a, const timed& b) { return a.microseconds > b.microseconds; });
  for (std::size_t k = 0; k < 40 && k < all.size(); ++k) all[k] = time_case(all[k].board, 100);
  std::sort(all.begin(), all.end(),
            [](const timed& a, const timed& b) { return a.microseconds > b.microseconds; });
  std::printf("%d boards with a tolerance (%d with a plan): mean %.2f us; the slowest:\n", cases,
              solved, total / cases);
  for (std::size_t k = 0; k < 15 && k < all.size(); ++k) {
    std::printf("%9.1f us %s  %s\n", all[k].microseconds, all[k].solved ? "plan   " : "no plan",
                command(all[k].board).c_str());
  }
}
