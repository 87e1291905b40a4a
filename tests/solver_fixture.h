// Runs solver stages on a plan built as the front end builds it.
#pragma once

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "calculation/divider_plan.h"
#include "calculation/frequency_check.h"

struct solved_run {
  pllcfg::divider_plan plan{};
  pllcfg::solver_values values{};
  int result = -1;
};

// A plan for the requested frequency with the fixed frequency plan laid out.
inline pllcfg::divider_plan plan_for(double requested_mhz) {
  pllcfg::divider_plan plan{};
  plan.out_freq[0] = requested_mhz;
  for (double& f : plan.out_freq) f = requested_mhz;
  for (double& f : plan.in_freq) f = requested_mhz;
  plan.in_freq[1] = pllcfg::REFERENCE_INPUT_MHZ;
  return plan;
}

// plan_setup for the argument as it reads in single precision, widened.
inline solved_run run_plan_setup(float argument_mhz) {
  solved_run run;
  run.plan.out_freq[0] = argument_mhz;
  run.result = pllcfg::plan_setup(run.plan, run.values);
  return run;
}

// The output and feedback stages of one search pair (the library's or the reference's)
// on a plan for `argument`.
struct stage_outcome {
  pllcfg::divider_plan plan{};
  int output_result = -1;
  int feedback_result = -1;  // -1 when the output stage failed
  double fosc = 0.0;
  double f3 = 0.0;
};

template <typename OutputSearch, typename FeedbackSearch>
stage_outcome run_stages(float argument, OutputSearch output, FeedbackSearch feedback) {
  stage_outcome o;
  o.plan = plan_for(argument);
  o.output_result = output(o.plan, o.fosc);
  if (o.output_result == 0) o.feedback_result = feedback(o.plan, o.fosc, o.f3);
  return o;
}

// Near-ties, the slowest frequencies and the likeliest to expose a shortcut: F near
// 114.285 x p / q (q up to max_q, p / q in lowest terms) puts every p-th multiple of N1 at
// the same true error as the best, so rounding alone decides among them. Each ratio's
// float and `each_side` floats on either side of it, within the accepted range.
inline std::vector<float> near_tie_frequencies(int max_q, int each_side) {
  std::vector<float> f;
  for (int q = 1; q <= max_q; ++q) {
    for (int p = 1; pllcfg::REFERENCE_INPUT_MHZ * p / q <= pllcfg::HIGHEST_MHZ; ++p) {
      if (std::gcd(p, q) != 1 || pllcfg::REFERENCE_INPUT_MHZ * p / q < pllcfg::LOWEST_MHZ) continue;
      const float centre = static_cast<float>(pllcfg::REFERENCE_INPUT_MHZ * p / q);
      f.push_back(centre);
      float below = centre, above = centre;
      for (int n = 0; n < each_side; ++n) {
        below = std::nextafter(below, 0.0f);
        above = std::nextafter(above, 1000.0f);
        f.push_back(below);
        f.push_back(above);
      }
    }
  }
  return f;
}
