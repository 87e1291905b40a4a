// Looks for the slowest requested frequencies, and compares the library with the
// candidate-by-candidate reference on any list of them.
//
//   pllcfg_worst_case_scan scan [max_q] [floats_each_side] [dense_samples]
//       times the library's two searches on every near-tie family F = 114.285 x p / q
//       (q up to max_q, the floats on either side of each ratio) and on a dense sample
//       of the whole range, log-uniform and linear; prints the slowest, timed again.
//   pllcfg_worst_case_scan families [max_q] [floats_each_side]
//       prints the family frequencies, one a line, for `compare`.
//   pllcfg_worst_case_scan frequencies [max_q] [floats_each_side] [dense_samples]
//       prints every frequency the scan times, one a line.
//   pllcfg_worst_case_scan count < frequencies
//       solves each frequency read once, untimed, in `solve_once`: under callgrind with
//       --toggle-collect='*solve_once*' the instructions of the searches alone.
//   pllcfg_worst_case_scan compare < frequencies
//       runs both searches on each frequency read (MHz, as the argument reads in single
//       precision) and prints every one whose fields differ.
//   pllcfg_worst_case_scan best < texts
//       times the best plan (--best) on each text read, one a line, and prints the
//       slowest.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "calculation/best_plan.h"
#include "reference_search.h"
#include "solver_fixture.h"

using namespace pllcfg;

namespace {

constexpr int TIMING_RUNS = 3;
constexpr std::size_t SHOWN = 25;
// The slowest of a scan are timed again, each the fastest of more runs: among a quarter of
// a million frequencies some meet a spell when the shared machine runs slow in all three
// runs, and the slowest reading is then the noise's, not the frequency's. The runs go in
// rounds over all of them, so that a slow spell of a few seconds meets one round of each
// frequency rather than every run of one (a scan once read 64 us for 761.899536 where the
// runs before and after read 39 and 41 us).
constexpr std::size_t RETIMED = 100;
constexpr int RETIMING_RUNS = 15;

// The fastest of a few runs, in microseconds: the machine's noise only adds time.
double library_microseconds(float argument, int runs = TIMING_RUNS) {
  double fastest = 1e300;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const stage_outcome o = run_stages(argument, search_output_dividers, search_feedback_dividers);
    const auto stop = std::chrono::steady_clock::now();
    if (o.output_result < 0) std::abort();
    fastest = std::min(fastest, std::chrono::duration<double, std::micro>(stop - start).count());
  }
  return fastest;
}

std::vector<float> dense_sample(int samples) {
  std::vector<float> f;
  std::mt19937_64 random(5670);
  std::uniform_real_distribution<double> logarithmic(std::log(LOWEST_MHZ), std::log(HIGHEST_MHZ));
  std::uniform_real_distribution<double> linear(LOWEST_MHZ, HIGHEST_MHZ);
  for (int n = 0; n < samples; ++n) {
    f.push_back(static_cast<float>(std::exp(logarithmic(random))));
    f.push_back(static_cast<float>(linear(random)));
  }
  return f;
}

// The near-tie families, then the dense sample: what the scan times.
std::vector<float> scanned_frequencies(int max_q, int each_side, int samples) {
  std::vector<float> all = near_tie_frequencies(max_q, each_side);
  const std::vector<float> dense = dense_sample(samples);
  all.insert(all.end(), dense.begin(), dense.end());
  return all;
}

int scan(int max_q, int each_side, int samples) {
  const std::vector<float> all = scanned_frequencies(max_q, each_side, samples);
  const std::size_t family_count = near_tie_frequencies(max_q, each_side).size();
  std::vector<std::pair<double, float>> timed;
  double total = 0.0;
  for (float f : all) {
    const double us = library_microseconds(f);
    total += us;
    timed.emplace_back(us, f);
  }
  std::sort(timed.rbegin(), timed.rend());
  timed.resize(std::min(RETIMED, timed.size()));
  for (auto& entry : timed) entry.first = std::numeric_limits<double>::infinity();
  for (int round = 0; round < RETIMING_RUNS; ++round) {
    for (auto& [us, f] : timed) us = std::min(us, library_microseconds(f, 1));
  }
  std::sort(timed.rbegin(), timed.rend());
  std::printf(
      "%zu frequencies (%zu in near-tie families), mean %.1f us; the slowest, the %zu slowest "
      "timed again:\n",
      all.size(), family_count, total / static_cast<double>(all.size()), timed.size());
  for (std::size_t i = 0; i < std::min(SHOWN, timed.size()); ++i) {
    std::printf("%12.1f us  %.9g MHz\n", timed[i].first, static_cast<double>(timed[i].second));
  }
  return 0;
}

