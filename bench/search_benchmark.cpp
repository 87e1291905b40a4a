// The feedback divider search, library against the candidate-by-candidate reference,
// on the kinds of frequency that decide its cost; and the C API as callers pay for it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "calculation/argument.h"
#include "calculation/divider_plan.h"
#include "pllcfg/pllcfg.h"
#include "program/json_lines.h"
#include "reference_search.h"
#include "solver_fixture.h"

using namespace pllcfg;

namespace {

// Arguments as the front end reads them (single precision).
constexpr float AVERAGE = 27.3f;          // N1 = 180: few multiples of N1 to test
constexpr float LONG_SCAN = 684.937012f;  // N1 = 8: 2.1 million multiples, the error
                                          // falling slowly all the way
constexpr float NEAR_TIES = 685.709961f;  // F just below 114.285 x 6: 568,000 candidates
                                          // tie with the best error but for rounding
constexpr float TIES_WIDE = 285.712341f;  // F near 114.285 x 5 / 2, N1 = 18: ties and a
                                          // wide window around them
constexpr float STEADY = 685.710449f;     // F just above 114.285 x 6: 53,000 improvements
                                          // in a row, every sixth candidate
constexpr float SLOWEST = 761.899536f;    // F near 114.285 x 20 / 3: near-ties that still
                                          // improve by rounding, in four rows; the
                                          // slowest the worst-case scan finds
constexpr float LOWEST = 0.008f;          // N1 = 606252: the output search's longest scan

// The two searches on one frequency.
template <int (*OutputSearch)(divider_plan&, double&),
          int (*FeedbackSearch)(divider_plan&, double, double&)>
void solve_once(float argument) {
  divider_plan plan = plan_for(argument);
  double fosc = 0.0;
  double f3 = 0.0;
  OutputSearch(plan, fosc);
  FeedbackSearch(plan, fosc, f3);
  benchmark::DoNotOptimize(plan);
  benchmark::DoNotOptimize(f3);
}

template <int (*OutputSearch)(divider_plan&, double&),
          int (*FeedbackSearch)(divider_plan&, double, double&)>
void BM_Solve(benchmark::State& state, float argument) {
  for (auto _ : state) solve_once<OutputSearch, FeedbackSearch>(argument);
}

constexpr auto BM_Library = BM_Solve<search_output_dividers, search_feedback_dividers>;
constexpr auto BM_Reference =
    BM_Solve<reference_search_output_dividers, reference_search_feedback_dividers>;

BENCHMARK_CAPTURE(BM_Library, average_27_3MHz, AVERAGE)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Reference, average_27_3MHz, AVERAGE)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Library, long_scan_684_937012MHz, LONG_SCAN)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Reference, long_scan_684_937012MHz, LONG_SCAN)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Library, near_ties_685_709961MHz, NEAR_TIES)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Reference, near_ties_685_709961MHz, NEAR_TIES)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Library, ties_wide_285_712341MHz, TIES_WIDE)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Reference, ties_wide_285_712341MHz, TIES_WIDE)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Library, steady_685_710449MHz, STEADY)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Reference, steady_685_710449MHz, STEADY)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Library, slowest_761_899536MHz, SLOWEST)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Reference, slowest_761_899536MHz, SLOWEST)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Library, lowest_0_008MHz, LOWEST)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Reference, lowest_0_008MHz, LOWEST)->Unit(benchmark::kMicrosecond);

// A whole sweep (one frequency a line, bench/), per frequency: the library's two searches
// on the single-precision value, against what --json does for the same text (read,
// check, solve, report captured, record written as JSON) short of the write itself.
std::vector<std::string> sweep(const char* name) {
  std::ifstream file(std::string(PLLCFG_BENCH_DIR) + "/" + name);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

void BM_SweepLibrary(benchmark::State& state, const char* name) {
  std::vector<float> frequencies;
  for (const std::string& line : sweep(name)) {
    frequencies.push_back(read_frequency_argument(line).mhz);
  }
  for (auto _ : state) {
    for (float f : frequencies) solve_once<search_output_dividers, search_feedback_dividers>(f);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(frequencies.size()));
}

void BM_SweepJsonRecord(benchmark::State& state, const char* name) {
  const std::vector<std::string> lines = sweep(name);
  for (auto _ : state) {
    for (const std::string& line : lines) benchmark::DoNotOptimize(frequency_record(line));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}

// The best plan, as --json --best answers each text of a sweep.
void BM_SweepBestRecord(benchmark::State& state, const char* name) {
  const std::vector<std::string> lines = sweep(name);
  for (auto _ : state) {
    for (const std::string& line : lines) {
      benchmark::DoNotOptimize(frequency_record(line, PLLCFG_PLAN_BEST));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}

BENCHMARK_CAPTURE(BM_SweepBestRecord, log_uniform, "sweep_frequencies.txt")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SweepBestRecord, linear, "sweep_linear_frequencies.txt")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SweepLibrary, log_uniform, "sweep_frequencies.txt")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SweepJsonRecord, log_uniform, "sweep_frequencies.txt")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SweepLibrary, linear, "sweep_linear_frequencies.txt")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SweepJsonRecord, linear, "sweep_linear_frequencies.txt")
    ->Unit(benchmark::kMillisecond);

