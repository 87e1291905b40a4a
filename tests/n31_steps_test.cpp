// The N31 steps' prime list: every modulus of every family and N2_HS factors over it,
// also where b's primes leave no room for those of 2h in a list sized for b alone.
#include "calculation/n31_steps.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(N31Steps, EveryModulusFactorsOverTheList) {
  // F = 8.86 kHz on one scale with input 1: b of ten primes, lacking both 7 and 11.
  static const struct {
    std::uint64_t b;
    const char* what;
  } cases[] = {
      {2ull * 3 * 5 * 13 * 17 * 19 * 23 * 29 * 31 * 37, "ten primes, no 7 or 11"},
      {2ull * 3 * 5 * 7 * 11 * 13 * 17 * 19 * 23 * 29 * 31, "the eleven smallest"},
      {155520000, "155.52 MHz's 2^10 x 3^5 x 5^4"},
  };
  const pllcfg::frequency f{8860, 1000000};  // 0.00886 MHz
  const pllcfg::output_options o = pllcfg::find_output_options(f, 1, 1);
  ASSERT_GT(o.count, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const pllcfg::input_rule r = pllcfg::find_input_rule(o, 1, c.b);
    ASSERT_TRUE(r.possible);
    for (int i = 0; i < o.count; ++i) {
      for (int h = 0; h < pllcfg::FEEDBACK_HIGH_SPEEDS; ++h) {
        std::uint64_t rest = r.modulus[i][h];
        for (int k = 0; k < r.primes.count; ++k) {
          while (rest % r.primes.p[k] == 0) rest /= r.primes.p[k];
        }
        EXPECT_EQ(rest, 1u) << "family " << i << ", N2_HS " << 4 + h;
      }
    }
  }
}

}  // namespace
