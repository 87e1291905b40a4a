/*
 * Turns a result's status into the text the program prints and the status it exits with. Fixed
 * refusals are stored whole and copied out; the no-solution and no-plan messages are built from
 * the result's frequencies with the shortest-digit and printf helpers. The result overload handles
 * the two statuses that need more than the asked frequency (a ratio refusal and no plan in the
 * window) and hands the rest to the status overload, which falls back to board_message for the
 * option refusals. exit_status_of is the one classification: is_program_status derives from it,
 * and has_banner covers exactly the statuses it maps to 0 and 1.
 */
#include "text/messages.h"

#include <cstring>
#include <string_view>

#include "text/board_error.h"
#include "text/decimal_format.h"
#include "text/exit_status.h"
#include "text/printf_text.h"

namespace pllcfg {

namespace {

// Spelled and ended exactly as the contract prints them: "freuqnecy" included, and no
// line end after the 808 MHz message.
constexpr std::string_view NOT_A_FLOAT = "error in argument - not a float\n";
constexpr std::string_view TOO_LOW =
    "error in argument - the freuqnecy must be greater than or equal to 0.008 MHz\n";
constexpr std::string_view TOO_HIGH =
    "error in argument - the frequency must be less than or equal to 808 MHz";
constexpr std::string_view TOO_MANY_DIGITS =
    "error in argument - --best computes with at most 19 significant digits\n";
constexpr std::string_view LINE_TOO_LONG =
    "error in input - a line longer than 4096 bytes is not read\n";
// Fails the build if the line limit changes without this text, which spells the number out.
static_assert(PLLCFG_MAX_LINE_BYTES == 4096, "the message names the limit");

// A board's refusals, each naming its option and what it takes (19 significant digits
// at most, as --best reads a frequency); printed on standard error before any frequency
// is read, and each shorter than a record's message.
constexpr std::string_view BAD_REFERENCE =
    "error in option --ref - input 2's frequency is a plain decimal number of MHz from 0.008 "
    "to 808, of at most 19 digits";
constexpr std::string_view BAD_F3_MIN =
    "error in option --f3-min - the lowest f3 is a plain decimal number of kHz from 2 to "
    "1000000000, of at most 19 digits";
constexpr std::string_view BAD_F3_MAX =
    "error in option --f3-max - the highest f3 is a plain decimal number of kHz up to "
    "1000000000, of at most 19 digits";
// The window's minimum is 2 kHz when --f3-min is not given: the message says so.
constexpr std::string_view EMPTY_WINDOW =
    "error in options - the f3 window is empty: its lowest f3 (--f3-min, 2 kHz by default) is "
    "above --f3-max";
constexpr std::string_view BOARD_WITHOUT_BEST =
    "error in options - --ref, --f3-min and --f3-max need --best: the register contract is "
    "for input 2 at 114.285 MHz, f3 from 2 kHz";
constexpr std::string_view BAD_INPUT1 =
    "error in option --in1 - input 1's frequency is a plain decimal number of MHz from 0.008 "
    "to 808, of at most 19 digits";
constexpr std::string_view BAD_OUTPUT2 =
    "error in option --out2 - output 2's frequency is a plain decimal number of MHz from "
    "0.008 to 808, of at most 19 digits";
constexpr std::string_view FREQUENCY_PLAN_WITHOUT_BEST =
    "error in options - --in1 and --out2 need --best: the register contract runs input 1 "
    "and every output at the frequency asked for";
constexpr std::string_view BAD_TOLERANCE =
    "error in option --tolerance - the outputs' tolerance is a plain decimal number of ppm "
    "from 0 to 100, of at most 19 digits";
constexpr std::string_view TOLERANCE_WITHOUT_BEST =
    "error in options - --tolerance needs --best: the register contract and --check hold "
    "every output at its frequency exactly";
// Strictly below the capacity, so each text fits a record's message with at least a byte to spare.
static_assert(BAD_TOLERANCE.size() < PLLCFG_MESSAGE_CAPACITY &&
                  TOLERANCE_WITHOUT_BEST.size() < PLLCFG_MESSAGE_CAPACITY,
              "a record's message holds each whole");
static_assert(BAD_INPUT1.size() < PLLCFG_MESSAGE_CAPACITY &&
                  BAD_OUTPUT2.size() < PLLCFG_MESSAGE_CAPACITY &&
                  FREQUENCY_PLAN_WITHOUT_BEST.size() < PLLCFG_MESSAGE_CAPACITY,
              "a record's message holds each whole");
static_assert(BAD_REFERENCE.size() < PLLCFG_MESSAGE_CAPACITY &&
                  BAD_F3_MIN.size() < PLLCFG_MESSAGE_CAPACITY &&
                  BAD_F3_MAX.size() < PLLCFG_MESSAGE_CAPACITY &&
                  EMPTY_WINDOW.size() < PLLCFG_MESSAGE_CAPACITY &&
                  BOARD_WITHOUT_BEST.size() < PLLCFG_MESSAGE_CAPACITY,
              "a record's message holds each whole");

// Writes no terminator; the return is the byte count callers add to their offset.
std::size_t copy(std::string_view text, char* out) {
  std::memcpy(out, text.data(), text.size());
  return text.size();
}

// A value as the board line and the no-plan message print it: its shortest digits.
std::size_t put_value(double value, char* out) { return format_shortest(value, true, out); }

// "from MIN to MAX kHz", or "from MIN kHz up" for no maximum.
std::size_t put_window(const pllcfg_result& r, char* out) {
  std::size_t length = copy("f3 from ", out);
  length += put_value(r.f3_min_khz, out + length);
  // Only a positive maximum bounds the window; 0 stands for none.
  if (r.f3_max_khz > 0.0) {
    length += copy(" to ", out + length);
    length += put_value(r.f3_max_khz, out + length);
    return length + copy(" kHz", out + length);
  }
  return length + copy(" kHz up", out + length);
}

}  // namespace

// Each option refusal's text, without its line end; any other status gets an empty view, which
// makes the status overload return 0.
std::string_view board_message(pllcfg_status status) {
  switch (status) {
    case PLLCFG_BAD_REFERENCE:
      return BAD_REFERENCE;
    case PLLCFG_BAD_F3_MIN:
      return BAD_F3_MIN;
    case PLLCFG_BAD_F3_MAX:
      return BAD_F3_MAX;
    case PLLCFG_EMPTY_WINDOW:
      return EMPTY_WINDOW;
    case PLLCFG_BOARD_WITHOUT_BEST:
      return BOARD_WITHOUT_BEST;
    case PLLCFG_BAD_INPUT1:
      return BAD_INPUT1;
    case PLLCFG_BAD_OUTPUT2:
      return BAD_OUTPUT2;
    case PLLCFG_FREQUENCY_PLAN_WITHOUT_BEST:
      return FREQUENCY_PLAN_WITHOUT_BEST;
    case PLLCFG_BAD_TOLERANCE:
      return BAD_TOLERANCE;
    case PLLCFG_TOLERANCE_WITHOUT_BEST:
      return TOLERANCE_WITHOUT_BEST;
    default:
      return {};
  }
}

std::size_t format_message(const pllcfg_result& r, char* out) {
  // The ratio refusal quotes the argument itself, which only the result holds; format_ratio_error
  // leaves off the line end, so it is added here.
  if (r.status == PLLCFG_BAD_RATIO) {
    const std::string_view argument(r.argument == nullptr ? "" : r.argument, r.argument_length);
    const std::size_t length = format_ratio_error(argument, out);
    return length + copy("\n", out + length);
  }
  // Every other status needs only the asked frequency, so the status overload writes it.
  if (r.status != PLLCFG_NO_PLAN_IN_WINDOW) return format_message(r.status, r.frequency_mhz, out);
  // "No plan in this window for freq 8.13 MHz: f3 from 5000 kHz up, input 2 at 114.285 MHz",
  // and where input 1 or output 2 is set, with what may have ruled every set out:
  // "No plan for freq 156.25 MHz with input 1 at 125 MHz and output 2 at 100 MHz: ..."
  const bool frequency_plan = r.input1_mhz > 0.0 || r.output2_mhz > 0.0;
  // A positive input 1 or output 2 switches to the "No plan for freq" lead and adds the clause
  // naming them.
  std::size_t length =
      copy(frequency_plan ? "No plan for freq " : "No plan in this window for freq ", out);
  length += put_value(r.frequency_mhz, out + length);
  length += copy(" MHz", out + length);
  if (frequency_plan) {
    // The first named frequency is joined with " with ", a second with " and ": output 2 alone at
    // 100 gives " with output 2 at 100 MHz".
    const char* joint = " with ";
    const struct {
      const char* name;
      double mhz;
    } named[] = {{"input 1 at ", r.input1_mhz}, {"output 2 at ", r.output2_mhz}};
    for (const auto& n : named) {
      if (n.mhz <= 0.0) continue;
      length += copy(joint, out + length);
      length += copy(n.name, out + length);
      length += put_value(n.mhz, out + length);
      length += copy(" MHz", out + length);
      joint = " and ";
    }
  }
  length += copy(": ", out + length);
  length += put_window(r, out + length);
  // Input 2's frequency is the board's reference, so reference_mhz is printed under that name.
  length += copy(", input 2 at ", out + length);
  length += put_value(r.reference_mhz, out + length);
  return length + copy(" MHz\n", out + length);
}

// Writes the board's settings line, starting "\n\r" like the report's lines and with no line end:
// input 2 at 114.285 MHz and no maximum give "\n\rRef=114.285MHz f3min=2KHz f3max=none". Values
// print with their shortest digits, so 2.0 shows as 2.
std::size_t format_board_line(const pllcfg_result& r, bool with_input2_f3, char* out) {
  std::size_t length = copy("\n\rRef=", out);
  length += put_value(r.reference_mhz, out + length);
  length += copy("MHz", out + length);
  // Input 2's f3 beside its frequency: the window bounds it as it bounds the report's f3,
  // input 1's. Six decimals, as the report prints f3.
  if (with_input2_f3) length += format_text(" f3ref=%lfKHz", {r.input2_f3_khz}, out + length);
  length += copy(" f3min=", out + length);
  length += put_value(r.f3_min_khz, out + length);
  length += copy("KHz f3max=", out + length);
  // No maximum prints as "none" rather than 0.
  if (r.f3_max_khz > 0.0) {
    length += put_value(r.f3_max_khz, out + length);
    length += copy("KHz", out + length);
  } else {
    length += copy("none", out + length);
  }
  // Input 1 and output 2 only where set: the line stays as it was on other boards.
  if (r.input1_mhz > 0.0) {
    length += copy(" In1=", out + length);
    length += put_value(r.input1_mhz, out + length);
    length += copy("MHz", out + length);
  }
  if (r.output2_mhz > 0.0) {
    length += copy(" Out2=", out + length);
    length += put_value(r.output2_mhz, out + length);
    length += copy("MHz", out + length);
  }
  // The outputs' tolerance only above 0: 0 chooses and prints as none.
  if (r.tolerance_ppm > 0.0) {
    length += copy(" Tol=", out + length);
    length += put_value(r.tolerance_ppm, out + length);
    length += copy("ppm", out + length);
  }
  return length;
}

// Writes what each output actually runs at and its error in ppm, output 2 only when output2_mhz is
// set: "\n\rOut1=156.25MHz err=+0.5ppm". Unlike the range line, only a strictly positive error
// gets '+', so 0 prints "err=0ppm".
std::size_t format_output_line(const pllcfg_result& r, char* out) {
  const struct {
    const char* name;
    double mhz, ppm;
  } outputs[] = {{"\n\rOut1=", r.output1_actual_mhz, r.output1_error_ppm},
                 {" Out2=", r.output2_actual_mhz, r.output2_error_ppm}};
  std::size_t length = 0;
  for (int i = 0; i < (r.output2_mhz > 0.0 ? 2 : 1); ++i) {
    length += copy(outputs[i].name, out + length);
    length += put_value(outputs[i].mhz, out + length);
    length += copy("MHz err=", out + length);
    if (outputs[i].ppm > 0.0) out[length++] = '+';
    length += put_value(outputs[i].ppm, out + length);
    length += copy("ppm", out + length);
  }
  return length;
}

// The two no-solution messages print the asked frequency as printf's %13.10lf does: ten decimals
// in at least 13 characters, so 8.13 gives " 8.1300000000" with one leading blank and 156.25 gives
// "156.2500000000" unpadded. The fixed refusals are copied whole; the board refusals come from
// board_message.
std::size_t format_message(pllcfg_status status, double requested_mhz, char* out) {
  switch (status) {
    case PLLCFG_NO_N1_SOLUTION:
      return format_text("No N1 solution found for freq %13.10lf\n", {requested_mhz}, out);
    case PLLCFG_NO_N2_SOLUTION:
      return format_text("No N2 solution found for freq %13.10lf\n", {requested_mhz}, out);
    case PLLCFG_NOT_A_FLOAT:
      return copy(NOT_A_FLOAT, out);
    case PLLCFG_BELOW_RANGE:
      return copy(TOO_LOW, out);
    case PLLCFG_ABOVE_RANGE:
      return copy(TOO_HIGH, out);
    case PLLCFG_TOO_MANY_DIGITS:
      return copy(TOO_MANY_DIGITS, out);
    case PLLCFG_LINE_TOO_LONG:
      return copy(LINE_TOO_LONG, out);
    default: {
      const std::string_view board = board_message(status);
      if (board.empty()) return 0;
      // Board texts are stored without a line end; the printed message gets its line feed here,
      // after the copied text.
      return copy(board, out) + copy("\n", out + board.size());
    }
  }
}

// True exactly for the statuses exit_status_of maps to EXIT_REPORT or EXIT_NO_SOLUTION: a report
// or a no-solution outcome, never a refusal.
bool has_banner(pllcfg_status status) {
  return status == PLLCFG_OK || status == PLLCFG_NO_N1_SOLUTION ||
         status == PLLCFG_NO_N2_SOLUTION || status == PLLCFG_NO_PLAN_IN_WINDOW ||
         status == PLLCFG_RULE_BROKEN;
}

// A status is the program's when exit_status_of knows it; write_json_line writes nothing for the
// rest.
bool is_program_status(pllcfg_status status) { return exit_status_of(status) >= 0; }

// Three codes share the value 1 in exit_status (no solution, write error, read error), so a caller
// cannot tell them apart by the code alone; -1 marks any status not listed here.
int exit_status_of(pllcfg_status status) {
  switch (status) {
    case PLLCFG_OK:
      return EXIT_REPORT;
    case PLLCFG_NO_N1_SOLUTION:
    case PLLCFG_NO_N2_SOLUTION:
    case PLLCFG_NO_PLAN_IN_WINDOW:
    case PLLCFG_RULE_BROKEN:
      return EXIT_NO_SOLUTION;
    case PLLCFG_NOT_A_FLOAT:
    case PLLCFG_BELOW_RANGE:
    case PLLCFG_ABOVE_RANGE:
    case PLLCFG_TOO_MANY_DIGITS:
    case PLLCFG_BAD_RATIO:
    case PLLCFG_LINE_TOO_LONG:
    case PLLCFG_BAD_REFERENCE:
    case PLLCFG_BAD_F3_MIN:
    case PLLCFG_BAD_F3_MAX:
    case PLLCFG_EMPTY_WINDOW:
    case PLLCFG_BOARD_WITHOUT_BEST:
    case PLLCFG_BAD_INPUT1:
    case PLLCFG_BAD_OUTPUT2:
    case PLLCFG_FREQUENCY_PLAN_WITHOUT_BEST:
    case PLLCFG_BAD_TOLERANCE:
    case PLLCFG_TOLERANCE_WITHOUT_BEST:
      return EXIT_USAGE;
    default:
      return -1;
  }
}

}  // namespace pllcfg
