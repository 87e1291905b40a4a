#include "calculation/divider_plan.h"
#include "calculation/feedback_error.h"

namespace pllcfg {

int plan_setup(divider_plan& plan, solver_values& values) {
  const double requested = plan.out_freq[0];
  plan.out_freq[1] = requested;
  plan.out_freq[2] = requested;
  plan.out_freq[3] = requested;
  plan.in_freq[0] = requested;
  plan.in_freq[1] = REFERENCE_INPUT_MHZ;
  plan.in_freq[2] = requested;
  plan.in_freq[3] = requested;
  return solve_dividers(plan, values);
}

int solve_dividers(divider_plan& plan, solver_values& values) {
  double fosc = 0.0;
  if (search_output_dividers(plan, fosc) != 0) return 1;
  double f3 = 0.0;
  if (search_feedback_dividers(plan, fosc, f3) != 0) return 1;
  // The kept candidate's error as the search computed it: N32 is recomputed for it
  // with the same grouping, so this is the same double as the search's best.
  values.error_ppm = candidate_error_ppm(plan.in_freq[1], plan.N32, plan.N2_HS, plan.N2_LS, plan.N1,
                                         plan.out_freq[0]);
  return report_and_derive(plan, fosc, f3, values);
}

}  // namespace pllcfg
