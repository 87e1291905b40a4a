// The solver's last stage: the fields the report does not print, derived from the kept
// dividers.
#include "calculation/divider_plan.h"

namespace pllcfg {

namespace {

constexpr std::int32_t FIXED_WORDS[6] = {1, 0, 0, 0, 0, 0};

}  // namespace

void set_fixed_words(divider_plan& plan) {
  for (int k = 0; k < 6; ++k) plan.fixed_word[k] = FIXED_WORDS[k];
}

int report_and_derive(divider_plan& plan, double fosc, double f3, solver_values& values) {
  values.fosc = fosc;
  values.f3 = f3;
  values.lbw = loop_bandwidth_khz(f3);
  set_fixed_words(plan);
  for (int k = 0; k < 4; ++k) {
    // The product first: fosc / (N1_HS x F) is exactly NC1_LS for every plan the
    // front end builds, since both products are exact in double precision.
    plan.NC_LS_out[k] = static_cast<std::uint32_t>(fosc / (plan.N1_HS * plan.out_freq[k]));
  }
  for (int k = 0; k < 4; ++k) plan.in_rate_code[k] = input_rate_code(plan.in_freq[k]);
  return 0;
}

int input_rate_code(double mhz) {
  for (int code = 0; code < 5; ++code) {
    if (mhz < RATE_CODE_EDGES_MHZ[code]) return code;
  }
  return 5;  // also a NaN, which is below no edge
}

}  // namespace pllcfg
