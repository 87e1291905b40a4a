// The divider register record of the Si5328 and the solver that fills it.
//
// A run fills one divider_plan: the front end writes the requested output
// frequency, plan_setup lays out the fixed frequency plan, and the three solver
// stages choose the dividers in place. They print nothing: a failed stage leaves its
// sentinel in the record, and the text layer turns the record into the report or the
// stage's message.
#pragma once

#include <cstdint>

namespace pllcfg {

// Input 2 of every plan runs from this fixed reference (MHz).
inline constexpr double REFERENCE_INPUT_MHZ = 114.285;

// Values of the record that mean "nothing chosen yet", and the error a feedback
// candidate must get below to be kept at all (ppm).
inline constexpr std::uint32_t NO_N1_HIGH_SPEED = 999;
inline constexpr std::uint32_t NO_NC1_LOW_SPEED = 99999;
inline constexpr std::uint32_t NO_N2 = 999999999;
inline constexpr double NO_ERROR_PPM = 999.0;

struct divider_plan {
  double out_freq[4];  // MHz; out_freq[0] is the requested frequency F
  double in_freq[4];   // MHz
  std::uint32_t N1;    // N1_HS x NC1_LS
  std::uint32_t N1_HS;
  std::uint32_t NC1_LS;
  std::uint32_t NC_LS_out[4];  // per-output low-speed divider derived from fosc
  std::uint32_t N2;            // N2_HS x N2_LS
  std::uint32_t N2_HS;
  std::uint32_t N2_LS;
  std::uint32_t N31, N32, N33, N34;  // input dividers of inputs 1-4
  std::int32_t fixed_word[6];        // always 1, 0, 0, 0, 0, 0
  std::int32_t in_rate_code[4];      // 0-5, see input_rate_code
};

// The solver's working values, which the record does not hold: the oscillator (MHz),
// the phase detector and LBW (kHz) and the error of the output that input 2 gives
// (ppm). Set when the solver succeeds: what the report prints beside the dividers.
struct solver_values {
  double fosc;
  double f3;
  double lbw;
  double error_ppm;
  double f3_input2;  // kHz, input 2's phase detector: the best plan's alone, else 0
  // ppm, signed: how far outputs 1 and 2 lie from their frequencies, for a best plan
  // within a tolerance; else 0.
  double output1_error_ppm;
  double output2_error_ppm;
  // MHz: what outputs 1 and 2 run at, for a best plan within a tolerance; else 0.
  double output1_mhz;
  double output2_mhz;
};

// Fills the frequency plan around out_freq[0] (all outputs and inputs 1, 3, 4 at
// F, input 2 at REFERENCE_INPUT_MHZ) and runs solve_dividers; returns its result.
int plan_setup(divider_plan& plan, solver_values& values);

// Runs the output search, the feedback search and report_and_derive in order.
// Returns 0 with every field and value set, or 1 when a stage found nothing: N1_HS
// still NO_N1_HIGH_SPEED (no N1 solution) or N2 still NO_N2 (no N2 solution).
int solve_dividers(divider_plan& plan, solver_values& values);

// Chooses N1_HS x NC1_LS with the smallest product that puts the oscillator
// inside 4850-5670 MHz and sets fosc (MHz). Returns 0, or 1 with the sentinels
// left in place.
int search_output_dividers(divider_plan& plan, double& fosc);

// Chooses N2_HS x N2_LS and N31-N34 for fosc: input 1 must reproduce fosc
// exactly, input 2 should come closest in ppm, f3 never below 2 kHz. Sets f3
// (kHz) and returns 0, or returns 1 with N2 left at NO_N2.
int search_feedback_dividers(divider_plan& plan, double fosc, double& f3);

// Hands fosc, f3 and LBW on for the report to print, then fills fixed_word,
// NC_LS_out and in_rate_code. Always returns 0.
int report_and_derive(divider_plan& plan, double fosc, double f3, solver_values& values);

// The six fixed words every plan carries: 1, 0, 0, 0, 0, 0.
void set_fixed_words(divider_plan& plan);

// The loop-bandwidth figure LBW (kHz) the report prints beside f3: one twenty-fifth of it.
inline double loop_bandwidth_khz(double f3_khz) { return f3_khz / 25.0; }

// Upper edges of input range codes 0-4 (MHz); a frequency on an edge takes the next code.
inline constexpr int RATE_CODE_EDGES_MHZ[5] = {27, 54, 105, 215, 435};

// Range code of an input frequency (MHz): 0 below 27, then 1-4 up to the
// thresholds 54, 105, 215, 435; 5 at or above 435 and for a NaN.
int input_rate_code(double mhz);

}  // namespace pllcfg
