// Counts where the two plans differ, for the claims the README makes of them, through the
// library's C API alone. Three sets of frequency texts:
//   every 1 Hz step from 0.008 to 1 MHz (six decimals), where the walk fails most;
//   every 1 kHz step from 0.008 to 808 MHz (three decimals);
//   200,000 texts with six decimals, log-uniform over the range (a fixed seed).
// For each: how often the register contract's walk finds no divider set, how often the
// best plan finds none, how often the best plan's N1 is larger than the walk's, and how
// often the walk's fosc, exact for the float it reads, lies under the 4850 MHz window
// edge for the decimal as typed (decided in integers: typed x N1 < 4850).
//   pllcfg_plan_census
#include <pllcfg/pllcfg.h>

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

struct census {
  long texts = 0;
  long walk_fails = 0;
  long best_fails = 0;
  long best_n1_larger = 0;
  long best_n1_larger_below_440 = 0;
  long walk_fosc_under_window = 0;
  double lowest_under_window_ppb = 0.0;  // how far under, for the deepest one
};

// A text of `decimals` decimals as an integer count of 10^-decimals MHz.
std::uint64_t scaled(const std::string& text) {
  std::uint64_t n = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return n;
}

void count(census& c, const std::string& text, std::uint64_t scale) {
  pllcfg_result walk, best;
  pllcfg_result_init(&walk);
  pllcfg_result_init(&best);
  const bool walk_ok =
      pllcfg_solve(text.data(), text.size(), PLLCFG_PLAN_CONTRACT, &walk) == PLLCFG_OK;
  const bool best_ok = pllcfg_solve(text.data(), text.size(), PLLCFG_PLAN_BEST, &best) == PLLCFG_OK;
  ++c.texts;
  if (!walk_ok) ++c.walk_fails;
  if (!best_ok) ++c.best_fails;
  if (walk_ok && best_ok && best.N1 > walk.N1) {
    ++c.best_n1_larger;
    if (best.frequency_mhz < 440.0) ++c.best_n1_larger_below_440;
  }
  if (walk_ok) {
    // typed x N1 against 4850, in units of 1 / scale MHz: below 2^64 for every text here.
    const std::uint64_t fosc = scaled(text) * walk.N1;
    const std::uint64_t edge = 4850 * scale;
    if (fosc < edge) {
      ++c.walk_fosc_under_window;
      const double ppb = static_cast<double>(edge - fosc) / static_cast<double>(edge) * 1e9;
      if (ppb > c.lowest_under_window_ppb) c.lowest_under_window_ppb = ppb;
    }
  }
}

void print(const char* name, const census& c) {
  std::printf(
      "%s: %ld texts; the walk finds no set for %ld, the best plan for %ld; the best plan's N1 "
      "is larger for %ld (%.2f %% of those both solve; %ld of them below 440 MHz); the walk's "
      "fosc lies under 4850 MHz for the decimal typed for %ld (at most %.1f ppb under)\n",
      name, c.texts, c.walk_fails, c.best_fails, c.best_n1_larger,
      100.0 * static_cast<double>(c.best_n1_larger) /
          static_cast<double>(c.texts - c.walk_fails - c.best_fails),
      c.best_n1_larger_below_440, c.walk_fosc_under_window, c.lowest_under_window_ppb);
}

}  // namespace

int main() {
  char text[32];
  census hertz;
  for (long k = 8000; k <= 1000000; ++k) {
    std::snprintf(text, sizeof text, "%ld.%06ld", k / 1000000, k % 1000000);
    count(hertz, text, 1000000);
  }
  print("1 Hz steps, 0.008 to 1 MHz", hertz);

  census kilohertz;
  for (long k = 8; k <= 808000; ++k) {
    std::snprintf(text, sizeof text, "%ld.%03ld", k / 1000, k % 1000);
    count(kilohertz, text, 1000);
  }
  print("1 kHz steps, 0.008 to 808 MHz", kilohertz);

  census logarithmic;
  std::mt19937_64 random(808);
  std::uniform_real_distribution<double> exponent(std::log(0.008), std::log(808.0));
  for (int n = 0; n < 200000; ++n) {
    std::snprintf(text, sizeof text, "%.6f", std::exp(exponent(random)));
    count(logarithmic, text, 1000000);
  }
  print("200,000 log-uniform, six decimals", logarithmic);
  return 0;
}
