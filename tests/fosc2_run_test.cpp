#include "calculation/fosc2_run.h"

#include <gtest/gtest.h>

#include "calculation/exact_arithmetic.h"
#include "solver_fixture.h"

using namespace pllcfg;

namespace {

// The run is the whole set of fosc2 values whose error is below the bound: both ends
// inside, the doubles just beyond them outside (the errors grow away from the run). Bounds
// from a few units in the last place of an error to past 10^6 ppm, where the run reaches
// +0.0, on frequencies across the range.
TEST(Fosc2Run, EndsAreTheLastValuesInside) {
  const float frequencies[] = {0.008f, 8.13f, 27.3f, 474.62109375f, 761.899536f, 808.0f};
  const double bounds[] = {1e-12, 3e-10, 1e-9,     2.5e-7,    1e-4,
                           0.37,  20.0,  999999.0, 1000001.0, 1e300};
  for (float frequency : frequencies) {
    divider_plan plan = plan_for(frequency);
    double fosc = 0.0;
    ASSERT_EQ(search_output_dividers(plan, fosc), 0) << frequency;
    const search_constants c = make_search_constants(plan, fosc);
    const auto error = [&](double fosc2) { return feedback_error_ppm(fosc2, c.n1, c.requested); };
    for (double best : bounds) {
      SCOPED_TRACE(testing::Message() << frequency << " MHz, below " << best << " ppm");
      const fosc2_run run = fosc2_below(c, best);
      ASSERT_LE(run.low, run.high);
      EXPECT_LT(error(run.low), best);
      EXPECT_LT(error(run.high), best);
      if (run.low != 0.0) {
        EXPECT_GE(error(double_from_bits(double_bits(run.low) - 1)), best);
      }
      EXPECT_GE(error(double_from_bits(double_bits(run.high) + 1)), best);
      EXPECT_EQ(run.low == 0.0, best > error(0.0));
    }
    // Nothing is below an error of 0.
    const fosc2_run none = fosc2_below(c, 0.0);
    EXPECT_GT(none.low, none.high) << frequency;
  }
}

}  // namespace
