#include "text/messages.h"

#include <cstring>
#include <string_view>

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
static_assert(PLLCFG_MAX_LINE_BYTES == 4096, "the message names the limit");

std::size_t copy(std::string_view text, char* out) {
  std::memcpy(out, text.data(), text.size());
  return text.size();
}

}  // namespace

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
    default:
      return 0;
  }
}

bool has_banner(pllcfg_status status) {
  return status == PLLCFG_OK || status == PLLCFG_NO_N1_SOLUTION || status == PLLCFG_NO_N2_SOLUTION;
}

bool is_program_status(pllcfg_status status) { return exit_status_of(status) >= 0; }

int exit_status_of(pllcfg_status status) {
  switch (status) {
    case PLLCFG_OK:
      return EXIT_REPORT;
    case PLLCFG_NO_N1_SOLUTION:
    case PLLCFG_NO_N2_SOLUTION:
      return EXIT_NO_SOLUTION;
    case PLLCFG_NOT_A_FLOAT:
    case PLLCFG_BELOW_RANGE:
    case PLLCFG_ABOVE_RANGE:
    case PLLCFG_TOO_MANY_DIGITS:
    case PLLCFG_LINE_TOO_LONG:
      return EXIT_USAGE;
    default:
      return -1;
  }
}

}  // namespace pllcfg