// The C API, per call: pllcfg_solve alone, and with the report formatted as a caller
// that prints it would. A typical frequency and the slowest found for each plan.
void BM_ApiSolve(benchmark::State& state, const char* text, pllcfg_plan plan) {
  const std::size_t length = std::string(text).size();
  pllcfg_result r;
  pllcfg_result_init(&r);
  for (auto _ : state) {
    pllcfg_solve(text, length, plan, &r);
    benchmark::DoNotOptimize(r);
  }
}

// The best plan on a board: `options` is "REFERENCE F3_MIN F3_MAX [INPUT_1]".
void BM_ApiSolveBoard(benchmark::State& state, const char* text, const char* options) {
  const std::size_t length = std::string(text).size();
  char ref[32], low[32], high[32], in1[32] = "";
  std::sscanf(options, "%31s %31s %31s %31s", ref, low, high, in1);
  const pllcfg_board board{sizeof board,
                           ref,
                           std::strlen(ref),
                           low,
                           std::strlen(low),
                           high,
                           std::strlen(high),
                           in1[0] != 0 ? in1 : nullptr,
                           std::strlen(in1),
                           nullptr,
                           0,
                           nullptr,
                           0};
  pllcfg_result r;
  pllcfg_result_init(&r);
  for (auto _ : state) {
    pllcfg_solve_board(text, length, PLLCFG_PLAN_BEST, &board, &r);
    benchmark::DoNotOptimize(r);
  }
}

void BM_ApiSolveAndReport(benchmark::State& state, const char* text, pllcfg_plan plan) {
  const std::size_t length = std::string(text).size();
  pllcfg_result r;
  pllcfg_result_init(&r);
  char report[1024];
  for (auto _ : state) {
    pllcfg_solve(text, length, plan, &r);
    pllcfg_format_report(&r, report, sizeof report, nullptr);
    benchmark::DoNotOptimize(report);
  }
}

BENCHMARK_CAPTURE(BM_ApiSolve, contract_27_3MHz, "27.3", PLLCFG_PLAN_CONTRACT)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ApiSolve, contract_slowest_761_899536MHz, "761.899536", PLLCFG_PLAN_CONTRACT)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ApiSolve, best_27_3MHz, "27.3", PLLCFG_PLAN_BEST)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ApiSolve, best_slowest_0_009411984061186516MHz, "0.009411984061186516",
                  PLLCFG_PLAN_BEST)
    ->Unit(benchmark::kMicrosecond);
// A typical board, and the slowest pllcfg_board_scan finds: a reference near F, a
// narrow window of low f3.
BENCHMARK_CAPTURE(BM_ApiSolveBoard, board_155_52MHz_on_38_88, "155.52", "38.88 100 200")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ApiSolveBoard, board_slowest_645_432669MHz, "645.432669",
                  "645.4383 3.242 3.505")
    ->Unit(benchmark::kMicrosecond);
// The slowest frequency plans pllcfg_board_scan finds (1.8's, then 1.9.1's): a low F
// beside 155.52 MHz, whose ratio's denominator (2^10 x 3^5 x 5^4) leaves many steps of
// N31 to work out.
BENCHMARK_CAPTURE(BM_ApiSolveBoard, plan_slowest_0_008861MHz_in1_155_52, "0.008861",
                  "94.9813 3.048 4.545 155.52")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ApiSolveBoard, plan_slowest_0_013639MHz_in1_155_52, "0.013639",
                  "0.6233 2.136 3.070 155.52")
    ->Unit(benchmark::kMicrosecond);
// A frequency plan whose input 1 has 2,048 divisors (803.134332 MHz = 2^3 x 3^3 x 5 x 7
// x 11 x 13 x 17 x 19 x 23 / 10^7) beside F near 9 kHz: hundreds of steps of N31.
BENCHMARK_CAPTURE(BM_ApiSolveBoard, plan_smooth_0_0093563MHz_in1_803_134332, "0.0093563",
                  "672.866 2 6.0 803.134332")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ApiSolveAndReport, contract_27_3MHz, "27.3", PLLCFG_PLAN_CONTRACT)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ApiSolveAndReport, best_27_3MHz, "27.3", PLLCFG_PLAN_BEST)
    ->Unit(benchmark::kMicrosecond);

// A sweep of 10,000 frequencies through the API, as a test bench makes one: texts with
// six decimals, log-uniform over the range (a fixed seed, so every run the same list).
std::vector<std::string> ten_thousand_texts() {
  std::mt19937_64 random(4850);
  std::uniform_real_distribution<double> logarithmic(std::log(0.008), std::log(808.0));
  std::vector<std::string> texts;
  for (int n = 0; n < 10000; ++n) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", std::exp(logarithmic(random)));
    texts.push_back(text);
  }
  return texts;
}

void BM_ApiSweep(benchmark::State& state, pllcfg_plan plan) {
  const std::vector<std::string> texts = ten_thousand_texts();
  pllcfg_result r;
  pllcfg_result_init(&r);
  for (auto _ : state) {
    for (const std::string& t : texts) {
      pllcfg_solve(t.data(), t.size(), plan, &r);
      benchmark::DoNotOptimize(r);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}

BENCHMARK_CAPTURE(BM_ApiSweep, contract_10000, PLLCFG_PLAN_CONTRACT)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ApiSweep, best_10000, PLLCFG_PLAN_BEST)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
