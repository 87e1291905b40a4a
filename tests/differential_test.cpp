// The library's searches against the candidate-by-candidate reference, on thousands
// of requested frequencies: every field they set and every byte they print must match.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "calculation/exact_arithmetic.h"
#include "reference_search.h"
#include "solver_fixture.h"

using namespace pllcfg;

namespace {

void expect_same(float argument) {
  const stage_outcome fast = run_stages(argument, search_output_dividers, search_feedback_dividers);
  const stage_outcome slow =
      run_stages(argument, reference_search_output_dividers, reference_search_feedback_dividers);
  SCOPED_TRACE(testing::Message() << "argument " << std::hexfloat << argument << " ("
                                  << std::defaultfloat << argument << ")");
  ASSERT_EQ(fast.output_result, slow.output_result);
  EXPECT_EQ(fast.plan.N1_HS, slow.plan.N1_HS);
  EXPECT_EQ(fast.plan.NC1_LS, slow.plan.NC1_LS);
  EXPECT_EQ(fast.plan.N1, slow.plan.N1);
  EXPECT_EQ(double_bits(fast.fosc), double_bits(slow.fosc));
  ASSERT_EQ(fast.feedback_result, slow.feedback_result);
  EXPECT_EQ(fast.plan.N2, slow.plan.N2);
  if (slow.feedback_result != 0) return;  // nothing else is defined then
  EXPECT_EQ(fast.plan.N2_HS, slow.plan.N2_HS);
  EXPECT_EQ(fast.plan.N2_LS, slow.plan.N2_LS);
  EXPECT_EQ(fast.plan.N31, slow.plan.N31);
  EXPECT_EQ(fast.plan.N32, slow.plan.N32);
  EXPECT_EQ(fast.plan.N33, slow.plan.N33);
  EXPECT_EQ(fast.plan.N34, slow.plan.N34);
  EXPECT_EQ(double_bits(fast.f3), double_bits(slow.f3));
}

// The requested frequencies, as single-precision arguments.
std::vector<float> frequencies() {
  // 0.742108941: the floor's N2 lies past the last candidate of hs = 8, where a check
  // past the floor must not reach beyond that candidate (debug builds assert it).
  std::vector<float> f = {808.0f,    100.0f,  27.0f, 8.13f,       155.52f,
                          0.008f,    0.0131f, 0.02f, 0.0807f,     0.0095f,
                          512.0078f, 606.25f, 1.0f,  0.00800001f, 0.742108941f};
  std::mt19937_64 random(4850);
  std::uniform_real_distribution<double> linear(0.008, 808.0);
  std::uniform_real_distribution<double> logarithmic(std::log(0.008), std::log(808.0));
  std::uniform_real_distribution<double> window(4850.0, 5670.0);
  for (int n = 0; n < 1500; ++n) f.push_back(static_cast<float>(linear(random)));
  for (int n = 0; n < 1500; ++n) f.push_back(static_cast<float>(std::exp(logarithmic(random))));
  // Every small N1, where the most candidates pass the exact test, and a spread of
  // larger ones; the long-scan family (N1 of 7, 8 and 10, above 485 MHz) gets the most.
  for (int n1 = 6; n1 <= 200; ++n1) {
    const int count = n1 == 7 || n1 == 8 || n1 == 10 ? 100 : n1 <= 24 ? 16 : 3;
    for (int k = 0; k < count; ++k) f.push_back(static_cast<float>(window(random) / n1));
  }
  // The slowest the worst-case scan has found, before and after the family walk by
  // classes: near-ties with many members (761.899536, 114.285 x 20 / 3) and rows whose
  // errors fall by small steps for long (639.627319).
  for (float slow :
       {761.899536f, 761.899658f, 761.899597f, 380.949829f, 190.474915f, 617.138611f, 485.711243f,
        489.792847f, 666.662292f, 639.627319f, 670.721802f, 656.65448f,  642.281677f, 669.710083f,
        681.22821f,  621.974121f, 681.045288f, 679.798706f, 672.150757f, 676.74646f,  439.889404f,
        660.948242f, 627.630737f, 668.127686f, 678.090942f, 676.918823f}) {
    f.push_back(slow);
  }
  // And before and after the walk from both ends: chains of errors falling upward
  // (673.01178), families with strides of a few hundred (415.416901), windows wider than
  // half the circle (114.285004), families met while the best error is still far above
  // theirs (341.173126), and the slowest twenty after.
  for (float slow :
       {415.416901f, 637.225403f, 598.350769f, 673.01178f,  679.849182f, 657.835571f,
        513.279968f, 681.628418f, 680.267944f, 681.769104f, 685.104309f, 342.389252f,
        341.173126f, 114.285004f, 657.13855f,  652.46344f,  626.36969f,  380.949768f,
        669.382446f, 190.474884f, 431.74173f,  385.821472f, 399.997284f, 799.994568f,
        399.997253f, 799.994507f, 199.998642f, 199.998627f, 723.505005f, 761.89978f,
        772.368835f, 761.899719f, 799.99469f,  399.997345f, 518.491028f, 735.883667f}) {
    f.push_back(slow);
  }
  // Rows where hundreds of candidates tie with the lowest error before its first
  // occurrence, which is then told by fosc2 alone.
  for (float tied : {201.141479f, 201.141495f, 17.9270496f, 2.28569818f, 3.87406588f}) {
    f.push_back(tied);
  }
  // Near-ties, where the tie family ends the search early.
  const std::vector<float> ties = near_tie_frequencies(8, 3);
  f.insert(f.end(), ties.begin(), ties.end());
  // Low frequencies, where the floor fires and no-solution cases live.
  std::uniform_real_distribution<double> low(0.008, 0.05);
  for (int n = 0; n < 500; ++n) f.push_back(static_cast<float>(low(random)));
  return f;
}

constexpr int SHARDS = 16;

class DifferentialShard : public testing::TestWithParam<int> {};

TEST_P(DifferentialShard, FastSearchesMatchTheReference) {
  const std::vector<float> all = frequencies();
  for (std::size_t i = static_cast<std::size_t>(GetParam()); i < all.size(); i += SHARDS) {
    expect_same(all[i]);
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Frequencies, DifferentialShard, testing::Range(0, SHARDS));

}  // namespace