bool same(const stage_outcome& a, const stage_outcome& b) {
  return a.output_result == b.output_result && a.feedback_result == b.feedback_result &&
         a.plan.N1_HS == b.plan.N1_HS && a.plan.N1 == b.plan.N1 &&
         (a.feedback_result != 0 || (a.plan.N2 == b.plan.N2 && a.plan.N31 == b.plan.N31 &&
                                     a.plan.N32 == b.plan.N32 && a.f3 == b.f3));
}

int compare() {
  long compared = 0, differing = 0;
  double mhz;
  while (std::scanf("%lf", &mhz) == 1) {
    const float f = static_cast<float>(mhz);
    const stage_outcome fast = run_stages(f, search_output_dividers, search_feedback_dividers);
    const stage_outcome slow =
        run_stages(f, reference_search_output_dividers, reference_search_feedback_dividers);
    ++compared;
    if (!same(fast, slow)) {
      ++differing;
      std::printf("DIFFERENT %.9g: library N2=%u N32=%u, reference N2=%u N32=%u\n",
                  static_cast<double>(f), fast.plan.N2, fast.plan.N32, slow.plan.N2, slow.plan.N32);
    }
  }
  std::printf("compared %ld frequencies: %ld differ\n", compared, differing);
  return differing == 0 ? 0 : 1;
}

// Kept out of line, so that callgrind can count it alone.
[[gnu::noinline]] int solve_once(float f) {
  return run_stages(f, search_output_dividers, search_feedback_dividers).output_result;
}

int count() {
  long solved = 0;
  double mhz;
  while (std::scanf("%lf", &mhz) == 1) {
    if (solve_once(static_cast<float>(mhz)) < 0) std::abort();
    ++solved;
  }
  std::printf("solved %ld frequencies\n", solved);
  return 0;
}

int scan_best() {
  std::vector<std::pair<double, std::string>> timed;
  double total = 0.0;
  for (std::string text; std::getline(std::cin, text);) {
    const frequency_check check = check_exact_frequency(text);
    if (check.status != 0) continue;
    double fastest = 1e300;
    for (int run = 0; run < TIMING_RUNS; ++run) {
      divider_plan plan{};
      solver_values values{};
      const auto start = std::chrono::steady_clock::now();
      best_plan(check.exact, plan, values);
      const auto stop = std::chrono::steady_clock::now();
      fastest = std::min(fastest, std::chrono::duration<double, std::micro>(stop - start).count());
    }
    total += fastest;
    timed.emplace_back(fastest, text);
  }
  std::sort(timed.rbegin(), timed.rend());
  std::printf("%zu frequencies, mean %.2f us; the slowest:\n", timed.size(),
              total / static_cast<double>(timed.size()));
  for (std::size_t i = 0; i < std::min(SHOWN, timed.size()); ++i) {
    std::printf("%12.2f us  %s\n", timed[i].first, timed[i].second.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  auto number = [&](int index, int fallback) {
    return argc > index ? std::atoi(argv[index]) : fallback;
  };
  if (mode == "scan") return scan(number(2, 64), number(3, 8), number(4, 50000));
  if (mode == "families") {
    for (float f : near_tie_frequencies(number(2, 64), number(3, 8))) {
      std::printf("%.9g\n", static_cast<double>(f));
    }
    return 0;
  }
  if (mode == "frequencies") {
    for (float f : scanned_frequencies(number(2, 64), number(3, 8), number(4, 50000))) {
      std::printf("%.9g\n", static_cast<double>(f));
    }
    return 0;
  }
  if (mode == "compare") return compare();
  if (mode == "count") return count();
  if (mode == "best") return scan_best();
  std::fprintf(stderr,
               "usage: %s scan [max_q] [each_side] [samples] | families [max_q] "
               "[each_side] | frequencies [max_q] [each_side] [samples] | compare < frequencies "
               "| count < frequencies | best < texts\n",
               argv[0]);
  return 2;
}
